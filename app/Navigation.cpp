/*
 * Turns clicks, keys and wheel turns into two kinds of signal: a bare up or down step, and a
 * notice that the month or year shown has changed. UpDownArrows holds no value, so its listener
 * decides what a step means. MonthYearNavigator keeps its state nowhere but in the month list and
 * the year field, and year() and month() read it back from there. A button press goes through
 * stepMonths, which writes both fields silently and then emits one `changed`. The silent setters
 * let the program update the display without hearing its own change as the user's.
 */
#include "Navigation.h"

#include <QCalendarWidget>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QPainter>
#include <QWheelEvent>
#include <QRegularExpression>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTextCharFormat>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Bounds both the year field and stepMonths, so the arrows cannot reach a year that the field
// would clamp.
constexpr int kMaxYear = 9999;

} // namespace

UpDownArrows::UpDownArrows(QWidget* parent) : QWidget(parent), up_(new QToolButton(this)), down_(new QToolButton(this)) {
    up_->setArrowType(Qt::UpArrow);
    down_->setArrowType(Qt::DownArrow);
    setFocusPolicy(Qt::StrongFocus); // a tab stop of its own, stepped with the arrow keys
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 1); // room for the focus frame
    layout->setSpacing(0);
    for (QToolButton* b : {up_, down_}) {
        // Keys have to arrive at this widget's keyPressEvent, so the buttons themselves never hold
        // the focus.
        b->setFocusPolicy(Qt::NoFocus);
        // A button held down keeps emitting `clicked`, and each of those is one more step.
        b->setAutoRepeat(true);
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        layout->addWidget(b);
    }
    connect(up_, &QToolButton::clicked, this, [this] { emit stepped(true); });
    connect(down_, &QToolButton::clicked, this, [this] { emit stepped(false); });
}

void UpDownArrows::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Up || event->key() == Qt::Key_Down) {
        emit stepped(event->key() == Qt::Key_Up);
        return;
    }
    // Other keys go on to the base class, which leaves them for the parent widget.
    QWidget::keyPressEvent(event);
}

void UpDownArrows::wheelEvent(QWheelEvent* event) {
    const int delta = event->angleDelta().y();
    // One event is one step, however large its delta: 120 and 360 both step up once. A purely
    // sideways turn has a delta of 0 and steps nothing, but it is accepted as well, so the parent
    // does not scroll.
    if (delta != 0) emit stepped(delta > 0);
    event->accept();
}

void UpDownArrows::paintEvent(QPaintEvent* event) {
    QWidget::paintEvent(event);
    if (!hasFocus()) return;
    QPainter painter(this);
    painter.setPen(QPen(palette().color(QPalette::Highlight), 1));
    // A one-pixel outline reaches one pixel past the rectangle's width and height. For a widget of
    // 40 by 30 the rectangle is 39 by 29, and its right edge falls on column 39, the last visible
    // one.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

void UpDownArrows::focusInEvent(QFocusEvent* event) {
    QWidget::focusInEvent(event);
    // The frame depends on the focus alone, so a change of focus must ask for a repaint.
    update();
}

void UpDownArrows::focusOutEvent(QFocusEvent* event) {
    QWidget::focusOutEvent(event);
    update();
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
    // The starting date is set before any signal is connected, so construction emits no `changed`.
    const QDate today = QDate::currentDate();
    year_->setValue(today.year());
    months_->setCurrentIndex(today.month() - 1);

    // An opaque strip: the labels it lies over in the control panel do not show between its parts.
    setAutoFillBackground(true);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(1);
    layout->addWidget(yearBack_);
    layout->addWidget(monthBack_);
    layout->addWidget(months_, 1);
    layout->addWidget(year_);
    layout->addWidget(monthForward_);
    layout->addWidget(yearForward_);
    for (QToolButton* b : {yearBack_, monthBack_, monthForward_, yearForward_}) {
        b->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
        b->setAutoRaise(false);
    }
    months_->setSizeAdjustPolicy(QComboBox::AdjustToContents); // the longest name ("Сентябрь") fits
    months_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    year_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    year_->setAlignment(Qt::AlignCenter);
    fitParts();

    connect(yearBack_, &QToolButton::clicked, this, [this] { stepMonths(-12); });
    connect(monthBack_, &QToolButton::clicked, this, [this] { stepMonths(-1); });
    connect(monthForward_, &QToolButton::clicked, this, [this] { stepMonths(1); });
    connect(yearForward_, &QToolButton::clicked, this, [this] { stepMonths(12); });
    // `activated` comes only from the user's choice, while the year field's `valueChanged` also
    // follows setValue. Without the blocker in setYear a program update would be reported as the
    // user's.
    connect(months_, &QComboBox::activated, this, [this] { emit changed(); });
    connect(year_, &QSpinBox::valueChanged, this, [this] { emit changed(); });
}

// The arrow buttons as narrow as their texts allow, the year field as wide as four digits: the rest
// is the month list's.
void MonthYearNavigator::fitParts() {
    const QFontMetrics metrics(font());
    for (QToolButton* b : {yearBack_, monthBack_, monthForward_, yearForward_})
        b->setFixedWidth(metrics.horizontalAdvance(QStringLiteral(">>")) + 4);
    year_->setFixedWidth(metrics.horizontalAdvance(QStringLiteral("9999")) + metrics.averageCharWidth() + 6);
}

void MonthYearNavigator::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // The widths are fixed numbers measured from the font, so a new font needs them measured
    // again.
    if (event->type() == QEvent::FontChange) fitParts();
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
    // January 2024 with a delta of -1 gives 2024 * 12 + 0 - 1 = 24287. Divided by 12 that is year
    // 2023, remainder 11, so December 2023.
    const int index = year() * 12 + (month() - 1) + delta; // months since year 0
    const int newYear = index / 12;
    // A step past either end is dropped whole, without a signal: January of year 1 less one month
    // gives index 11, which is year 0.
    if (newYear < 1 || newYear > kMaxYear) return;
    setYear(newYear);
    setMonth(index % 12 + 1);
    // Emitted once, after both fields are written, so a listener never reads the new year with the
    // old month.
    emit changed();
}
