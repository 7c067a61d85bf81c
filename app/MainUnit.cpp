#include "MainUnit.h"

#include <QApplication>
#include <QGraphicsOpacityEffect>
#include <QClipboard>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QMoveEvent>
#include <QComboBox>
#include <QFontMetricsF>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMimeData>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTextCursor>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <climits>
#include <cmath>

#include "Aboutunit.h"
#include "ChooserCaptions.h"
#include "JuCalculation.h"
#include "ChartFiles.h"
#include "ChartPrinting.h"
#include "ChartView.h"
#include "DateEdit.h"
#include "FormationsPanel.h"
#include "QuestionPanel.h"
#include "GoalSearch.h"
#include "SearchWindow.h"
#include "InfoUnit.h"
#include "Navigation.h"
#include "OptionsUnit.h"
#include "gui/PaintedIcons.h"
#include "gui/Scaled.h"
#include "gui/WindowKeys.h"
#include "SettingsStore.h"
#include "StartUnit.h"
#include "calendar/cycles.h"
#include "calendar/double_hour.h"
#include "calendar/lunar_date.h"
#include "chart/build.h"
#include "formations/detect.h"
#include "formations/moment_chart.h"
#include "app/InterpritationUnit.h"
#include "captions/calendar_captions.h"
#include "captions/chart_captions.h"
#include "gui/Utf8Text.h"

using namespace zorkan;

const char* const kCloseQuestion =
    "Вы уверены, что хотите выйти из программы?\r\n"
    "Если в дальнейшем не хотите получать это сообщение, отключите\r\n"
    "Дополнительно => \"подтверждение при выходе\" в настройках программы";
const char* const kAlreadyRunningMessage =
    "В памяти компьютер обнаружен уже запущеный экземпляр программы.\r\n"
    "Для перезапуска программы закройте экземпляр, запущенный ранее.";
const char* const kOutdatedChartMessage = "Расклад не соответствует выбранному моменту — Enter: построить";
const char* const kSkippedTimeMessage =
    "Времени %1 %2 в поясе %3 не было: в этот день часы переводили вперёд, и этот час пропущен. "
    "Укажите другое время.";
const char* const kMomentRefusedStatus = "Нет расклада для этого момента";

namespace {

// Design lengths of the window (120 pixels per inch).
constexpr int kDesignWidth = 756;
constexpr int kDesignHeight = 708;       // the window's height at zoom 1, menu included
constexpr int kBottomPanelHeight = 90;
constexpr int kNavigatorRowHeight = 30;  // the bottom panel grows by this while the navigator is shown
constexpr int kInfoLabelsTop = 50;       // the solar time and the Yuan, on the second row...
constexpr int kInfoLabelsTopBelowNavigator = 84; // ...or on a third below the navigator, which takes their place
constexpr int kStatusBarHeight = 28;
constexpr int kSplitterHeight = 1;
constexpr int kControlPanelWidth = 756;
constexpr int kControlHeight = 28;
constexpr int kStatusPanel0Width = 200;
constexpr int kStatusPanel1Width = 350;
constexpr int kStatusPanel2Width = 120;
constexpr int kStatusPanel1Margin = 470; // panel 1 takes the status bar's width less this
constexpr int kZoomStep = 20;
constexpr int kZoomMax = 400;           // percent; further bounded by what the screen can hold
constexpr int kZoomMin = 20;            // percent; the field is bounded to positive values
constexpr int kZoomPauseMs = 700;       // a typed zoom is taken after this pause, or on Enter or focus out
constexpr int kStatusFontHeight = 17;  // design pixels from the top of the ascent to the bottom of the descent
constexpr int kControlFontHeight = 15; // the control panel's font, likewise

void place(QWidget* w, int left, int top, int width, int height = kControlHeight) {
    w->setGeometry(Scaled(left), Scaled(top), Scaled(width), Scaled(height));
}

QLabel* makeLabel(QWidget* parent, const char* name, const char* caption, int left, int top) {
    auto* label = new QLabel(QString::fromUtf8(caption), parent);
    label->setObjectName(QString::fromLatin1(name));
    label->move(Scaled(left), Scaled(top));
    label->adjustSize();
    return label;
}

// Keeps a label's size fitted to its text whenever the program changes it.
void setLabelText(QLabel* label, const QString& text) {
    label->setText(text);
    label->adjustSize();
}

// A font whose line (ascent plus descent) is the scaled design height, as the design measures fonts.
QFont fontOfCellHeight(const QStringList& families, int designHeight) {
    QFont font;
    font.setFamilies(families);
    const int cell = Scaled(designHeight);
    font.setPixelSize(cell);
    const double height = QFontMetricsF(font).height();
    font.setPixelSize(std::max(1, static_cast<int>(std::lround(cell * cell / height))));
    return font;
}

QDate toQDate(const CivilDate& d) { return QDate(d.year, d.month, d.day); }

// Lies over the chart view while the chart is outdated: the chart dimmed under a white wash, and a
// banner with the message at its foot. It is a child of the view, not of the view's viewport,
// so a saved picture of the chart never holds it; the mouse passes through to the chart.
class OutdatedChartMark : public QWidget {
public:
    explicit OutdatedChartMark(QWidget* view) : QWidget(view) {
        setObjectName(QStringLiteral("OutdatedChartMark"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setToolTip(QString::fromUtf8(kOutdatedChartMessage));
        QFont font = QApplication::font(); // the window's text, not the chart's
        font.setBold(true);
        setFont(font);
        view->installEventFilter(this);
        fit();
        hide();
    }
    // Over a chart whose moment was refused, the refusal; otherwise kOutdatedChartMessage.
    QString text() const { return refusal_.isEmpty() ? QString::fromUtf8(kOutdatedChartMessage) : refusal_; }
    void setRefusal(const QString& refusal) {
        refusal_ = refusal;
        setToolTip(text());
        update();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == parent() && event->type() == QEvent::Resize) fit();
        return QWidget::eventFilter(watched, event);
    }
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), QColor(255, 255, 255, 150));
        painter.setFont(font());
        const int pad = Scaled(6);
        const QRect textArea = rect().adjusted(pad, pad, -pad, -pad);
        const QRect needed = painter.boundingRect(textArea, Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, text());
        // At the foot of the view, over the chart's closing frame line: the header with the pillars
        // stays readable.
        const int bandHeight = std::min(height(), needed.height() + 2 * pad);
        const QRect band(0, height() - bandHeight, width(), bandHeight);
        painter.fillRect(band, QColor(255, 236, 160, 240));
        painter.setPen(QColor(150, 110, 0));
        painter.drawLine(band.topLeft(), band.topRight());
        painter.setPen(QColor(120, 0, 0));
        painter.drawText(band.adjusted(pad, pad, -pad, -pad), Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, text());
    }

private:
    void fit() { setGeometry(parentWidget()->rect()); }
    QString refusal_;
};

} // namespace

int zoomPercentFromText(QString text) {
    text.remove(QLatin1Char('%'));
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    return ok ? value : 100;
}

int roundHalfEven(double value) { return static_cast<int>(std::nearbyint(value)); }

