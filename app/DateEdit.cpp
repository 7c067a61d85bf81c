#include "DateEdit.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QTextCharFormat>
#include <QToolButton>
#include <QValidator>

#include "app/DateTimeText.h"
#include "gui/FieldColours.h"

namespace {

constexpr int kMaxTextLength = 10;
const QDate kFirstDate(100, 1, 1);
const QDate kLastDate(9999, 12, 31);
// A text that is not a date: dark red on pale red (contrast ratio above 7).

bool isSeparator(QChar c) {
    return c == QLatin1Char('.') || c == QLatin1Char('/') || c == QLatin1Char('-') || c == QLatin1Char(',') ||
           c == QLatin1Char(' ');
}

// The order of the day, month and year fields in a date format, as the letters 'd', 'M', 'y'.
QString fieldOrder(const QString& format) {
    QString order;
    for (const QChar c : format)
        if ((c == QLatin1Char('d') || c == QLatin1Char('M') || c == QLatin1Char('y')) && !order.contains(c)) order += c;
    return order.size() == 3 ? order : QStringLiteral("dMy");
}

// Keeps the text within ten characters of digits and separators; blanks around it are dropped
// (a pasted date often brings them).
// Blanks around a typed text are dropped as they are typed; the caret keeps its place in the text.
void dropSurroundingBlanks(QString& input, int& pos) {
    int lead = 0;
    while (lead < input.size() && input[lead].isSpace()) ++lead;
    if (lead > 0) {
        input.remove(0, lead);
        pos = std::max(0, pos - lead);
    }
    while (!input.isEmpty() && input.back().isSpace()) input.chop(1);
    pos = std::min<int>(pos, static_cast<int>(input.size()));
}

class DateTextValidator : public QValidator {
public:
    DateTextValidator(QString format, QObject* parent) : QValidator(parent), format_(std::move(format)) {}

    State validate(QString& input, int& pos) const override {
        dropSurroundingBlanks(input, pos);
        if (input.size() > kMaxTextLength) return Invalid;
        for (const QChar c : input)
            if (!c.isDigit() && !isSeparator(c)) return Invalid;
        return parseTypedDate(input, format_, kFirstDate, kLastDate) ? Acceptable : Intermediate;
    }

private:
    QString format_;
};

// Shows a field's text as not (yet) a value, with a tip on what is expected, or as usual.
void markField(QLineEdit* edit, bool marked, const QString& tip) {
    edit->setProperty("notAValue", marked);
    QPalette palette = edit->parentWidget() ? edit->parentWidget()->palette() : QPalette();
    if (marked) setUnreadableColours(palette);
    edit->setToolTip(marked ? tip : QString());
    edit->setPalette(palette);
}

// What a key typed into the open drop-down calendar means for the date's text field: characters of
// a date, editing keys and Ctrl+A are the user typing a date.
bool typesIntoTheField(const QKeyEvent* key) {
    if (key->matches(QKeySequence::SelectAll)) return true;
    if (key->key() == Qt::Key_Backspace || key->key() == Qt::Key_Delete) return true;
    const QString text = key->text();
    return text.size() == 1 && (text[0].isDigit() || isSeparator(text[0]));
}

class TimeTextValidator : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString& input, int& pos) const override {
        dropSurroundingBlanks(input, pos);
        if (input.size() > 5 || input.count(QLatin1Char(':')) > 1) return Invalid;
        for (const QChar c : input)
            if (!c.isDigit() && c != QLatin1Char(':')) return Invalid;
        return parseTypedTime(input) ? Acceptable : Intermediate;
    }
};

} // namespace

std::optional<QTime> parseTypedTime(const QString& text) {
    const QString s = text.trimmed();
    QString hours, minutes;
    const qsizetype colon = s.indexOf(QLatin1Char(':'));
    if (colon < 0) {
        if (s.size() != 4) return std::nullopt;
        hours = s.left(2);
        minutes = s.mid(2);
    } else {
        hours = s.left(colon);
        minutes = s.mid(colon + 1);
        if (hours.isEmpty() || hours.size() > 2 || minutes.size() != 2) return std::nullopt;
    }
    for (const QChar c : hours + minutes)
        if (!c.isDigit()) return std::nullopt;
    const QTime time(hours.toInt(), minutes.toInt());
    if (!time.isValid()) return std::nullopt;
    return time;
}

