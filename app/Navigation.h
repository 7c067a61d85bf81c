// The date and time controls of the main window: the date editor with its drop-down calendar, the
// two-hour up-down arrows and the month and year navigator, plus the date and time texts they share.
#pragma once

#include <QDateEdit>
#include <QWidget>

class QComboBox;
class QSpinBox;
class QToolButton;

// The system's short date format with the year widened to four digits ("dd.MM.yyyy", "M/d/yyyy").
QString shortDateFormat();
// The system's long time format without a zone name ("HH:mm:ss").
QString longTimeFormat();
// An instant's date and time in those formats; the time is left out when it is exactly midnight.
QString formatDateAndTime(const QDate& date, const QTime& time);

// Date editor: the short date format with four-digit years, a drop-down calendar with Saturdays and
// Sundays in blue, and a signal for Enter typed while the text parses as a date.
class DateEdit : public QDateEdit {
    Q_OBJECT
public:
    explicit DateEdit(QWidget* parent = nullptr);
    bool textParses() const; // the text reads as a date in the editor's format

signals:
    void enterPressed(bool textParses);

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

// Up and down arrows that report only the direction of a click.
class UpDownArrows : public QWidget {
    Q_OBJECT
public:
    explicit UpDownArrows(QWidget* parent = nullptr);
    QToolButton* upButton() const { return up_; }
    QToolButton* downButton() const { return down_; }

signals:
    void stepped(bool up);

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

private:
    void stepMonths(int delta);

    QToolButton* yearBack_;
    QToolButton* monthBack_;
    QComboBox* months_;
    QSpinBox* year_;
    QToolButton* monthForward_;
    QToolButton* yearForward_;
};