TMainForm::TMainForm(const TzDatabase& tz, QWidget* parent, std::function<QDateTime()> clockFn)
    : QMainWindow(parent), session_(tz) {
    setObjectName(QStringLiteral("MainForm"));
    setProperty(kPositionProperty, QStringLiteral("poDesktopCenter"));
    setWindowTitle(QStringLiteral("Зоркан"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    showError = [this](const QString& text) { QMessageBox::critical(this, QApplication::applicationName(), text); };
    askYesNo = [this](const QString& text) {
        QMessageBox box(QMessageBox::Information, QApplication::applicationName(), text,
                        QMessageBox::Yes | QMessageBox::No, this);
        return static_cast<QMessageBox::StandardButton>(box.exec());
    };
    clock = clockFn ? std::move(clockFn) : [] { return QDateTime::currentDateTime(); };

    createControls();
    createMenu();
    createStatusBar();
    setMinimumWidth(controlPanel_->width());
    resize(Scaled(kDesignWidth), Scaled(kDesignHeight));
    updateZoomLimit();

    // FormCreate: watch the clipboard, hide the staging view, take the current moment.
    connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, this, &TMainForm::clipboardChanged);
    richMemoCopy_->hide();
    ButtonNowClick();
    FormResize();
}

TMainForm::~TMainForm() {
    // The children go in QWidget's destructor, after this one: a field losing focus then (the time
    // field's finished edit) must not call a slot of a window that is no longer a TMainForm.
    for (QObject* child : findChildren<QObject*>()) disconnect(child, nullptr, this, nullptr);
}

void TMainForm::createControls() {
    auto* central = new QWidget(this);
    auto* column = new QVBoxLayout(central);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    memoPanel_ = new QWidget(central);
    memoPanel_->setObjectName(QStringLiteral("MemoPanel"));
    auto* views = new QVBoxLayout(memoPanel_);
    views->setContentsMargins(0, 0, 0, 0);
    views->setSpacing(0);
    mainRichMemo_ = new ChartView(memoPanel_);
    mainRichMemo_->setObjectName(QStringLiteral("MainRichMemo"));
    richMemoCopy_ = new ChartView(memoPanel_);
    richMemoCopy_->setObjectName(QStringLiteral("RichMemoCopy"));
    richMemoEmptyGrid_ = new ChartView(memoPanel_);
    richMemoEmptyGrid_->setObjectName(QStringLiteral("RichMemoEmptyGrid"));
    for (ChartView* v : {mainRichMemo_, richMemoCopy_, richMemoEmptyGrid_}) {
        v->loadGrid(ChartGrid::emptyTemplate());
        views->addWidget(v);
    }
    richMemoEmptyGrid_->hide();
    // The chart is read, selected and copied, never typed over: a stray keystroke (the focus left on
    // it after a dialog) would replace the chart.
    mainRichMemo_->setReadOnly(true);
    mainRichMemo_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    connect(mainRichMemo_, &ChartView::doubleClicked, this, &TMainForm::MainRichMemoDblClick);
    outdatedMark_ = new OutdatedChartMark(mainRichMemo_);
    column->addWidget(memoPanel_, 1);

    formationsPanel_ = new FormationsPanel(central);
    column->addWidget(formationsPanel_);
    questionPanel_ = new QuestionPanel(mainRichMemo_, central);
    column->addWidget(questionPanel_);

    splitter1_ = new QFrame(central);
    splitter1_->setObjectName(QStringLiteral("Splitter1"));
    splitter1_->setFrameShape(QFrame::HLine);
    splitter1_->setFrameShadow(QFrame::Plain);
    splitter1_->setFixedHeight(kSplitterHeight);
    column->addWidget(splitter1_);

    bottomPanel_ = new QWidget(central);
    bottomPanel_->setObjectName(QStringLiteral("BottomPanel"));
    bottomPanel_->setFixedHeight(Scaled(kBottomPanelHeight));
    column->addWidget(bottomPanel_);
    setCentralWidget(central);

    controlPanel_ = new QWidget(bottomPanel_);
    controlPanel_->setObjectName(QStringLiteral("ControlPanel"));
    controlPanel_->setGeometry(0, 0, Scaled(kControlPanelWidth), Scaled(kBottomPanelHeight));
    controlPanel_->setFont(fontOfCellHeight({QApplication::font().family()}, kControlFontHeight));
    QWidget* cp = controlPanel_;

    // Labels first, so that the navigator (which lies over two of them when shown) stays on top.
    infoLabelDate_ = makeLabel(cp, "InfoLabelDate", "Дата", 9, 13);
    labelInfo_ = makeLabel(cp, "LabelInfo", "Солнечное время", 9, kInfoLabelsTop);
    labelInfo_->setToolTip(QStringLiteral("Солнечное время"));
    labelYuan_ = makeLabel(cp, "LabelYuan", "Юань", 155, kInfoLabelsTop);
    zoomLabel_ = makeLabel(cp, "ZoomLabel", "Масштаб", 438, 50);

    // Tab order follows creation order.
    rxDateEdit_ = new DateEdit(cp);
    rxDateEdit_->setObjectName(QStringLiteral("RxDateEdit"));
    rxDateEdit_->setDate(QDate(2021, 3, 21));
    place(rxDateEdit_, 46, 10, 107);

    timeEdit_ = new TimeEdit(cp); // the two-hour arrows sit beside it
    timeEdit_->setObjectName(QStringLiteral("TimeEdit"));
    timeEdit_->setAlignment(Qt::AlignCenter);
    place(timeEdit_, 156, 10, 74);

    timeUpDown_ = new UpDownArrows(cp);
    timeUpDown_->setObjectName(QStringLiteral("TimeUpDown"));
    timeUpDown_->setToolTip(QStringLiteral("листать по 2 часа"));
    place(timeUpDown_, 229, 10, 16);

    buttonNow_ = new QToolButton(cp);
    buttonNow_->setObjectName(QStringLiteral("ButtonNow"));
    buttonNow_->setToolTip(QStringLiteral("Сейчас"));
    buttonNow_->setIcon(nowIcon());
    place(buttonNow_, 244, 10, 16);

    comboBoxJu_ = new QComboBox(cp);
    comboBoxJu_->setObjectName(QStringLiteral("ComboBoxJu"));
    for (std::string_view item : JuChooserItems) comboBoxJu_->addItem(fromUtf8(item));
    place(comboBoxJu_, 268, 10, 162);

    comboBoxTzyaTzy_ = new QComboBox(cp);
    comboBoxTzyaTzy_->setObjectName(QStringLiteral("ComboBoxTzyaTzy"));
    comboBoxTzyaTzy_->addItem(QStringLiteral("опора времени"));
    for (std::string_view name : JiaZiNames) comboBoxTzyaTzy_->addItem(fromUtf8(name));
    place(comboBoxTzyaTzy_, 438, 10, 151);

    typeComboBox_ = new QComboBox(cp);
    typeComboBox_->setObjectName(QStringLiteral("TypeComboBox"));
    for (std::string_view item : ChartFamilyItems) typeComboBox_->addItem(fromUtf8(item));
    typeComboBox_->setToolTip(QStringLiteral("выбор семейства раскладов"));
    place(typeComboBox_, 596, 10, 151);

    rxDateRangeEdit_ = new MonthYearNavigator(cp);
    rxDateRangeEdit_->setObjectName(QStringLiteral("RxDateRangeEdit"));
    place(rxDateRangeEdit_, 8, 46, 252);
    rxDateRangeEdit_->hide(); // shown when the settings ask for it

    buttonBuild_ = new QPushButton(QStringLiteral("Построить расклад"), cp);
    buttonBuild_->setObjectName(QStringLiteral("ButtonBuild"));
    buttonBuild_->setAutoDefault(true); // Enter builds when the button has the focus, as Space does
    place(buttonBuild_, 268, 46, 162);

    zoomRxSpinEdit_ = new QSpinBox(cp);
    zoomRxSpinEdit_->setObjectName(QStringLiteral("ZoomRxSpinEdit"));
    zoomRxSpinEdit_->setRange(kZoomMin, kZoomMax);
    // A typed value is taken when complete (Enter, focus out, a short pause), not at each digit.
    zoomRxSpinEdit_->setKeyboardTracking(false);
    zoomPause_ = new QTimer(this);
    zoomPause_->setSingleShot(true);
    zoomPause_->setInterval(kZoomPauseMs);
    connect(zoomRxSpinEdit_->findChild<QLineEdit*>(), &QLineEdit::textEdited, zoomPause_, qOverload<>(&QTimer::start));
    connect(zoomPause_, &QTimer::timeout, this, &TMainForm::takeTypedZoom);
    zoomRxSpinEdit_->setSingleStep(kZoomStep);
    zoomRxSpinEdit_->setValue(100);
    zoomRxSpinEdit_->setButtonSymbols(QAbstractSpinBox::NoButtons);
    zoomRxSpinEdit_->setAlignment(Qt::AlignCenter);
    zoomRxSpinEdit_->findChild<QLineEdit*>()->installEventFilter(this);
    place(zoomRxSpinEdit_, 506, 46, 38);

    resetZoomButton_ = new QToolButton(cp);
    resetZoomButton_->setObjectName(QStringLiteral("ResetZoomButton"));
    resetZoomButton_->setToolTip(QStringLiteral("Сбросить масштаб"));
    resetZoomButton_->setIcon(resetZoomIcon());
    place(resetZoomButton_, 572, 45, 17);

    fitZoomButton_ = new QToolButton(cp);
    fitZoomButton_->setObjectName(QStringLiteral("FitZoomButton"));
    fitZoomButton_->setCheckable(true);
    fitZoomButton_->setToolTip(QStringLiteral("По размеру окна: расклад растёт и уменьшается вместе с окном"));
    fitZoomButton_->setIcon(style()->standardIcon(QStyle::SP_TitleBarMaxButton));
    place(fitZoomButton_, 549, 45, 17);

    yueMinComboBox_ = new QComboBox(cp);
    yueMinComboBox_->setObjectName(QStringLiteral("YueMinComboBox"));
    for (int item = 0; item <= 60; ++item) yueMinComboBox_->addItem(fromUtf8(destinyChooserText(item)));
    yueMinComboBox_->setToolTip(fromUtf8(kDestinyByYearCaption));
    place(yueMinComboBox_, 596, 46, 151);

    for (QComboBox* box : {comboBoxJu_, comboBoxTzyaTzy_, typeComboBox_, yueMinComboBox_}) {
        box->setCurrentIndex(0);
        box->setMaxVisibleItems(20);
    }

    connect(rxDateEdit_, &DateEdit::dateChanged, this, &TMainForm::RxDateEditChange);
    connect(rxDateEdit_, &DateEdit::enterPressed, this, &TMainForm::RxDateEditKeyPress);
    connect(timeEdit_, &TimeEdit::timeChanged, this, &TMainForm::TimeEditChange);
    connect(timeEdit_, &QLineEdit::editingFinished, this, &TMainForm::TimeEditEditingDone);
    connect(timeUpDown_, &UpDownArrows::stepped, this, &TMainForm::TimeUpDownChangingEx);
    connect(buttonNow_, &QToolButton::clicked, this, &TMainForm::ButtonNowClick);
    // The choosers react to the user's picks only; the recomputation sets them silently.
    connect(comboBoxTzyaTzy_, &QComboBox::activated, this, &TMainForm::ComboBoxTzyaTzyChange);
    // A picked Ju is taken by the next build: until then the chart is another Ju's.
    connect(comboBoxJu_, &QComboBox::activated, this, &TMainForm::compareChartWithInputs);
    connect(typeComboBox_, &QComboBox::activated, this, &TMainForm::TypeComboBoxChange);
    connect(yueMinComboBox_, &QComboBox::activated, this, &TMainForm::YueMinComboBoxChange);
    connect(rxDateRangeEdit_, &MonthYearNavigator::changed, this, &TMainForm::RxDateRangeEditChange);
    connect(buttonBuild_, &QPushButton::clicked, this, &TMainForm::ButtonBuildClick);
    connect(zoomRxSpinEdit_, &QSpinBox::valueChanged, this, &TMainForm::ZoomRxSpinEditChange);
    // The user's own change of the zoom replaces a stored zoom that the screen could not hold.
    connect(zoomRxSpinEdit_, &QSpinBox::valueChanged, this, [this] {
        if (!inZoomLimit_) zoomRxSpinEdit_->setProperty(kWantedValueProperty, QVariant());
    });
    connect(resetZoomButton_, &QToolButton::clicked, this, &TMainForm::ResetZoomButtonClick);
    connect(fitZoomButton_, &QToolButton::toggled, this, &TMainForm::setFitToWindow);
}

void TMainForm::createMenu() {
    QMenu* file = menuBar()->addMenu(QStringLiteral("&Файл"));
    chartFiles_ = new ChartFiles(this);
    chartPrinting_ = new ChartPrinting(this, chartFiles_);
    chartFiles_->addMenuItems(file);
    chartPrinting_->addMenuItems(file);
    QAction* exit = file->addAction(QStringLiteral("&Выход"));
    exit->setObjectName(QStringLiteral("MenuItemExit"));
    exit->setShortcuts({QKeySequence(Qt::Key_F10)});
    connect(exit, &QAction::triggered, this, &TMainForm::MenuItemExitClick);

    QMenu* extra = menuBar()->addMenu(QStringLiteral("&Дополнительно"));
    QAction* wisdom = extra->addAction(QStringLiteral("&Припасть к источнику мудрости"));
    wisdom->setObjectName(QStringLiteral("MenuItemChaiBuTable"));
    wisdom->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_W));
    connect(wisdom, &QAction::triggered, this, &TMainForm::MenuItemChaiBuTableClick);
    QAction* chaoQi = extra->addAction(QStringLiteral("Получить дополнительную &Чао Ци 朝气"));
    chaoQi->setObjectName(QStringLiteral("MenuItemStart"));
    chaoQi->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Q));
    connect(chaoQi, &QAction::triggered, this, &TMainForm::MenuItemStartClick);
    QAction* search = extra->addAction(QStringLiteral("Поиск &времени"));
    search->setObjectName(QStringLiteral("MenuItemSearch"));
    search->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F));
    connect(search, &QAction::triggered, this, &TMainForm::MenuItemSearchClick);
    QAction* options = extra->addAction(QStringLiteral("&Настройки"));
    options->setObjectName(QStringLiteral("MenuItemOptions"));
    options->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_O));
    connect(options, &QAction::triggered, this, &TMainForm::MenuItemOptionsClick);

    QAction* about = menuBar()->addAction(QStringLiteral("&О программе"));
    about->setObjectName(QStringLiteral("MenuItemAbout"));
    about->setShortcut(QKeySequence(Qt::Key_F1));
    addAction(about); // F1 works from anywhere in the window, not only through the menu bar

    // Alt alone takes the keyboard to the menu bar; the underlined letters open the menus, and
    // Alt+F opens «Файл» from a Latin keyboard layout too.
    enableAltMenuNavigation(menuBar());
    auto* fileKey = new QShortcut(QKeySequence(Qt::ALT | Qt::Key_F), this);
    connect(fileKey, &QShortcut::activated, this, [this, file] {
        menuBar()->setActiveAction(file->menuAction());
    });
    connect(about, &QAction::triggered, this, &TMainForm::MenuItemAboutClick);
}

