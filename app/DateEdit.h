// The date editor of the main window: a text field that takes a whole date typed or pasted in the
// system's short date format ("14.06.2021", also "4.6.2021" or "14062021"), with a drop-down
// calendar beside it. A text that is not (yet) a valid date changes nothing and is marked until it is.
#pragma once

#include <QDate>
#include <QLineEdit>
#include <QTime>
#include <QWidget>

#include <optional>

class QCalendarWidget;
class QToolButton;

// Reads a typed date in the order of `format` (the short date format, e.g. "dd.MM.yyyy" or
// "M/d/yyyy"): day and month of one or two digits, a year of exactly four digits, separated by
// punctuation or blanks; or eight digits in a row in the format's order. None for anything else,
// for a day that the month does not have and for a date outside `first`..`last`.
std::optional<QDate> parseTypedDate(const QString& text, const QString& format, const QDate& first,
                                    const QDate& last);

class DateEdit : public QWidget {
    Q_OBJECT
public:
    explicit DateEdit(QWidget* parent = nullptr);

    QDate date() const { return date_; } // the last valid date of the text
    void setDate(const QDate& date);     // shows it in the format; emits dateChanged when it differs
    QString text() const;
    bool textParses() const;             // the text reads as a date in the editor's format
    bool textMarked() const;             // the text is shown as not (yet) a date
    QDate minimumDate() const;
    QDate maximumDate() const;

    QLineEdit* lineEdit() const { return edit_; }
    QToolButton* calendarButton() const { return button_; }
    QCalendarWidget* calendarWidget() const;
    void showCalendar();

signals:
    void dateChanged(const QDate& date);
    void enterPressed(bool textParses);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void textEdited();
    void setMarked(bool marked);
    void createCalendar();

    QString format_;
    QDate date_;
    QLineEdit* edit_;
    QToolButton* button_;
    QCalendarWidget* calendar_ = nullptr;
};

// Reads a typed time of day: "15:30" or "9:45" (hours of one or two digits, minutes of two), or
// four digits in a row ("1530", "0945"). None for anything else and for a time that does not exist.
// A time being typed is never complete early: "153" and "15:3" are not yet times.
std::optional<QTime> parseTypedTime(const QString& text);

// The time editor of the main window: hours and minutes ("hh:mm"). A whole time typed, with or
// without the colon, sets it; the field takes the focus with its text selected, so that typing
// replaces it. A text that is not (yet) a time changes nothing and is marked until it is; when the
// focus leaves, such a text gives way to the time in force. Up and Down step the hours or the
// minutes, whichever the caret stands in.
class TimeEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit TimeEdit(QWidget* parent = nullptr);

    QTime time() const { return time_; }  // to the minute
    void setTime(const QTime& time);      // shows it; emits timeChanged when it differs
    bool textMarked() const;              // the text is shown as not (yet) a time

signals:
    void timeChanged(const QTime& time);

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void textWasEdited();
    void setMarked(bool marked);

    QTime time_{0, 0};
    bool selectOnRelease_ = false; // a click gave the focus: select the whole time once it ends
};