std::optional<QDate> parseTypedDate(const QString& text, const QString& format, const QDate& first, const QDate& last) {
    const QString order = fieldOrder(format);
    const QString s = text.trimmed();
    QStringList parts;
    bool allDigits = !s.isEmpty();
    for (const QChar c : s) allDigits = allDigits && c.isDigit();
    if (allDigits) {
        // Eight digits in a row: two for the day, two for the month, four for the year.
        if (s.size() != 8) return std::nullopt;
        int at = 0;
        for (const QChar field : order) {
            const int width = field == QLatin1Char('y') ? 4 : 2;
            parts << s.mid(at, width);
            at += width;
        }
    } else {
        QString current;
        for (const QChar c : s) {
            if (c.isDigit()) {
                current += c;
            } else if (isSeparator(c)) {
                if (!current.isEmpty()) parts << current;
                else if (parts.isEmpty()) return std::nullopt; // a separator before the first field
                current.clear();
            } else {
                return std::nullopt;
            }
        }
        if (current.isEmpty()) return std::nullopt; // a separator at the end: the year is still being typed
        parts << current;
    }
    if (parts.size() != 3) return std::nullopt;
    int day = 0, month = 0, year = 0;
    for (int i = 0; i < 3; ++i) {
        const QString& part = parts[i];
        const bool isYear = order[i] == QLatin1Char('y');
        if (isYear ? part.size() != 4 : part.size() > 2) return std::nullopt;
        const int value = part.toInt();
        if (order[i] == QLatin1Char('d')) day = value;
        else if (order[i] == QLatin1Char('M')) month = value;
        else year = value;
    }
    const QDate date(year, month, day);
    if (!date.isValid() || date < first || date > last) return std::nullopt;
    return date;
}

DateEdit::DateEdit(QWidget* parent)
    : QWidget(parent), format_(shortDateFormat()), date_(kFirstDate), edit_(new QLineEdit(this)),
      button_(new QToolButton(this)) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(edit_, 1);
    layout->addWidget(button_);
    edit_->setValidator(new DateTextValidator(format_, edit_));
    edit_->installEventFilter(this);
    setFocusProxy(edit_);
    setFocusPolicy(edit_->focusPolicy());

    button_->setArrowType(Qt::DownArrow);
    button_->setFocusPolicy(Qt::NoFocus);
    button_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    button_->setToolTip(QStringLiteral("Календарь"));

    connect(button_, &QToolButton::clicked, this, &DateEdit::showCalendar);
    connect(edit_, &QLineEdit::textEdited, this, &DateEdit::textEdited);
    setDate(QDate(2021, 3, 21));
}

QString DateEdit::text() const { return edit_->text(); }

bool DateEdit::textParses() const { return parseTypedDate(edit_->text(), format_, kFirstDate, kLastDate).has_value(); }

bool DateEdit::textMarked() const { return edit_->property("notAValue").toBool(); }

QDate DateEdit::minimumDate() const { return kFirstDate; }
QDate DateEdit::maximumDate() const { return kLastDate; }

void DateEdit::setDate(const QDate& date) {
    if (!date.isValid() || date < kFirstDate || date > kLastDate) return;
    edit_->setText(QLocale().toString(date, format_));
    setMarked(false);
    if (date == date_) return;
    date_ = date;
    emit dateChanged(date_);
}

void DateEdit::textEdited() {
    const auto parsed = parseTypedDate(edit_->text(), format_, kFirstDate, kLastDate);
    setMarked(!parsed);
    if (!parsed || *parsed == date_) return;
    date_ = *parsed;
    emit dateChanged(date_);
}

void DateEdit::setMarked(bool marked) {
    if (textMarked() == marked && edit_->property("notAValue").isValid()) return;
    markField(edit_, marked,
              QStringLiteral("Это ещё не дата: ожидается %1").arg(QLocale().toString(QDate(2021, 6, 14), format_)));
}

QCalendarWidget* DateEdit::calendarWidget() const {
    // Made on its first use: a calendar widget costs the start-up an icon-theme lookup.
    if (!calendar_) const_cast<DateEdit*>(this)->createCalendar();
    return calendar_;
}

void DateEdit::createCalendar() {
    calendar_ = new QCalendarWidget(this);
    // The drop-down calendar: weeks begin as the locale says, Saturdays and Sundays in blue.
    calendar_->setWindowFlags(Qt::Popup);
    // Typing goes to the text field, never to the calendar's own date editor (whose half-typed
    // dates it would take as chosen).
    calendar_->setDateEditEnabled(false);
    calendar_->installEventFilter(this);
    calendar_->setDateRange(kFirstDate, kLastDate);
    calendar_->setFirstDayOfWeek(QLocale().firstDayOfWeek());
    QTextCharFormat weekend;
    weekend.setForeground(QColor(0, 0, 255));
    calendar_->setWeekdayTextFormat(Qt::Saturday, weekend);
    calendar_->setWeekdayTextFormat(Qt::Sunday, weekend);
    calendar_->hide();

    connect(calendar_, &QCalendarWidget::clicked, this, [this](const QDate& picked) {
        calendar_->hide();
        setDate(picked);
    });
    connect(calendar_, &QCalendarWidget::activated, this, [this](const QDate& picked) {
        calendar_->hide();
        setDate(picked);
    });
}