void TMainForm::createStatusBar() {
    QStatusBar* bar = statusBar();
    bar->setObjectName(QStringLiteral("StatusBar"));
    bar->setSizeGripEnabled(false);
    bar->setFixedHeight(Scaled(kStatusBarHeight));
    bar->setFont(fontOfCellHeight({QStringLiteral("Calibri"), QStringLiteral("Carlito"), QApplication::font().family()},
                                  kStatusFontHeight));
    QPalette palette = bar->palette();
    palette.setColor(QPalette::WindowText, Qt::black);
    bar->setPalette(palette);
    const int widths[3] = {kStatusPanel0Width, kStatusPanel1Width, kStatusPanel2Width};
    const Qt::Alignment alignments[3] = {Qt::AlignLeft | Qt::AlignVCenter, Qt::AlignCenter, Qt::AlignCenter};
    for (int i = 0; i < 3; ++i) {
        auto* panel = new QLabel(bar);
        panel->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
        panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        panel->setAlignment(alignments[i]);
        panel->setFixedWidth(Scaled(widths[i]));
        bar->addWidget(panel);
        statusPanels_[i] = panel;
    }
    statusRange_ = new QLabel(bar);
    statusRange_->setObjectName(QStringLiteral("StatusPanelRange"));
    statusRange_->setText(QStringLiteral("⚠ вне %1–%2 гг.").arg(kFirstWellFoundedYear).arg(kLastWellFoundedYear));
    statusRange_->setToolTip(QStringLiteral(
        "Дата вне %1–%2 годов: здесь разность ΔT и история часовых поясов известны хуже, и расклад "
        "вблизи начала сезона или перевода часов стоит перепроверить. Предупреждение отключается в "
        "настройках: «Дополнительно» › «предупреждать о дате вне диапазона».")
                                 .arg(kFirstWellFoundedYear)
                                 .arg(kLastWellFoundedYear));
    statusLunarDate_ = new QLabel(bar);
    statusLunarDate_->setObjectName(QStringLiteral("StatusPanelLunarDate"));
    for (QLabel* panel : {statusRange_, statusLunarDate_}) {
        panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        panel->setAlignment(Qt::AlignCenter);
        bar->addWidget(panel);
    }
    statusRange_->hide();
}

