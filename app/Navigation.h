// The two-hour up-down arrows and the month and year navigator of the main window.
#pragma once

#include <QDate>
#include <QTime>
#include <QWidget>

#include "app/DateTimeText.h"

class QComboBox;
class QSpinBox;
class QToolButton;

// Up and down arrows that report only the direction of a step: a click on an arrow, the Up or Down
// key while the arrows have the keyboard focus (they take it with Tab), or a turn of the wheel.
class UpDownArrows : public QWidget {
    Q_OBJECT
public:
    explicit UpDownArrows(QWidget* parent = nullptr);
    QToolButton* upButton() const { return up_; }
    QToolButton* downButton() const { return down_; }

signals:
    void stepped(bool up);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    QToolButton* up_;
    QToolButton* down_;
};

// Month and year navigator: "<<" (year back), "<" (month back), the month list, the year field,
// ">" (month forward), ">>" (year forward). It reports `changed` only for the user's changes;
// setYearMonth (the program's own update) is silent.
class MonthYearNavigator : public QWidget {
    Q_OBJECT
public:
    explicit MonthYearNavigator(QWidget* parent = nullptr);

    int year() const;
    int month() const; // 1..12
    void setYear(int year);   // silent
    void setMonth(int month); // silent

    QToolButton* yearBackButton() const { return yearBack_; }
    QToolButton* monthBackButton() const { return monthBack_; }
    QToolButton* monthForwardButton() const { return monthForward_; }
    QToolButton* yearForwardButton() const { return yearForward_; }
    QComboBox* monthList() const { return months_; }
    QSpinBox* yearField() const { return year_; }

signals:
    void changed();

protected:
    void changeEvent(QEvent* event) override;

private:
    void stepMonths(int delta);
    void fitParts();

    QToolButton* yearBack_;
    QToolButton* monthBack_;
    QComboBox* months_;
    QSpinBox* year_;
    QToolButton* monthForward_;
    QToolButton* yearForward_;
};
