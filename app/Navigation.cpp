#include "Navigation.h"

#include <QCalendarWidget>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QRegularExpression>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTextCharFormat>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr int kMaxYear = 9999;
const QDate kFirstDate(100, 1, 1);
const QDate kLastDate(9999, 12, 31);

} // namespace

QString shortDateFormat() {
    QString f = QLocale().dateFormat(QLocale::ShortFormat);
    // A format with month or weekday names does not fit the editor's ten characters: numbers instead.
    if (f.contains(QStringLiteral("MMM")) || f.contains(QStringLiteral("ddd"))) return QStringLiteral("dd.MM.yyyy");
    // Widen a one- or two-letter year to four letters.
    f.replace(QRegularExpression(QStringLiteral("(?<!y)y{1,2}(?!y)")), QStringLiteral("yyyy"));
    return f;
}

QString longTimeFormat() {
    QString f = QLocale().timeFormat(QLocale::LongFormat);
    f.remove(QRegularExpression(QStringLiteral("\\s*t+\\s*"))); // no zone name
    return f.trimmed();
}

QString formatDateAndTime(const QDate& date, const QTime& time) {
    const QLocale locale;
    QString text = locale.toString(date, shortDateFormat());
    if (time != QTime(0, 0)) text += QLatin1Char(' ') + locale.toString(time, longTimeFormat());
    return text;
}

DateEdit::DateEdit(QWidget* parent) : QDateEdit(parent) {
    setDisplayFormat(shortDateFormat());
    setDateRange(kFirstDate, kLastDate);
    setCalendarPopup(true);
    QTextCharFormat weekend;
    weekend.setForeground(QColor(0, 0, 255));
    calendarWidget()->setWeekdayTextFormat(Qt::Saturday, weekend);
    calendarWidget()->setWeekdayTextFormat(Qt::Sunday, weekend);
    calendarWidget()->setFirstDayOfWeek(QLocale().firstDayOfWeek());
    lineEdit()->setMaxLength(10);
}

bool DateEdit::textParses() const { return QLocale().toDate(text(), displayFormat()).isValid(); }

void DateEdit::keyPressEvent(QKeyEvent* event) {
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    const bool parses = enter && textParses();
    QDateEdit::keyPressEvent(event);
    if (enter) emit enterPressed(parses);
}

UpDownArrows::UpDownArrows(QWidget* parent) : QWidget(parent), up_(new QToolButton(this)), down_(new QToolButton(this)) {
    up_->setArrowType(Qt::UpArrow);
    down_->setArrowType(Qt::DownArrow);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    for (QToolButton* b : {up_, down_}) {
        b->setFocusPolicy(Qt::NoFocus);
        b->setAutoRepeat(true);
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        layout->addWidget(b);
    }
    connect(up_, &QToolButton::clicked, this, [this] { emit stepped(true); });
    connect(down_, &QToolButton::clicked, this, [this] { emit stepped(false); });
}

MonthYearNavigator::MonthYearNavigator(QWidget* parent)
    : QWidget(parent), yearBack_(new QToolButton(this)), monthBack_(new QToolButton(this)), months_(new QComboBox(this)),
      year_(new QSpinBox(this)), monthForward_(new QToolButton(this)), yearForward_(new QToolButton(this)) {
    static const char* const kMonthNames[12] = {"Январь", "Февраль", "Март",     "Апрель",  "Май",    "Июнь",
                                                "Июль",   "Август",  "Сентябрь", "Октябрь", "Ноябрь", "Декабрь"};
    yearBack_->setText(QStringLiteral("<<"));
    monthBack_->setText(QStringLiteral("<"));
    monthForward_->setText(QStringLiteral(">"));
    yearForward_->setText(QStringLiteral(">>"));
    for (const char* name : kMonthNames) months_->addItem(QString::fromUtf8(name));
    year_->setRange(1, kMaxYear);
    year_->setKeyboardTracking(false); // a year is taken when typed in full, not at each digit
    year_->setButtonSymbols(QAbstractSpinBox::NoButtons);
    const QDate today = QDate::currentDate();
    year_->setValue(today.year());
    months_->setCurrentIndex(today.month() - 1);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(1);
    layout->addWidget(yearBack_);
    layout->addWidget(monthBack_);
    layout->addWidget(months_, 3);
    layout->addWidget(year_, 2);
    layout->addWidget(monthForward_);
    layout->addWidget(yearForward_);
    for (QToolButton* b : {yearBack_, monthBack_, monthForward_, yearForward_}) {
        b->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
        b->setAutoRaise(false);
    }
    for (QWidget* w : std::initializer_list<QWidget*>{months_, year_}) w->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);

    connect(yearBack_, &QToolButton::clicked, this, [this] { stepMonths(-12); });
    connect(monthBack_, &QToolButton::clicked, this, [this] { stepMonths(-1); });
    connect(monthForward_, &QToolButton::clicked, this, [this] { stepMonths(1); });
    connect(yearForward_, &QToolButton::clicked, this, [this] { stepMonths(12); });
    connect(months_, &QComboBox::activated, this, [this] { emit changed(); });
    connect(year_, &QSpinBox::valueChanged, this, [this] { emit changed(); });
}

int MonthYearNavigator::year() const { return year_->value(); }
int MonthYearNavigator::month() const { return months_->currentIndex() + 1; }

void MonthYearNavigator::setYear(int year) {
    const QSignalBlocker block(year_);
    year_->setValue(year);
}

void MonthYearNavigator::setMonth(int month) {
    const QSignalBlocker block(months_);
    months_->setCurrentIndex(month - 1);
}

void MonthYearNavigator::stepMonths(int delta) {
    const int index = year() * 12 + (month() - 1) + delta; // months since year 0
    const int newYear = index / 12;
    if (newYear < 1 || newYear > kMaxYear) return;
    setYear(newYear);
    setMonth(index % 12 + 1);
    emit changed();
}