QStatusBar* TMainForm::chartStatusBar() const { return statusBar(); }

QString TMainForm::statusPanelText(int panel) const { return statusPanels_[panel]->text(); }
void TMainForm::setStatusPanelText(int panel, const QString& text) {
    QLabel* label = statusPanels_[panel];
    label->setText(text);
    // The pillars must stay legible whatever font stands in for the design's: the panel widens to
    // its text when the design width is too narrow.
    layoutStatusPanels();
}

// Panels 0 and 2 are as wide as their whole texts in the fonts actually installed (at least their
// design widths); panel 1 takes the status bar's width less 470 and less what the others grew by.
// The solar-time and lunar-date panels are as wide as their texts. They fill the room the design
// leaves at the right end first, then what panel 0 does not need of its design width, and only
// then take from panel 1.
void TMainForm::layoutStatusPanels() {
    constexpr int kRightEndRoom = 140; // design pixels the three panels leave free
    // The width a panel needs for its whole text (a fixed width makes the size hint report that).
    const auto textWidth = [](const QLabel* label) {
        return label->fontMetrics().horizontalAdvance(label->text()) + 2 * label->frameWidth() + Scaled(8);
    };
    int extra = 0;
    for (QLabel* panel : {statusRange_, statusLunarDate_}) {
        if (!panel || panel->isHidden()) continue;
        panel->setFixedWidth(textWidth(panel));
        extra += panel->width();
    }
    const int deficit = std::max(0, extra - Scaled(kRightEndRoom));
    int wanted = deficit; // what panel 0 may still give
    int grown = deficit;
    for (const int panel : {0, 2}) {
        QLabel* label = statusPanels_[panel];
        const int design = Scaled(panel == 0 ? kStatusPanel0Width : kStatusPanel2Width);
        int width = std::max(design, textWidth(label));
        if (panel == 0) {
            const int spare = std::max(0, std::min(wanted, width - textWidth(label)));
            width -= spare;
            wanted -= spare;
        }
        label->setFixedWidth(width);
        grown += width - design;
    }
    QStatusBar* bar = statusBar();
    statusPanels_[1]->setFixedWidth(std::max(0, bar->width() - Scaled(kStatusPanel1Margin) - grown));
    // The bar's own spacing between its panels is not part of the design widths: what the last
    // panel would run past the bar's end is taken from panel 1, so that every text shows whole.
    if (!bar->layout()) return;
    bar->layout()->activate();
    int right = 0;
    for (const QLabel* panel : {statusPanels_[0], statusPanels_[1], statusPanels_[2], statusRange_, statusLunarDate_})
        if (panel && !panel->isHidden()) right = std::max(right, panel->geometry().right());
    const int overflow = right + 1 - bar->contentsRect().right();
    if (overflow > 0) {
        statusPanels_[1]->setFixedWidth(std::max(0, statusPanels_[1]->width() - overflow));
        bar->layout()->activate();
    }
}

void TMainForm::setOptionsForm(TOptionsForm* options) {
    options_ = options;
    if (!options) return;
    connect(options, &TOptionsForm::recomputeRequested, this, &TMainForm::RxDateEditChange);
    connect(options, &TOptionsForm::statusPanel0Changed, this, [this](const QString& t) { setStatusPanelText(0, t); });
    connect(options, &TOptionsForm::dateNavigatorVisibilityChanged, this, &TMainForm::showDateNavigator);
    connect(options, &TOptionsForm::buildAtOnceChanged, this, &TMainForm::compareChartWithInputs);
}

ChartFamily TMainForm::family() const { return chartFamilyFromItem(typeComboBox_->currentIndex()).value_or(ChartFamily::ChaiBu); }

// ---------------------------------------------------------------------------------------------
// The recomputation

void TMainForm::gatherInputs() {
    const QDate date = rxDateEdit_->date();
    const QTime time = timeEdit_->time();
    session_.setMoment(CivilDate{date.year(), date.month(), date.day()}, TimeOfDay{time.hour(), time.minute(), 0, 0});
    session_.setFamilyItem(typeComboBox_->currentIndex());
    if (options_) session_.setSettings(options_->sessionSettings());
    else session_.clearSettings();
}

void TMainForm::RxDateEditChange() {
    if (!rxDateEdit_->textParses()) return;
    gatherInputs();
    publishRecomputation(session_.recompute());
    compareChartWithInputs();
}

QString TMainForm::refusalText(const RecomputeResult& result) const {
    if (!result.timeSkipped) return QString::fromStdString(windowRefusalText(result));
    const CivilDate d = session_.date();
    const TimeOfDay t = session_.time();
    const QString zone = session_.settings() ? QString::fromStdString(session_.settings()->solarTime.zoneName) : QString();
    return QString::fromUtf8(kSkippedTimeMessage)
        .arg(formatDateAndTime(QDate(d.year, d.month, d.day), QTime(0, 0)),
             QTime(t.hour, t.minute).toString(QStringLiteral("HH:mm")), zone);
}

void TMainForm::showSessionMoment() {
    const QSignalBlocker blockDate(rxDateEdit_);
    const QSignalBlocker blockTime(timeEdit_);
    const CivilDate date = session_.date();
    const TimeOfDay time = session_.time();
    rxDateEdit_->setDate(QDate(date.year, date.month, date.day));
    timeEdit_->setTime(QTime(time.hour, time.minute));
}

void TMainForm::publishRecomputation(const RecomputeResult& computed) {
    // While an hour is typed digit by digit, a skipped time on the way ("02" on the way to "23")
    // is not refused yet: the chart is marked, and the refusal waits for the finished edit.
    skippedTimePending_ = computed.error && computed.timeSkipped && typingTime_;
    if (skippedTimePending_) {
        static_cast<OutdatedChartMark*>(outdatedMark_)->setRefusal(refusalText(computed));
        return;
    }
    // A refused moment is said, and the window goes back to the moment it last accepted: the
    // fields, the chart and the status bar always show one moment.
    const RecomputeResult* result = &computed;
    std::optional<QString> refusal;
    RecomputeResult accepted;
    if (computed.error) {
        refusal = refusalText(computed);
        if (session_.returnToAcceptedMoment()) {
            showSessionMoment();
            accepted = session_.recompute();
            result = &accepted;
        }
    }
    busy_ = true; // the controls are updated while Busy holds
    publish(result->publish);
    if (options_) options_->setChartMoment(session_.state().utcInstant);
    // A settings text that cannot be read is named, never silently ignored.
    if (options_)
        if (const auto problem = options_->inputProblem()) setStatusPanelText(0, *problem);
    busy_ = false;
    static_cast<OutdatedChartMark*>(outdatedMark_)->setRefusal(session_.momentRefused() ? refusal.value_or(QString()) : QString());
    if (refusal) showError(*refusal);
}