void DateEdit::showCalendar() {
    calendarWidget();
    calendar_->setSelectedDate(date_);
    calendar_->adjustSize();
    QPoint at = mapToGlobal(QPoint(0, height()));
    calendar_->move(at);
    calendar_->show();
    calendar_->setFocus();
}

bool DateEdit::eventFilter(QObject* watched, QEvent* event) {
    if (watched == calendar_ && event->type() == QEvent::KeyPress && typesIntoTheField(static_cast<QKeyEvent*>(event))) {
        const auto* key = static_cast<QKeyEvent*>(event);
        calendar_->hide();
        edit_->setFocus(Qt::OtherFocusReason);
        edit_->selectAll(); // a date typed replaces the one shown
        QKeyEvent typed(QEvent::KeyPress, key->key(), key->modifiers(), key->text());
        QApplication::sendEvent(edit_, &typed);
        return true;
    }
    if (watched == edit_ && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        switch (key->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            emit enterPressed(textParses());
            return false;
        case Qt::Key_F4:
            showCalendar();
            return true;
        case Qt::Key_Down:
            if (key->modifiers() & Qt::AltModifier) {
                showCalendar();
                return true;
            }
            [[fallthrough]];
        case Qt::Key_Up:
            // A day forward or back, from a text that is a date.
            if (textParses()) setDate(date_.addDays(key->key() == Qt::Key_Up ? 1 : -1));
            return true;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

TimeEdit::TimeEdit(QWidget* parent) : QLineEdit(parent) {
    setValidator(new TimeTextValidator(this));
    setText(time_.toString(QStringLiteral("HH:mm")));
    connect(this, &QLineEdit::textEdited, this, &TimeEdit::textWasEdited);
}

bool TimeEdit::textMarked() const { return property("notAValue").toBool(); }

void TimeEdit::setMarked(bool marked) {
    if (textMarked() == marked && property("notAValue").isValid()) return;
    markField(this, marked, QStringLiteral("Это ещё не время: ожидается 15:30 или 1530"));
}

void TimeEdit::setTime(const QTime& time) {
    if (!time.isValid()) return;
    const QTime minute(time.hour(), time.minute());
    setText(minute.toString(QStringLiteral("HH:mm")));
    setMarked(false);
    if (minute == time_) return;
    time_ = minute;
    emit timeChanged(time_);
}

void TimeEdit::textWasEdited() {
    const auto parsed = parseTypedTime(text());
    setMarked(!parsed);
    if (!parsed || *parsed == time_) return;
    time_ = *parsed;
    emit timeChanged(time_);
}

void TimeEdit::focusInEvent(QFocusEvent* event) {
    QLineEdit::focusInEvent(event); // selects all for Tab and Backtab
    if (event->reason() == Qt::MouseFocusReason) selectOnRelease_ = true;
    else if (event->reason() != Qt::PopupFocusReason && event->reason() != Qt::ActiveWindowFocusReason) selectAll();
}

void TimeEdit::mouseReleaseEvent(QMouseEvent* event) {
    QLineEdit::mouseReleaseEvent(event);
    // The click that gave the focus selects the whole time, unless it dragged a selection of its own.
    if (selectOnRelease_ && !hasSelectedText()) selectAll();
    selectOnRelease_ = false;
}

void TimeEdit::focusOutEvent(QFocusEvent* event) {
    selectOnRelease_ = false;
    // A half-typed time gives way to the time in force, so that leaving the field finishes the edit.
    if (!parseTypedTime(text()) && event->reason() != Qt::PopupFocusReason && event->reason() != Qt::ActiveWindowFocusReason) {
        setText(time_.toString(QStringLiteral("HH:mm")));
        setMarked(false);
    }
    QLineEdit::focusOutEvent(event);
}

void TimeEdit::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Up || event->key() == Qt::Key_Down) {
        // The hours while the caret stands in them, else the minutes; within the day.
        const int sign = event->key() == Qt::Key_Up ? 1 : -1;
        const qsizetype colon = text().indexOf(QLatin1Char(':'));
        const bool hours = cursorPosition() <= (colon < 0 ? 2 : colon);
        const int minutes = time_.hour() * 60 + time_.minute() + sign * (hours ? 60 : 1);
        if (minutes >= 0 && minutes < 24 * 60) {
            const int at = cursorPosition();
            setTime(QTime(minutes / 60, minutes % 60));
            setCursorPosition(at);
        }
        return;
    }
    QLineEdit::keyPressEvent(event);
}