void TMainForm::publish(const CalendarPublication& pub) {
    if (pub.navigatorYear > 0) {
        rxDateRangeEdit_->setYear(pub.navigatorYear);
        rxDateRangeEdit_->setMonth(pub.navigatorMonth);
    }
    if (pub.movedDate) {
        const QSignalBlocker block(rxDateEdit_);
        rxDateEdit_->setDate(toQDate(*pub.movedDate));
    }
    // The correction in force, which the computation used (the fields may hold an edit not yet
    // applied); with true solar time the total, with its parts.
    const std::optional<EquationOfTime> equation =
        pub.solarTimeInForce ? pub.solarTimeInForce->equationOfTime : std::optional<EquationOfTime>();
    if (options_ && (pub.zoneCorrection || pub.solarTimeInForce))
        setStatusPanelText(0, options_->correctionStatusText(pub.correctionInForce, equation));
    else if (pub.zoneCorrection && session_.settings())
        setStatusPanelText(0, QString::fromStdString(correctionStatusText(session_.settings()->solarTime)));
    if (pub.solarTime) {
        setLabelText(labelInfo_, instantText(pub.solarTime->days));
        // The lunar date of the solar day: the day whose pillar the chart shows.
        const std::optional<LunarDate> lunar = session_.lunarDate();
        statusLunarDate_->setText(lunar ? QString::fromStdString(lunarDateChinese(*lunar)) : QString());
        statusLunarDate_->setToolTip(
            lunar ? QStringLiteral("Лунная дата (китайский календарь) солнечных суток: %1%2")
                        .arg(QString::fromStdString(lunarDateNumbers(*lunar)),
                             lunar->date.leap ? QStringLiteral(", високосный месяц") : QString())
                  : QString());
        statusRange_->setVisible(options_ && options_->warnDateOutOfRange() && !isWellFoundedDate(session_.date()));
    }
    if (pub.solarTimeInForce) {
        labelInfo_->setToolTip(equation ? QStringLiteral("Истинное солнечное время") : QStringLiteral("Солнечное время"));
    }
    if (pub.solarTime || pub.solarTimeInForce) layoutStatusPanels();
    if (pub.pillarsText) setStatusPanelText(2, QString::fromStdString(*pub.pillarsText));
    if (pub.term) {
        const SolarTermName& name = nameOf(*pub.term);
        QString text = fromUtf8(name.chinese);
        if (pub.termStartCivil) text += QLatin1Char(' ') + instantText(pub.termStartCivil->days, true);
        text += QLatin1Char(' ') + fromUtf8(captionOf(*pub.term).cyrillic);
        setStatusPanelText(1, text);
        statusBar()->setToolTip(fromUtf8(captionOf(*pub.term).russian));
    }
    if (pub.pillarChooserItem) comboBoxTzyaTzy_->setCurrentIndex(*pub.pillarChooserItem);
    if (pub.juChooserItem) comboBoxJu_->setCurrentIndex(*pub.juChooserItem);
    if (pub.yuan) setLabelText(labelYuan_, fromUtf8(yuanCaption(family(), *pub.yuan)));
    if (pub.juDerivation) {
        // «Расчёт»: how the family's Ju was chosen, on the Ju chooser and the Yuan label.
        const QString termStart = pub.termStartCivil ? instantText(pub.termStartCivil->days, true) : QString();
        const QString calculation = juCalculationText(*pub.juDerivation, toQDate(session_.state().solarDayDate), termStart);
        comboBoxJu_->setToolTip(calculation);
        labelYuan_->setToolTip(calculation);
    }
    rxDateRangeEdit_->setToolTip(labelInfo_->text() + QLatin1Char(' ') + labelYuan_->text());
}

// ---------------------------------------------------------------------------------------------
// The chart build and the header updates

ChartChoices TMainForm::choices() const {
    return ChartChoices{comboBoxTzyaTzy_->currentIndex(), comboBoxJu_->currentIndex(), yueMinComboBox_->currentIndex()};
}

void TMainForm::ButtonBuildClick() {
    // The family and the rings as the controls hold them now; the calendar as last recomputed.
    settleTypedTime();
    session_.setFamilyItem(typeComboBox_->currentIndex());
    if (options_) session_.setSettings(options_->sessionSettings());
    // A moment the recomputation refused has no chart: the one shown stays, marked.
    if (session_.momentRefused()) {
        setStatusPanelText(0, QString::fromUtf8(kMomentRefusedStatus));
        setChartOutdated(chartBuilt_);
        return;
    }
    showBuild(session_.build(choices()));
}

void TMainForm::showBuild(const BuildResult& result) {
    if (const auto text = buildStatusText(result)) setStatusPanelText(0, QString::fromStdString(*text));
    if (!result.built) return;
    mainRichMemo_->show();
    mainRichMemo_->loadGrid(result.grid);
    applyZoomToViews(mainRichMemo_->zoomFactor());
    if (result.chart) {
        const FourPillars pillars = formations::chartPillars(session_.state(), *result.chart);
        formationsPanel_->showFormations(formations::detectFormations(*result.chart, pillars));
        questionPanel_->showChart(*result.chart, pillars, yueMinComboBox_->currentIndex());
    } else {
        formationsPanel_->clear();
        questionPanel_->clear();
    }
    chartBuilt_ = true;
    setChartOutdated(false);
}

void TMainForm::compareChartWithInputs() {
    // Before the first build the window shows the template, which matches no moment and is not
    // marked; the splash's first build is not anticipated.
    if (firstBuildPending_ && !chartBuilt_) return;
    if (session_.momentRefused()) {
        setChartOutdated(chartBuilt_);
        return;
    }
    const BuildResult wanted = session_.build(choices());
    const bool matches = wanted.built && wanted.grid == mainRichMemo_->toGrid();
    if (!matches && options_ && options_->buildAtOnce()) {
        showBuild(wanted); // a refusal is named in status panel 0, as a build by hand names it
        if (wanted.built) return;
    }
    setChartOutdated(chartBuilt_ && !matches);
}

void TMainForm::setChartOutdated(bool outdated) {
    chartOutdated_ = outdated;
    outdatedMark_->setVisible(outdated);
    if (outdated) outdatedMark_->raise();
    // The formations line belongs to the chart shown: dimmed with it.
    auto* dim = qobject_cast<QGraphicsOpacityEffect*>(formationsPanel_->graphicsEffect());
    if (!dim) {
        dim = new QGraphicsOpacityEffect(formationsPanel_);
        dim->setOpacity(0.4);
        formationsPanel_->setGraphicsEffect(dim);
    }
    dim->setEnabled(outdated);
}

void TMainForm::chartReplaced() {
    formationsPanel_->clear();
    questionPanel_->clear();
    // The lead star and door of the chart built before are no facts of the chart now shown: the
    // first panel goes back to the correction in force.
    if (options_) setStatusPanelText(0, options_->correctionStatusText());
}

void TMainForm::showMoment(const QDate& date, const QTime& time) {
    {
        // One recomputation for the new moment, not one for each editor's half of it.
        const QSignalBlocker blockDate(rxDateEdit_);
        const QSignalBlocker blockTime(timeEdit_);
        rxDateEdit_->setDate(date);
        timeEdit_->setTime(QTime(time.hour(), time.minute()));
    }
    rxDateRangeEdit_->setYear(date.year());
    rxDateRangeEdit_->setMonth(date.month());
    RxDateEditChange();
    ButtonBuildClick();
}

SearchWindow* TMainForm::searchWindow() {
    if (searchWindow_) return searchWindow_;
    searchWindow_ = new SearchWindow(session_.tz(), this);
    searchWindow_->settings = [this] {
        formations::ChartSettings settings;
        settings.familyItem = typeComboBox_->currentIndex();
        if (options_) settings.session = options_->sessionSettings();
        return settings;
    };
    searchWindow_->openMoment = [this](const QDate& date, const QTime& time, int familyItem,
                                       const formations::SearchHit& hit) {
        // The family the search used, should the chooser have changed since.
        typeComboBox_->setCurrentIndex(familyItem);
        showMoment(date, time);
        // What was searched for: the palace outlined on the chart, its formations first on the line.
        if (hit.palace >= 1 && hit.palace <= 9) mainRichMemo_->setMarkedPalace(hit.palace);
        if (hit.formations.any()) formationsPanel_->setEmphasis(FormationsPanel::Emphasis{hit.palace, hit.formations});
        raise();
        activateWindow();
    };
    const QDate shown = rxDateEdit_->date();
    searchWindow_->setRange(QDate(shown.year(), 1, 1), QDate(shown.year(), 12, 31));
    connect(searchWindow_, &SearchWindow::goalSearchRequested, this, [this] {
        GoalSearchWindow* goal = goalSearchWindow();
        goal->show();
        goal->raise();
        goal->activateWindow();
    });
    return searchWindow_;
}

GoalSearchWindow* TMainForm::goalSearchWindow() {
    if (!goalSearchWindow_) {
        goalSearchWindow_ = new GoalSearchWindow(session_.tz(), this);
        goalSearchWindow_->settings = searchWindow()->settings;
        // A ranked stretch names no palace of a search: the moment opens without an outline.
        goalSearchWindow_->openMoment = [this](const QDate& date, const QTime& time, int familyItem) {
            searchWindow()->openMoment(date, time, familyItem, formations::SearchHit{});
        };
    }
    if (const formations::Question* q = questionPanel_->question())
        goalSearchWindow_->setQuestionId(QString::fromStdString(q->id));
    return goalSearchWindow_;
}

void TMainForm::MenuItemSearchClick() {
    SearchWindow* window = searchWindow();
    if (!window->isVisible() && !window->property("placed").toBool()) {
        // The first time, centred over the main window and kept on its screen.
        QRect frame = window->frameGeometry();
        frame.moveCenter(frameGeometry().center());
        if (const QScreen* screen = this->screen()) {
            const QRect available = screen->availableGeometry();
            frame.moveLeft(std::max(available.left(), std::min(frame.left(), available.right() - frame.width())));
            frame.moveTop(std::max(available.top(), std::min(frame.top(), available.bottom() - frame.height())));
        }
        window->move(frame.topLeft());
        window->setProperty("placed", true);
    }
    window->show();
    window->raise();
    window->activateWindow();
}

QDate TMainForm::chartDate() const { return rxDateEdit_->date(); }

QTime TMainForm::chartTime() const { return timeEdit_->time(); }

int TMainForm::chartFamilyItem() const { return typeComboBox_->currentIndex(); }

std::optional<SessionSettings> TMainForm::chartSettings() const {
    if (!options_) return std::nullopt;
    return options_->sessionSettings();
}

std::optional<formations::CaptionInput> TMainForm::shownChartCaption() const {
    const auto& found = formationsPanel_->formations();
    if (!found || chartOutdated()) return std::nullopt;
    formations::CaptionInput in;
    const QDate date = chartDate();
    in.date = CivilDate{date.year(), date.month(), date.day()};
    const QTime t = chartTime();
    in.time = TimeOfDay{t.hour(), t.minute(), t.second(), 0};
    in.settings = chartSettings();
    in.familyItem = chartFamilyItem();
    in.state = &calendarState();
    in.ju = juFromChooserItem(comboBoxJu_->currentIndex());
    in.formations = *found;
    return in;
}

void TMainForm::chartLoaded(bool keepChoosers) {
    chartReplaced();
    if (keepChoosers) return;
    comboBoxJu_->setCurrentIndex(0);
    comboBoxTzyaTzy_->setCurrentIndex(0);
}

DayChartsResult TMainForm::dayCharts() {
    gatherInputs();
    return session_.dayCharts(session_.date(), yueMinComboBox_->currentIndex());
}

void TMainForm::turnToHourFamily() {
    gatherInputs();
    const HourChartForDay hour = session_.turnToHourFamily(options_ ? options_->dayChartDoorsFamily() : 0, choices());
    {
        const QSignalBlocker block(typeComboBox_);
        typeComboBox_->setCurrentIndex(static_cast<int>(hour.family));
    }
    publishRecomputation(hour.calendar);
    if (!hour.calendar.error) showBuild(hour.build);
}

const ChooserTexts& mainChooserTexts() {
    static const ChooserTexts kTexts = [] {
        ChooserTexts texts;
        for (std::string_view item : ChartFamilyItems) texts.families.emplace_back(item);
        for (int item = 0; item <= 60; ++item) texts.destinies.emplace_back(destinyChooserItem(item));
        return texts;
    }();
    return kTexts;
}

void TMainForm::restoreSettings(const LoadedSettings& loaded) {
    const Settings& value = loaded.value;
    if (loaded.has(SettingKey::MainPosition))
        setProperty(kPositionProperty, QString::fromStdString(value.controls.mainPosition));
    if (loaded.has(SettingKey::Destiny)) {
        const QSignalBlocker block(yueMinComboBox_);
        yueMinComboBox_->setCurrentIndex(value.destinyItem);
    }
    if (loaded.has(SettingKey::Zoom)) {
        // A zoom below the field's range (0 or below) leaves the design value; one above it (larger
        // than this screen can hold) is taken as far as the field allows and kept as wanted.
        const long whole = std::lround(value.controls.zoomPercent);
        if (whole >= zoomRxSpinEdit_->minimum())
            zoomRxSpinEdit_->setValue(static_cast<int>(std::min<long>(whole, zoomRxSpinEdit_->maximum())));
        if (whole > zoomRxSpinEdit_->maximum() && whole <= INT_MAX)
            zoomRxSpinEdit_->setProperty(kWantedValueProperty, static_cast<int>(whole));
    }
    if (loaded.has(SettingKey::Family)) {
        const QSignalBlocker block(typeComboBox_);
        typeComboBox_->setCurrentIndex(value.familyItem);
    }
}

void TMainForm::keepSettings(Settings& value) const {
    value.controls.mainPosition = property(kPositionProperty).toString().toStdString();
    value.destinyItem = yueMinComboBox_->currentIndex();
    const QVariant wanted = zoomRxSpinEdit_->property(kWantedValueProperty);
    value.controls.zoomPercent = wanted.isValid() ? wanted.toInt() : zoomRxSpinEdit_->value();
    value.familyItem = typeComboBox_->currentIndex();
}

void TMainForm::ComboBoxTzyaTzyChange() {
    ChartGrid grid = mainRichMemo_->toGrid();
    session_.setFamilyItem(typeComboBox_->currentIndex());
    if (session_.choosePillar(grid, comboBoxTzyaTzy_->currentIndex(), yueMinComboBox_->currentIndex())) {
        mainRichMemo_->loadGrid(grid);
        questionPanel_->markChart();
    }
}

void TMainForm::TypeComboBoxChange() {
    RxDateEditChange();
    ComboBoxTzyaTzyChange();
}

void TMainForm::YueMinComboBoxChange() {
    ChartGrid grid = mainRichMemo_->toGrid();
    ChartSession::chooseDestiny(grid, yueMinComboBox_->currentIndex());
    mainRichMemo_->loadGrid(grid);
    questionPanel_->setDestinyItem(yueMinComboBox_->currentIndex());
}

// ---------------------------------------------------------------------------------------------
// Date and time navigation

void TMainForm::RxDateEditKeyPress(bool textParses) {
    if (textParses) ButtonBuildClick();
}

void TMainForm::TimeEditChange() {
    typingTime_ = timeEdit_->hasFocus();
    RxDateEditChange();
    typingTime_ = false;
}

void TMainForm::settleTypedTime() {
    // The edit is finished: a skipped time still in the field is refused now.
    if (!skippedTimePending_) return;
    skippedTimePending_ = false;
    RxDateEditChange();
}

void TMainForm::TimeEditEditingDone() {
    // Enter, or focus moving to another control of this window; switching to another program
    // also takes the focus away but finishes no edit.
    if (!isActiveWindow()) return;
    ButtonBuildClick();
}

void TMainForm::TimeUpDownChangingEx(bool up) {
    gatherInputs();
    const RecomputeResult result = session_.step(up);
    showSessionMoment(); // silently: the step has recomputed once for the new moment
    publishRecomputation(result);
    ButtonBuildClick();
}

void TMainForm::ButtonNowClick() {
    setMomentToNow();
    if (options_) ButtonBuildClick();
}

void TMainForm::setMomentToNow() {
    // The computer's clock gives the instant; the chart's moment is that instant on the chosen
    // zone's clock, which need not be the computer's.
    const QDateTime computer = clock();
    const QDate computerDate = computer.date();
    const QTime computerTime = computer.time();
    const CivilInstant computerClock(encodeDays(CivilDate{computerDate.year(), computerDate.month(), computerDate.day()},
                                                TimeOfDay{computerTime.hour(), computerTime.minute(), computerTime.second(), 0}));
    const UtcInstant utcNow = utcOfUnixMilliseconds(computer.toMSecsSinceEpoch());
    const std::optional<SessionSettings> settings =
        options_ ? std::optional<SessionSettings>(options_->sessionSettings()) : std::nullopt;
    const DateTimeParts now = nowOnChosenClock(session_.tz(), settings, utcNow, computerClock);
    // The navigator's own updates are silent, so the navigator rule does not run for them.
    rxDateRangeEdit_->setYear(now.date.year);
    rxDateRangeEdit_->setMonth(now.date.month);
    {
        // One recomputation for the new moment, not one for each half of it.
        const QSignalBlocker blockDate(rxDateEdit_);
        const QSignalBlocker blockTime(timeEdit_);
        rxDateEdit_->setDate(QDate(now.date.year, now.date.month, now.date.day));
        timeEdit_->setTime(QTime(now.time.hour, now.time.minute));
    }
    RxDateEditChange();
}

void TMainForm::RxDateRangeEditChange() {
    // A recomputation in progress (an error box it shows runs events) owns the navigator.
    if (busy_) return;
    const int year = rxDateRangeEdit_->year();
    const int month = rxDateRangeEdit_->month();
    const int day = rxDateEdit_->date().day();
    const QDate date(year, month, day);
    if (!date.isValid() || date < rxDateEdit_->minimumDate() || date > rxDateEdit_->maximumDate()) {
        showError(QStringLiteral("Неверная дата: год %1, месяц %2, день %3").arg(year).arg(month).arg(day));
        return;
    }
    rxDateEdit_->setDate(date); // recomputes
    ButtonBuildClick();
}

// ---------------------------------------------------------------------------------------------
// Zoom and geometry

void TMainForm::applyZoomToViews(double factor) {
    mainRichMemo_->setZoomFactor(factor);
    const double stored = mainRichMemo_->zoomFactor();
    richMemoCopy_->setZoomFactor(stored);
    richMemoEmptyGrid_->setZoomFactor(stored);
}

int TMainForm::windowWidthFor(double factor) const {
    // Never narrower than the control panel, whose controls and status texts would be cut.
    return std::max(controlPanel_->width(), roundHalfEven(Scaled(kDesignWidth) * factor));
}

int TMainForm::windowHeightFor(double factor) const {
    const int b = splitter1_->minimumHeight() + Scaled(kBottomPanelHeight) + statusBar()->minimumHeight();
    // The navigator's row and the formations line add to the window, not taken from the chart.
    const int navigatorRow = bottomPanel_->minimumHeight() - Scaled(kBottomPanelHeight);
    return roundHalfEven(b + Scaled(kBottomPanelHeight) + factor * (Scaled(kDesignHeight) - Scaled(kBottomPanelHeight) - b)) +
           navigatorRow + formationsPanel_->minimumHeight() + questionPanel_->minimumHeight();
}

void TMainForm::showDateNavigator(bool visible) {
    // The navigator lies where the solar time and the Yuan are: they move to a row of their own.
    rxDateRangeEdit_->setVisible(visible);
    const int top = Scaled(visible ? kInfoLabelsTopBelowNavigator : kInfoLabelsTop);
    labelInfo_->move(labelInfo_->x(), top);
    labelYuan_->move(labelYuan_->x(), top);
    const int height = Scaled(kBottomPanelHeight + (visible ? kNavigatorRowHeight : 0));
    bottomPanel_->setFixedHeight(height);
    controlPanel_->resize(controlPanel_->width(), height);
    updateZoomLimit();
    FormResize();
}

int TMainForm::maxZoomPercent() const {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) return kZoomMax;
    const QRect available = screen->availableGeometry();
    // The frame the window manager adds is known once the window is shown.
    const QSize frame = isVisible() ? frameGeometry().size() - geometry().size() : QSize(0, 0);
    for (int percent = kZoomMax; percent > kZoomMin; --percent) {
        const double factor = percent / 100.0;
        if (windowWidthFor(factor) + frame.width() <= available.width() &&
            windowHeightFor(factor) + frame.height() <= available.height())
            return percent;
    }
    return kZoomMin;
}

void TMainForm::updateZoomLimit() {
    if (fitToWindow_) return; // the window's size gives the zoom, whatever the screen
    // A larger value in the field (typed, or restored from the last run) comes down to the limit; a
    // stored zoom the screen could not hold is still the user's, and returns where it fits again.
    inZoomLimit_ = true;
    zoomRxSpinEdit_->setMaximum(maxZoomPercent());
    const QVariant wanted = zoomRxSpinEdit_->property(kWantedValueProperty);
    if (wanted.isValid() && wanted.toInt() <= zoomRxSpinEdit_->maximum()) {
        zoomRxSpinEdit_->setValue(wanted.toInt());
        zoomRxSpinEdit_->setProperty(kWantedValueProperty, QVariant());
    }
    inZoomLimit_ = false;
}

void TMainForm::takeTypedZoom() {
    // After a pause in typing: a complete value within the field's range is taken; a transient one
    // (below the minimum, "1" on the way to "120") waits for more digits, Enter or focus out.
    QString text = zoomRxSpinEdit_->text();
    text.remove(QLatin1Char('%'));
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    if (ok && value >= zoomRxSpinEdit_->minimum() && value <= zoomRxSpinEdit_->maximum())
        zoomRxSpinEdit_->interpretText();
}

void TMainForm::ZoomRxSpinEditChange() {
    if (fitToWindow_) return;
    applyZoomToViews(zoomPercentFromText(zoomRxSpinEdit_->text()) / 100.0);
    const int width = windowWidthFor(mainRichMemo_->zoomFactor());
    if (width == this->width()) FormResize(); // no resize event will come; the height may still change
    else resize(width, height());
}

void TMainForm::ResetZoomButtonClick() {
    fitZoomButton_->setChecked(false);
    zoomRxSpinEdit_->setValue(100);
}

double TMainForm::fittingZoom() const {
    // The zoom at which the window's width and height hold the chart, from the size rules above:
    // the width is proportional to the zoom, the height is fixed parts plus a proportional part.
    const double byWidth = width() / static_cast<double>(Scaled(kDesignWidth));
    const double fixed = windowHeightFor(0.0);
    const double perUnit = windowHeightFor(1.0) - fixed;
    const double byHeight = perUnit > 0 ? (height() - fixed) / perUnit : byWidth;
    return std::clamp(std::min(byWidth, byHeight), kZoomMin / 100.0, kZoomMax / 100.0);
}

void TMainForm::setFitToWindow(bool fit) {
    fitToWindow_ = fit;
    zoomRxSpinEdit_->setEnabled(!fit);
    if (fit) {
        // The height is the user's (or the window manager's, maximised) from here on.
        {
            const QSignalBlocker block(zoomRxSpinEdit_);
            zoomRxSpinEdit_->setMaximum(kZoomMax);
        }
        setMinimumHeight(windowHeightFor(kZoomMin / 100.0));
        setMaximumHeight(QWIDGETSIZE_MAX);
        FormResize();
    } else {
        updateZoomLimit();
        ZoomRxSpinEditChange();
    }
}

void TMainForm::MainRichMemoDblClick() {
    ResetZoomButtonClick();
    // The double click selected a word: the chart is not left with a selection band on it.
    QTextCursor cursor = mainRichMemo_->textCursor();
    cursor.clearSelection();
    mainRichMemo_->setTextCursor(cursor);
    recentre();
}

void TMainForm::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    FormResize();
}

void TMainForm::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // Now the window's frame is known: the zoom limit and the placement take it into account.
    updateZoomLimit();
    if (!fitToWindow_) recentre();
}

void TMainForm::moveEvent(QMoveEvent* event) {
    QMainWindow::moveEvent(event);
    // The window manager's frame becomes known only after the window is shown: centre again with
    // it (and bound the zoom by it), so that the first placement is the one a double click gives.
    if (isVisible() && !fitToWindow_ && frameGeometry().size() - size() != placedFrame_) {
        updateZoomLimit();
        recentre();
    }
}

void TMainForm::FormResize() {
    if (inGeometryRule_) return;
    inGeometryRule_ = true;
    controlPanel_->move((width() - controlPanel_->width()) / 2, 0);
    layoutStatusPanels();
    if (fitToWindow_) {
        // The chart follows the window; the window stays where the user put it.
        applyZoomToViews(fittingZoom());
        const QSignalBlocker block(zoomRxSpinEdit_);
        zoomRxSpinEdit_->setValue(static_cast<int>(std::lround(mainRichMemo_->zoomFactor() * 100)));
    } else {
        setFixedHeight(windowHeightFor(mainRichMemo_->zoomFactor())); // the user can drag the width, not the height
        recentre();
    }
    inGeometryRule_ = false;
}

void TMainForm::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    // Maximised, the chart grows with the window.
    if (event->type() == QEvent::WindowStateChange && isMaximized() && !fitToWindow_) fitZoomButton_->setChecked(true);
}

// Centred on the primary monitor, at start and after every resize the same way as after a double
// click on the chart: top from the monitor's height, left from the work area's width. The window's
// frame is kept within the work area.
void TMainForm::recentre() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) return;
    const QRect available = screen->availableGeometry();
    const QRect monitor = screen->geometry();
    const QSize frame = frameGeometry().size();
    placedFrame_ = frame - size();
    int left = available.x() + (available.width() - frame.width()) / 2;
    int top = monitor.y() + (monitor.height() - frame.height()) / 2;
    left = std::max(available.left(), std::min(left, available.x() + available.width() - frame.width()));
    top = std::max(available.top(), std::min(top, available.y() + available.height() - frame.height()));
    move(left, top);
}

// ---------------------------------------------------------------------------------------------
// Menu, closing, clipboard

void TMainForm::MenuItemExitClick() {
    exitRequested_ = true;
    close();
}

void TMainForm::MenuItemOptionsClick() {
    if (!options_) return;
    options_->show();
    options_->raise();
    options_->activateWindow();
}

void TMainForm::setReferenceWindows(ReferenceWindows windows) { referenceWindows_ = std::move(windows); }

void TMainForm::MenuItemChaiBuTableClick() {
    if (!referenceWindows_.info) return;
    TInfoForm* info = referenceWindows_.info();
    info->show();
    info->raise();
    info->activateWindow();
}

void TMainForm::MenuItemStartClick() {
    if (referenceWindows_.start) referenceWindows_.start()->showWithDialogFrame();
}

void TMainForm::MenuItemAboutClick() {
    if (referenceWindows_.about) referenceWindows_.about()->exec();
}

void TMainForm::closeEvent(QCloseEvent* event) {
    if (!exitRequested_ && options_ && options_->askOnClose()) {
        const QMessageBox::StandardButton answer = askYesNo(QString::fromUtf8(kCloseQuestion));
        if (answer == QMessageBox::No) {
            event->ignore();
            return;
        }
    }
    exitRequested_ = false;
    event->accept();
}

void TMainForm::keyPressEvent(QKeyEvent* event) {
    // Enter that no control took (a chooser, the chart, the zoom field) builds an outdated chart,
    // as the mark over it says.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && chartOutdated_) {
        ButtonBuildClick();
        event->accept();
        return;
    }
    QMainWindow::keyPressEvent(event);
}

bool TMainForm::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonDblClick && watched == zoomRxSpinEdit_->findChild<QLineEdit*>())
        ResetZoomButtonClick(); // ZoomRxSpinEditDblClick
    if (event->type() == QEvent::MouseButtonDblClick && watched == controlPanel_) ControlPanelDblClick();
    return QMainWindow::eventFilter(watched, event);
}

void TMainForm::setInterpretationWindow(std::function<TInterpritationForm*()> window) {
    interpretation_ = std::move(window);
    controlPanel_->installEventFilter(this);
    // "Дополнительно" › "Толкования сочетаний", right after "Припасть к источнику мудрости" (or first).
    auto* extra = qobject_cast<QMenu*>(findChild<QAction*>(QStringLiteral("MenuItemOptions"))->parent());
    const QList<QAction*> items = extra->actions();
    const qsizetype wisdom = items.indexOf(findChild<QAction*>(QStringLiteral("MenuItemChaiBuTable")));
    auto* interpretation = new QAction(QStringLiteral("&Толкования сочетаний"), extra);
    interpretation->setObjectName(QStringLiteral("MenuItemInterpritation"));
    interpretation->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_T));
    connect(interpretation, &QAction::triggered, this, &TMainForm::MenuItemInterpritationClick);
    extra->insertAction(items.value(wisdom + 1), interpretation); // none: at the end
}

void TMainForm::MenuItemInterpritationClick() {
    if (interpretation_) interpretation_()->showAndGenerate();
}

void TMainForm::ControlPanelDblClick() { MenuItemInterpritationClick(); }

void TMainForm::clipboardChanged() {
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    if (!data || !data->hasText()) return;
    if (data->text() != richMemoEmptyGrid_->toPlainText()) return;
    mainRichMemo_->show();
    chartReplaced();
    mainRichMemo_->setReadOnly(false); // the view takes the template, though not the user's typing
    mainRichMemo_->paste();
    mainRichMemo_->setReadOnly(true);
    mainRichMemo_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
}
