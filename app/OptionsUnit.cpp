/*
 * Builds the settings window, keeps the edited values in its controls and hands them to the
 * program when the window closes. There are two layers of state: the controls with the last
 * accepted zone minutes and correction, and applied_, the copy taken at closing. A zone name sets
 * the zone minutes; zone minutes and longitude in turn set the correction, unless it is entered by
 * hand. This chain runs through the fields' change signals, so setting a text from code starts it
 * just as typing does. ButtonOkClick ends every route, be it the button, Esc, restored settings or
 * the computer's zone: it refreshes applied_ first and emits its signals afterwards.
 */
#include "app/OptionsUnit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCompleter>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStyle>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

#include "app/PlaceField.h"
#include "app/RadioGroup.h"
#include "app/ZoneSource.h"
#include "gui/PaintedIcons.h"
#include "gui/Scaled.h"
#include "app/SettingsStore.h"
#include "calendar/equation_of_time.h"
#include "calendar/instant.h"
#include "calendar/tzdb.h"
#include "captions/calendar_captions.h"
#include "gui/FieldColours.h"

using namespace zorkan;

namespace {

// Design lengths (120 pixels per inch).
constexpr int kDesignWidth = 368;
constexpr int kDesignHeight = 453;
constexpr int kBottomPanelHeight = 44;
constexpr int kSignFieldWidth = 22;
constexpr int kFieldWidth = 90;
constexpr int kIndent = 20;

const QString kZoneMinutesOutOfRange = QStringLiteral("Не больше 1440 минут в обе стороны: значение не применено");

// The indent is in real pixels, so callers pass it through Scaled() themselves, unlike makeField,
// which takes a design width and scales it. The object name is what the box can be found by from
// outside.
QCheckBox* addCheckBox(QWidget* parent, QBoxLayout* layout, const char* name, const QString& caption, bool checked,
                       int indent = 0) {
    auto* box = new QCheckBox(caption, parent);
    box->setObjectName(name);
    box->setChecked(checked);
    if (indent > 0) {
        auto* row = new QHBoxLayout;
        row->addSpacing(indent);
        row->addWidget(box);
        layout->addLayout(row);
    } else {
        layout->addWidget(box);
    }
    return box;
}

QLineEdit* makeField(QWidget* parent, const char* name, const QString& text, int designWidth) {
    auto* field = new QLineEdit(text, parent);
    field->setObjectName(name);
    field->setFixedWidth(Scaled(designWidth));
    return field;
}

// Decides which key presses a sign field lets through. A digit or letter is printable and no sign,
// so it is refused. Ctrl+C yields a control character, which is not printable, so shortcuts still
// work.
bool isSignKey(const QKeyEvent* key) {
    if (key->key() == Qt::Key_Backspace) return true;
    const QString text = key->text();
    for (const QChar c : text)
        if (c.isPrint() && c != '+' && c != '-' && c != '.') return false;
    return true; // "+", "-", "." and keys that type no character (arrows, Delete)
}

// The computer's wall clock read as a UTC instant.
UtcInstant wallClockAsUtc(const QDateTime& now) {
    // No offset is taken off: 14:30 on the clock becomes 14:30 UTC. The result serves as the
    // moment at which a zone's rule is looked up.
    const QDate d = now.date();
    const QTime t = now.time();
    return UtcInstant(encodeDays(CivilDate{d.year(), d.month(), d.day()},
                                 TimeOfDay{t.hour(), t.minute(), t.second(), t.msec()}));
}

// The checks of the fields' texts, shared by the status text and the fields' colours. An empty zone
// minutes field means 0 by design (a zone name that the database does not know); the correction is
// read only when typed by hand.
bool longitudeUnread(const QString& text) { return !parseFixedNumber(text.toStdString()); }
bool zoneMinutesUnread(const QString& text) { return !text.trimmed().isEmpty() && !parseFixedNumber(text.toStdString()); }
bool correctionUnread(bool manual, const QString& text) { return manual && !parseClockSeconds(text.toStdString()); }

} // namespace

// The zone source is borrowed, so it must outlive the window. The clock is a function and not a
// stored time, so each lookup asks for the moment anew.
TOptionsForm::TOptionsForm(ZoneSource& zones, QWidget* parent)
    : QDialog(parent), zones_(&zones), clock_([] { return QDateTime::currentDateTime(); }) {
    build();
}

// Here the window owns its zone source. Members are initialised in the order of their declaration,
// so ownZones_ has to be declared before zones_, which points at what it holds.
TOptionsForm::TOptionsForm(const TzDatabase& tz, QWidget* parent)
    : QDialog(parent), ownZones_(std::make_unique<ZoneSource>(tz)), zones_(ownZones_.get()),
      clock_([] { return QDateTime::currentDateTime(); }) {
    build();
}

TOptionsForm::~TOptionsForm() = default;

// The order matters: all three pages are built before any handler is connected.
// MaskEditDolgChange, for one, collects the settings through liveSettings, which reads controls
// from more than one page, and a control not yet created would be a bad pointer. The initial texts
// and check marks therefore set nothing off.
void TOptionsForm::build() {
    setObjectName("OptionsForm");
    setProperty(kPositionProperty, "poMainFormCenter");
    setWindowTitle(QStringLiteral("Настройки"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    pages_ = new QTabWidget(this);
    pages_->setObjectName("PageControl");
    pages_->setUsesScrollButtons(false); // every tab stays visible
    layout->addWidget(pages_, 1);

    auto* bottom = new QWidget(this);
    bottom->setObjectName("BottomPanel");
    bottom->setFixedHeight(Scaled(kBottomPanelHeight));
    auto* bottomLayout = new QHBoxLayout(bottom);
    auto* rule = new QLabel(QStringLiteral("Изменения вступают в силу при закрытии окна"), bottom);
    rule->setObjectName("LabelApplyRule");
    QPalette grey = rule->palette();
    grey.setColor(QPalette::WindowText, QColor(0x50, 0x50, 0x50));
    rule->setPalette(grey);
    bottomLayout->addWidget(rule, 1);
    buttonOk_ = new QPushButton(QStringLiteral("Закрыть"), bottom);
    buttonOk_->setObjectName("ButtonOk");
    // Push buttons in a QDialog are auto-default, so Enter pressed in a text field would click
    // one. Here that would apply the settings and close the window in the middle of an entry.
    buttonOk_->setAutoDefault(false);
    buttonOk_->setToolTip(QStringLiteral("Применить настройки и закрыть окно (Esc)"));
    bottomLayout->addWidget(buttonOk_);
    layout->addWidget(bottom);

    // The pages hold the settings from the start; they join the tabs (which lay out and measure
    // them) when the window is first shown.
    for (QWidget*& page : pageWidgets_) {
        // The loop variable is a reference to the pointer, so the new widget lands in pageWidgets_
        // itself. Until a tab takes them over, the pages are plain children of the window and
        // would be drawn over its corner if they were not hidden.
        page = new QWidget(this);
        page->hide();
    }
    buildRingsPage(pageWidgets_[0]);
    buildTimePage(pageWidgets_[1]);
    buildExtraPage(pageWidgets_[2]);

    // Change handlers.
    connect(buttonOk_, &QPushButton::clicked, this, &TOptionsForm::ButtonOkClick);
    connect(buttonLocal_, &QPushButton::clicked, this, &TOptionsForm::ButtonLocalClick);
    connect(comboBoxTZ_, &QComboBox::editTextChanged, this, &TOptionsForm::ComboBoxTZChange);
    connect(comboBoxTZ_, &QComboBox::editTextChanged, this, &TOptionsForm::markUnreadableFields);
    // Choosing the item that is already shown changes no text, so `editTextChanged` stays silent.
    // This signal still arrives, and the zone's minutes replace any that were typed by hand in
    // between.
    connect(comboBoxTZ_, &QComboBox::textActivated, this, &TOptionsForm::ComboBoxTZChange);
    connect(comboBoxTZ_->lineEdit(), &QLineEdit::editingFinished, this, [this] {
        // Completion keeps the letters as typed; a finished name takes the list's spelling.
        const QString text = comboBoxTZ_->currentText();
        // MatchFixedString ignores case, so "europe/moscow" finds "Europe/Moscow" and the field
        // takes that spelling. With no item found the text stays as typed.
        const int item = comboBoxTZ_->findText(text, Qt::MatchFixedString);
        if (item >= 0 && comboBoxTZ_->itemText(item) != text) comboBoxTZ_->setEditText(comboBoxTZ_->itemText(item));
        // Called even when the spelling was already right, in which case no text change has
        // reported the finished name.
        ComboBoxTZChange();
    });
    // The correction depends on these three texts together, so a change in one of them recomputes
    // it from all.
    for (QLineEdit* field : {maskEditDolg_, maskEditTZ_, maskEditDolgSign_})
        connect(field, &QLineEdit::textChanged, this, &TOptionsForm::MaskEditDolgChange);
    connect(checkBoxManualTime_, &QCheckBox::toggled, this, &TOptionsForm::CheckBoxManualTimeChange);
    connect(exactTerms_, &QCheckBox::toggled, this, &TOptionsForm::CheckBoxExactTermsClick);
    connect(trueSolarTime_, &QCheckBox::toggled, this, &TOptionsForm::CheckBoxTrueSolarTimeClick);
    connect(editSunTimeDeltaSign_, &QLineEdit::textChanged, this, &TOptionsForm::EditSunTimeDeltaSignChange);
    connect(maskEditSunTimeDelta_, &QLineEdit::textChanged, this, &TOptionsForm::markUnreadableFields);
    connect(maskEditDolgSign_, &QLineEdit::textEdited, this, [this] { keepTypedSign(maskEditDolgSign_); });
    maskEditDolgSign_->installEventFilter(this);
    editSunTimeDeltaSign_->installEventFilter(this);
    // Only the enabled state follows the parent option. The dependent box keeps its check mark
    // while disabled and shows it again when the option returns.
    connect(outerSteams_, &QCheckBox::toggled, outerSteamsTarvStyle_, &QWidget::setEnabled);
    connect(flyStars_, &QCheckBox::toggled, useDun_, &QWidget::setEnabled);

    // Creation: the zone minutes from the kept zone name (empty at creation). The zone list waits
    // for the first showing, which keeps the whole zone source out of the start-up.
    const QString kept = comboBoxTZ_->currentText();
    // The minutes field has held "0" since it was made, so emptying it is a change of text and
    // runs MaskEditDolgChange, which is connected by now.
    if (!kept.isEmpty() && zones_->exists(kept.toStdString())) setZoneMinutesFromZone(kept);
    else maskEditTZ_->setText(QString());
    // Must precede the next line, because liveSettings copies appliedZoneMinutes_ and does not
    // parse the field itself. A text that gives no number counts as 0.
    appliedZoneMinutes_ = parseFixedNumber(maskEditTZ_->text().toStdString()).value_or(0.0);
    applied_.session = liveSettings();
}

void TOptionsForm::buildRingsPage(QWidget* page) {
    auto* pageLayout = new QVBoxLayout(page);
    auto* group = new QGroupBox(QStringLiteral("Отображаемые кольца лопаня 奇門遁甲"), page);
    group->setObjectName("RingsGroupBox");
    auto* l = new QVBoxLayout(group);
    diPyanSteams_ = addCheckBox(group, l, "DiPyanSteamsCheckBox", QStringLiteral("Земное кольцо стволов"), true);
    tyanPyanSteams_ = addCheckBox(group, l, "TyanPyanSteamsCheckBox", QStringLiteral("Небесное кольцо стволов"), true);
    stars_ = addCheckBox(group, l, "StarsCheckBox", QStringLiteral("Небесное кольцо звезд"), true);
    tyanShen_ = addCheckBox(group, l, "TyanShenCheckBox", QStringLiteral("Небесное кольцо духов"), true);
    baMen_ = addCheckBox(group, l, "BaMenCheckBox", QStringLiteral("Небесное кольцо врат"), true);
    diShen_ = addCheckBox(group, l, "DiShenCheckBox", QStringLiteral("Земное кольцо духов"), false);
    outerSteams_ = addCheckBox(group, l, "OuterSteamsCheckBox", QStringLiteral("Внешнее кольцо стволов"), false);
    outerSteamsTarvStyle_ = addCheckBox(group, l, "OuterSteamsCheckBoxTarvStyle", QStringLiteral("в стиле  Тарвена "),
                                        false, Scaled(kIndent));
    // `toggled` does not fire for a box's starting state, so the disabled state that goes with an
    // unchecked parent box is set here. The same holds for useDun_ on the third page.
    outerSteamsTarvStyle_->setEnabled(false);
    outerSteamsAndBranches_ = addCheckBox(group, l, "OuterSteamsAndBranchesCheckBox",
                                          QStringLiteral("Внешнее кольцо стволов и ветвей"), false);
    deSiShu_ = addCheckBox(group, l, "DeSiShuCheckBox", QStringLiteral("Небесные Врата 天門 и Земные Двери 地户"), false);
    l->addStretch();
    pageLayout->addWidget(group);
}

void TOptionsForm::buildTimePage(QWidget* page) {
    auto* l = new QVBoxLayout(page);

    // «Место»: a city chosen by name sets the zone and the longitude below together.
    auto* placeRow = new QHBoxLayout;
    auto* placeLabel = new QLabel(QStringLiteral("Место"), page);
    placeField_ = new PlaceField(page);
    placeLabel->setBuddy(placeField_->edit());
    placeRow->addWidget(placeLabel, 0, Qt::AlignTop);
    placeRow->addWidget(placeField_, 1);
    l->addLayout(placeRow);
    connect(placeField_, &PlaceField::placeChosen, this, &TOptionsForm::applyPlace);

    auto* zoneRow = new QHBoxLayout;
    comboBoxTZ_ = new QComboBox(page);
    comboBoxTZ_->setObjectName("ComboBoxTZ");
    comboBoxTZ_->setEditable(true);
    // By default an editable combo box adds the typed text to its list on Enter. The list must
    // hold zone names only, since a finished entry is matched against it.
    comboBoxTZ_->setInsertPolicy(QComboBox::NoInsert);
    comboBoxTZ_->setMaxVisibleItems(20);
    // Completes the typed beginning to the first matching name, inline.
    comboBoxTZ_->completer()->setCompletionMode(QCompleter::InlineCompletion);
    comboBoxTZ_->completer()->setCaseSensitivity(Qt::CaseInsensitive);
    comboBoxTZ_->setEditText(QString());
    zoneRow->addWidget(comboBoxTZ_, 1);
    buttonLocal_ = new QPushButton(page);
    buttonLocal_->setObjectName("ButtonLocal");
    buttonLocal_->setAutoDefault(false);
    buttonLocal_->setIcon(computerIcon());
    buttonLocal_->setToolTip(QStringLiteral("Использовать текущую временную зону моего компьютера"));
    zoneRow->addWidget(buttonLocal_);
    l->addLayout(zoneRow);

    // This strip is laid out between the zone and the fields but hidden. offerZoneLongitude shows
    // it when the chosen zone has a principal place whose longitude differs from the one entered.
    longitudeOffer_ = new QWidget(page);
    longitudeOffer_->setObjectName("LongitudeOffer");
    auto* offerRow = new QHBoxLayout(longitudeOffer_);
    offerRow->setContentsMargins(0, 0, 0, 0);
    longitudeOfferText_ = new QLabel(longitudeOffer_);
    longitudeOfferText_->setWordWrap(true);
    offerRow->addWidget(longitudeOfferText_, 1);
    auto* take = new QPushButton(QStringLiteral("Взять"), longitudeOffer_);
    take->setObjectName("ButtonTakeLongitude");
    take->setAutoDefault(false);
    offerRow->addWidget(take);
    connect(take, &QPushButton::clicked, this, &TOptionsForm::takeOfferedLongitude);
    longitudeOffer_->hide();
    l->addWidget(longitudeOffer_);

    auto* grid = new QGridLayout;
    // The zone minutes carry their sign inside the text, as in "-180", so their row has no sign
    // field. Longitude and correction split sign and magnitude over two fields, and both must be
    // set to change the value.
    maskEditTZ_ = makeField(page, "MaskEditTZ", QStringLiteral("0"), kFieldWidth);
    maskEditDolgSign_ = makeField(page, "MaskEditDolgSign", QStringLiteral("+"), kSignFieldWidth);
    maskEditDolg_ = makeField(page, "MaskEditDolg", QStringLiteral("0.0"), kFieldWidth);
    editSunTimeDeltaSign_ = makeField(page, "EditSunTimeDeltaSign", QStringLiteral("+"), kSignFieldWidth);
    maskEditSunTimeDelta_ = makeField(page, "MaskEditSunTimeDelta", QStringLiteral("00:00:00"), kFieldWidth);

    auto* zoneLabel = new QLabel(QStringLiteral("Временная Зона в минутах"), page);
    zoneLabel->setBuddy(maskEditTZ_);
    grid->addWidget(zoneLabel, 0, 0);
    grid->addWidget(maskEditTZ_, 0, 2);

    auto* longitudeLabel = new QLabel(QStringLiteral("Географич. долгота град. мин"), page);
    longitudeLabel->setBuddy(maskEditDolg_);
    grid->addWidget(longitudeLabel, 1, 0);
    grid->addWidget(maskEditDolgSign_, 1, 1);
    grid->addWidget(maskEditDolg_, 1, 2);

    auto* correctionLabel = new QLabel(QStringLiteral("Временная поправка мин. сек."), page);
    correctionLabel->setBuddy(maskEditSunTimeDelta_);
    grid->addWidget(correctionLabel, 2, 0);
    grid->addWidget(editSunTimeDeltaSign_, 2, 1);
    grid->addWidget(maskEditSunTimeDelta_, 2, 2);
    grid->setColumnStretch(0, 1);
    l->addLayout(grid);

    trueSolarTime_ = addCheckBox(page, l, "CheckBoxTrueSolarTime",
                                 QStringLiteral("Истинное солнечное время (уравнение времени)"), false);
    trueSolarTime_->setToolTip(QStringLiteral(
        "Час и смена суток считаются по истинному (видимому) Солнцу: к среднему солнечному времени "
        "прибавляется уравнение времени, от −14 до +16 минут в течение года"));
    totalCorrection_ = new QLabel(page);
    totalCorrection_->setObjectName("LabelTotalCorrection");
    totalCorrection_->setWordWrap(true);
    totalCorrection_->hide();
    l->addWidget(totalCorrection_);

    checkBoxManualTime_ = addCheckBox(page, l, "CheckBoxManualTime", QStringLiteral("Указать временную поправку вручную"),
                                      false);
    // In automatic mode the correction fields are computed: disabled and in the inactive colour.
    for (QLineEdit* field : {editSunTimeDeltaSign_, maskEditSunTimeDelta_}) {
        // The same pair of calls as in CheckBoxManualTimeChange, needed here because that handler
        // runs only once the box is toggled.
        field->setEnabled(false);
        setFieldColor(field, kInactiveCaptionColor);
    }
    exactTerms_ = addCheckBox(page, l, "CheckBoxExactTerms", QStringLiteral("Точные моменты сезонов (с поправкой ΔT)"),
                              false);
    exactTerms_->setToolTip(QStringLiteral(
        "Солнце для сезонов считается в динамическом времени (TT = UTC + ΔT), как в астрономических "
        "календарях: сезоны начинаются примерно на минуту раньше"));
    l->addStretch();
}

void TOptionsForm::buildExtraPage(QWidget* page) {
    auto* l = new QVBoxLayout(page);
    flyStars_ = addCheckBox(page, l, "FlyStarsCheckBox", QStringLiteral("расставить 9 звезд полётом"), false);
    useDun_ = addCheckBox(page, l, "CheckBoxUseDun", QStringLiteral("учитывать направление пробежки"), false,
                          Scaled(kIndent));
    useDun_->setEnabled(false);
    startAnimation_ = addCheckBox(page, l, "StartAnimationCheckBox", QStringLiteral("показывать заставку при запуске"), true);
    askClose_ = addCheckBox(page, l, "AskCloseCheckBox", QStringLiteral("подтверждение при выходе"), false);
    dataCheck_ = addCheckBox(page, l, "DataCheckCheckBox", QStringLiteral("предупреждать о дате вне диапазона"), true);
    markMenAndStar_ = addCheckBox(page, l, "MarkMenAndStarCheckBox", QStringLiteral("отмечать главные звезду и врата"), true);
    dateNavigator_ = addCheckBox(page, l, "DateNavigatorCheckBox", QStringLiteral("показывать навигатор даты"), false);
    dayOption_ = new RadioGroup(QStringLiteral("сочетания врат для дневного расклада  太乙"),
                                {QStringLiteral("с Чай  Бу      拆补法"), QStringLiteral("с ИньПянь   阴盘法"),
                                 QStringLiteral("с Джи Рун    置闰法"), QStringLiteral("с МаоШань  茅山法")},
                                2, page);
    dayOption_->setObjectName("RadioGroupDayOption");
    dayOption_->setItemIndex(0);
    l->addWidget(dayOption_);
    hourInDayInterp_ = addCheckBox(page, l, "CheckBoxHouerInDayInterp",
                                   QStringLiteral("толкования часового расклада в дневном"), false);
    buildAtOnce_ = addCheckBox(page, l, "CheckBoxBuildAtOnce", QStringLiteral("Строить расклад сразу"), false);
    buildAtOnce_->setToolTip(QStringLiteral(
        "Расклад строится при каждой смене даты, времени, семейства, Цзюй или настроек, "
        "без нажатия «Построить расклад»"));
    l->addStretch();
}

// Replaces the list and, as a side effect, the text of the edit field: clear() empties it, and the
// first item added to an empty combo box becomes the current one. The blocker keeps those texts
// from being taken for a choice of zone. The caller has to save the text before the call and put
// it back after.
void TOptionsForm::fillZoneList() {
    QStringList names;
    for (const std::string& name : zones_->names()) names << QString::fromStdString(name);
    std::sort(names.begin(), names.end(),
              [](const QString& a, const QString& b) { return QString::compare(a, b, Qt::CaseInsensitive) < 0; });
    const QSignalBlocker block(comboBoxTZ_);
    comboBoxTZ_->clear();
    comboBoxTZ_->addItems(names);
}

// Takes effect at the next zone lookup or press of the local zone button; minutes already in the
// field are not worked out again.
void TOptionsForm::setClock(Clock clock) { clock_ = std::move(clock); }

SolarTimeSettings TOptionsForm::solarTimeSettings() const {
    // With -180 applied and "1500" typed, the zone minutes text handed on is "-180". Seventeen
    // significant digits are enough for a double to survive the way through text and back
    // unchanged.
    SolarTimeSettings s;
    s.zoneName = comboBoxTZ_->currentText().toStdString();
    // A marked value (beyond a day) is not applied: the zone minutes last applied stand in for it.
    s.zoneMinutesText = zoneMinutesInRange(maskEditTZ_->text())
                            ? maskEditTZ_->text().toStdString()
                            : QString::number(appliedZoneMinutes_, 'g', 17).toStdString();
    s.longitudeText = maskEditDolg_->text().toStdString();
    s.longitudeSignText = maskEditDolgSign_->text().toStdString();
    s.manualCorrection = checkBoxManualTime_->isChecked();
    s.correctionMagnitudeText = maskEditSunTimeDelta_->text().toStdString();
    s.correctionSignText = editSunTimeDeltaSign_->text().toStdString();
    s.trueSolarTime = trueSolarTime_->isChecked();
    return s;
}

// A check mark counts even while its box is disabled, so tarvStyle and useDun can be true with
// outerStems and flyStars false.
RingOptions TOptionsForm::ringOptions() const {
    RingOptions r;
    r.earthStems = diPyanSteams_->isChecked();
    r.heavenStems = tyanPyanSteams_->isChecked();
    r.stars = stars_->isChecked();
    r.heavenDeities = tyanShen_->isChecked();
    r.doors = baMen_->isChecked();
    r.earthDeities = diShen_->isChecked();
    r.outerStems = outerSteams_->isChecked();
    r.tarvStyle = outerSteamsTarvStyle_->isChecked();
    r.outerPillars = outerSteamsAndBranches_->isChecked();
    r.gates = deSiShu_->isChecked();
    r.flyStars = flyStars_->isChecked();
    r.useDun = useDun_->isChecked();
    r.highlight = markMenAndStar_->isChecked();
    return r;
}

bool TOptionsForm::showSplashAtStart() const { return startAnimation_->isChecked(); }
bool TOptionsForm::askOnClose() const { return askClose_->isChecked(); }
bool TOptionsForm::showDateNavigator() const { return dateNavigator_->isChecked(); }


QString TOptionsForm::correctionStatusText(std::optional<SignedSpan> inForce, std::optional<EquationOfTime> equation) const {
    // Without an argument the correction of the last closing is shown, not the one being edited,
    // in keeping with the rule that changes apply when the window closes.
    return QString::fromStdString(zorkan::correctionStatusText(inForce.value_or(applied_.session.correction), equation));
}

// A mixture by design: texts and check marks come from the controls as they stand, but the zone
// offset and the correction are the last accepted numbers. A caller that wants a new correction in
// the result has to store it in appliedCorrection_ first.
SessionSettings TOptionsForm::liveSettings() const {
    SessionSettings settings;
    settings.solarTime = solarTimeSettings();
    settings.zoneOffsetMinutes = appliedZoneMinutes_;
    settings.correction = appliedCorrection_;
    settings.termClock = exactTerms_->isChecked() ? TermClock::DynamicalTime : TermClock::Utc;
    settings.rings = ringOptions();
    settings.placeName = placeField_->placeName().toStdString();
    return settings;
}

// Collects every unreadable field into one message, so a longitude "abc" gives «Не число: долгота
// «abc»» and further fields follow after commas. Zone minutes that are a number but too large are
// not listed here; markUnreadableFields explains those on the field.
std::optional<QString> TOptionsForm::inputProblem() const {
    QStringList unread;
    if (longitudeUnread(maskEditDolg_->text())) unread << QStringLiteral("долгота «%1»").arg(maskEditDolg_->text());
    if (zoneMinutesUnread(maskEditTZ_->text()))
        unread << QStringLiteral("зона в минутах «%1»").arg(maskEditTZ_->text());
    if (correctionUnread(checkBoxManualTime_->isChecked(), maskEditSunTimeDelta_->text()))
        unread << QStringLiteral("поправка «%1»").arg(maskEditSunTimeDelta_->text());
    if (unread.isEmpty()) return std::nullopt;
    return QStringLiteral("Не число: ") + unread.join(QStringLiteral(", "));
}

// The one check of the fields' texts, which decides their colours: a text that cannot be read, or
// zone minutes beyond a day, is marked dark red on pale red (contrast ratio above 7) with the reason
// as its tip; any other field shows its own colour (the inactive caption's while it is computed).
void TOptionsForm::markUnreadableFields() {
    const auto mark = [](QLineEdit* field, const QString& problem) {
        // The field's own colour goes back on first, which removes the mark of an earlier check.
        // Without this a corrected text would stay red.
        setFieldColor(field, fieldColor(field));
        field->setToolTip(problem);
        if (problem.isEmpty()) return;
        QPalette palette = field->palette();
        setUnreadableColours(palette);
        field->setPalette(palette);
    };
    const QString notANumber = QStringLiteral("Не число");
    mark(maskEditDolg_, longitudeUnread(maskEditDolg_->text()) ? notANumber : QString());
    const QString zone = maskEditTZ_->text();
    // The range is tested before readability, so the order of the two conditions decides which
    // reason the tip gives.
    mark(maskEditTZ_, !zoneMinutesInRange(zone)                                                    ? kZoneMinutesOutOfRange
                      : zoneMinutesUnread(zone)                                                ? notANumber
                                                                                             : QString());
    mark(maskEditSunTimeDelta_,
         correctionUnread(checkBoxManualTime_->isChecked(), maskEditSunTimeDelta_->text())
             ? QStringLiteral("Не время: ожидается чч:мм:сс")
             : QString());
    // An empty zone name leaves the zone to the minutes; a name the database does not know is marked.
    const QString name = comboBoxTZ_->currentText().trimmed();
    mark(comboBoxTZ_->lineEdit(), !name.isEmpty() && !zones_->exists(name.toStdString())
                                      ? QStringLiteral("Нет такого часового пояса: выберите его из списка")
                                      : QString());
}

void TOptionsForm::readSettings(const IniText& file) { restore(zorkan::readSettings(file, ChooserTexts{})); }

// Only keys found in the loaded settings touch a control; the others keep their present value. The
// handlers stay connected, so a restored longitude recomputes an automatic correction just as a
// typed one does, and an entry later in the list overrides what an earlier one caused. The closing
// call then applies the result and emits the usual signals.
void TOptionsForm::restore(const LoadedSettings& loaded) {
    emit statusPanel0Changed(correctionStatusText());
    emit dateNavigatorVisibilityChanged(dateNavigator_->isChecked());
    for (const SettingEntry& entry : circleEntries())
        if (loaded.has(entry.key)) restoreValue(entry.key, loaded.value);
    ButtonOkClick();
}

// Sets one control from the field of `value` that belongs to the key. Most controls are set with
// their signals on, so dependent states follow by themselves, and the keys for enabled states and
// colours then set those directly.
void TOptionsForm::restoreValue(SettingKey key, const Settings& value) {
    const SolarTimeSettings& solar = value.session.solarTime;
    const RingOptions& rings = value.session.rings;
    const auto text = [](const std::string& s) { return QString::fromStdString(s); };
    switch (key) {
    case SettingKey::Doors: baMen_->setChecked(rings.doors); break;
    case SettingKey::HourChartsInDay: hourInDayInterp_->setChecked(value.program.hourChartsInDay); break;
    case SettingKey::ManualCorrection: checkBoxManualTime_->setChecked(solar.manualCorrection); break;
    case SettingKey::UseDun: useDun_->setChecked(rings.useDun); break;
    case SettingKey::WarnDateOutOfRange: dataCheck_->setChecked(value.program.warnDateOutOfRange); break;
    case SettingKey::DateNavigator: dateNavigator_->setChecked(value.program.showDateNavigator); break;
    case SettingKey::Gates: deSiShu_->setChecked(rings.gates); break;
    case SettingKey::EarthStems: diPyanSteams_->setChecked(rings.earthStems); break;
    case SettingKey::EarthDeities: diShen_->setChecked(rings.earthDeities); break;
    case SettingKey::CorrectionSignColor: setFieldColor(editSunTimeDeltaSign_, value.controls.correctionSignColor); break;
    case SettingKey::CorrectionSignEnabled: editSunTimeDeltaSign_->setEnabled(value.controls.correctionSignEnabled); break;
    case SettingKey::CorrectionSign: editSunTimeDeltaSign_->setText(text(solar.correctionSignText)); break;
    case SettingKey::FlyStars: flyStars_->setChecked(rings.flyStars); break;
    case SettingKey::Highlight: markMenAndStar_->setChecked(rings.highlight); break;
    case SettingKey::Longitude: maskEditDolg_->setText(text(solar.longitudeText)); break;
    case SettingKey::LongitudeSign: maskEditDolgSign_->setText(text(solar.longitudeSignText)); break;
    case SettingKey::CorrectionColor: setFieldColor(maskEditSunTimeDelta_, value.controls.correctionColor); break;
    case SettingKey::CorrectionEnabled: maskEditSunTimeDelta_->setEnabled(value.controls.correctionEnabled); break;
    case SettingKey::Correction: maskEditSunTimeDelta_->setText(text(solar.correctionMagnitudeText)); break;
    case SettingKey::ZoneMinutes: maskEditTZ_->setText(text(solar.zoneMinutesText)); break;
    case SettingKey::OuterPillars: outerSteamsAndBranches_->setChecked(rings.outerPillars); break;
    case SettingKey::OuterStems: outerSteams_->setChecked(rings.outerStems); break;
    case SettingKey::TarvStyle: outerSteamsTarvStyle_->setChecked(rings.tarvStyle); break;
    case SettingKey::TarvStyleEnabled: outerSteamsTarvStyle_->setEnabled(value.controls.tarvStyleEnabled); break;
    case SettingKey::OptionsPosition: setProperty(kPositionProperty, text(value.controls.optionsPosition)); break;
    case SettingKey::DayOption: dayOption_->setItemIndex(value.program.dayOption); break;
    case SettingKey::Stars: stars_->setChecked(rings.stars); break;
    case SettingKey::ShowSplash: startAnimation_->setChecked(value.program.showSplash); break;
    case SettingKey::HeavenStems: tyanPyanSteams_->setChecked(rings.heavenStems); break;
    case SettingKey::HeavenDeities: tyanShen_->setChecked(rings.heavenDeities); break;
    case SettingKey::ExactTerms: exactTerms_->setChecked(value.session.termClock == TermClock::DynamicalTime); break;
    case SettingKey::TrueSolarTime: trueSolarTime_->setChecked(solar.trueSolarTime); break;
    case SettingKey::BuildAtOnce: buildAtOnce_->setChecked(value.program.buildAtOnce); break;
    case SettingKey::ZoneName: {
        // The name selects its item silently: the restored zone minutes stand.
        const QSignalBlocker block(comboBoxTZ_);
        // Selecting an item replaces the edit text, so the text is written after it. With the list
        // still empty, as before the first showing, or a name not in it, no item is found and the
        // text alone carries the name.
        const int item = comboBoxTZ_->findText(text(solar.zoneName), Qt::MatchExactly);
        if (item >= 0) comboBoxTZ_->setCurrentIndex(item);
        comboBoxTZ_->setEditText(text(solar.zoneName));
        break;
    }
    case SettingKey::Place: placeField_->edit()->setText(text(value.session.placeName)); break;
    case SettingKey::MainPosition:
    case SettingKey::Destiny:
    case SettingKey::Zoom:
    case SettingKey::Family:
        break; // the main window's
    }
}

// Starts from applied_ so that fields this window does not edit pass through unchanged. It differs
// from liveSettings in keeping the raw texts, which lets an entry that was refused be saved and
// shown again as typed.
Settings TOptionsForm::settingsValue() const {
    Settings value = applied_;
    value.session = liveSettings();
    // The texts as typed, a zone minutes text beyond a day too (it is marked, not applied).
    value.session.solarTime.zoneMinutesText = maskEditTZ_->text().toStdString();
    value.session.placeName = placeField_->edit()->text().toStdString();
    value.program.showSplash = startAnimation_->isChecked();
    value.program.warnDateOutOfRange = dataCheck_->isChecked();
    value.program.showDateNavigator = dateNavigator_->isChecked();
    value.program.dayOption = dayOption_->itemIndex();
    value.program.hourChartsInDay = hourInDayInterp_->isChecked();
    value.program.buildAtOnce = buildAtOnce_->isChecked();
    // isEnabled() is also false when a parent is disabled. This attribute tells whether the widget
    // was disabled on its own account, which is the state restoreValue has to bring back.
    const auto enabled = [](const QWidget* w) { return !w->testAttribute(Qt::WA_ForceDisabled); };
    value.controls.correctionSignColor = fieldColor(editSunTimeDeltaSign_);
    value.controls.correctionSignEnabled = enabled(editSunTimeDeltaSign_);
    value.controls.correctionColor = fieldColor(maskEditSunTimeDelta_);
    value.controls.correctionEnabled = enabled(maskEditSunTimeDelta_);
    value.controls.tarvStyleEnabled = enabled(outerSteamsTarvStyle_);
    value.controls.optionsPosition = property(kPositionProperty).toString().toStdString();
    return value;
}

// Returns nothing and leaves every field alone if the zone is empty, unknown or without a
// longitude. Otherwise it fills the fields, applies them as closing the window does, and returns
// the message for the user.
std::optional<QString> TOptionsForm::takeComputerZone(const QString& zone, const std::optional<ZoneLongitude>& longitude) {
    // A zone without a place (UTC, Etc/GMT-3) says nothing of where the computer is.
    if (zone.isEmpty() || !longitude || !zones_->exists(zone.toStdString())) return std::nullopt;
    comboBoxTZ_->setEditText(zone); // the zone rule sets the zone minutes
    // Sign and magnitude are set one after the other, and each change recomputes the correction.
    // The value after the first is passing; the second leaves the one that ButtonOkClick applies.
    maskEditDolgSign_->setText(longitude->sign);
    maskEditDolg_->setText(longitude->text);
    const QString place = QStringLiteral("долгота %1%2 (главный город пояса)").arg(longitude->sign, longitude->text);
    ButtonOkClick();
    return QStringLiteral("Часовой пояс и долгота взяты с этого компьютера: %1, %2.\n\n"
                          "Если вы находитесь в другом месте, укажите свой пояс и долготу: "
                          "«Дополнительно» › «Настройки», вкладка «Время и место». "
                          "От них зависит солнечное время, а с ним и расклад.")
        .arg(zone, place);
}

// Saves the controls as they stand now, including edits that have not been applied by closing the
// window.
void TOptionsForm::writeSettings(IniText& file) const { writeCircleSection(settingsValue(), file); }

// QDialog sends both Esc and the window's close button here, so there is no way to leave the
// window that discards the edits.
void TOptionsForm::reject() { ButtonOkClick(); }

void TOptionsForm::ButtonOkClick() {
    // A correction that cannot be read leaves the last accepted one in force and keeps its status
    // text from being announced; the other settings are applied all the same.
    const bool correctionRead = parseClockSeconds(maskEditSunTimeDelta_->text().toStdString()).has_value();
    // Has to come before applied_ is filled, because liveSettings copies appliedCorrection_ into
    // the session.
    if (correctionRead) appliedCorrection_ = withCorrectionFields(liveSettings()).correction;
    const bool wasBuildAtOnce = applied_.program.buildAtOnce;
    // The edited copy is handed over whole: what the session computes with and the program's options.
    applied_ = settingsValue();
    // settingsValue carries the zone minutes as typed, even beyond a day. Replacing the session
    // with liveSettings puts the last accepted minutes back, so the computation never gets the
    // refused text.
    applied_.session = liveSettings();
    if (correctionRead) emit statusPanel0Changed(correctionStatusText());
    emit dateNavigatorVisibilityChanged(dateNavigator_->isChecked());
    // Emitted once applied_ is complete, so a listener that asks for the settings gets the new
    // ones. The change of the build-at-once option is compared with the value saved before
    // applied_ was overwritten.
    emit recomputeRequested();
    if (applied_.program.buildAtOnce != wasBuildAtOnce) emit buildAtOnceChanged();
    hide();
}

void TOptionsForm::ButtonLocalClick() {
    // The name is cleared first, since an empty name sets no minutes and so cannot contradict the
    // number written next.
    comboBoxTZ_->setEditText(QString());
    // Qt gives seconds, positive east of Greenwich, while this field counts the other way: three
    // hours ahead is 10800 seconds and becomes "-180", five hours behind becomes "300".
    maskEditTZ_->setText(QString::number(-clock_().offsetFromUtc() / 60));
}

// Fills the same three fields as takeComputerZone but does not apply them: the window stays open
// and the user can still correct the values.
void TOptionsForm::applyPlace(const QString& zone, const QString& longitudeSign, const QString& longitudeText) {
    comboBoxTZ_->setEditText(zone); // the zone rule sets the zone minutes
    maskEditDolgSign_->setText(longitudeSign);
    maskEditDolg_->setText(longitudeText);
}

void TOptionsForm::ComboBoxTZChange() {
    const QString zone = comboBoxTZ_->currentText();
    // Runs at each letter typed into the zone field. A half-typed or unknown name leaves the
    // minutes as they are, and only a name the database knows replaces them.
    if (!zone.isEmpty() && zones_->exists(zone.toStdString())) setZoneMinutesFromZone(zone);
    offerZoneLongitude();
}

// Keeps one rule: offered_ holds a value just when the strip is to be shown. It is emptied first
// and filled only for a known zone while the window is visible, so settings restored behind the
// scenes offer nothing.
void TOptionsForm::offerZoneLongitude() {
    offered_.reset();
    const QString zone = comboBoxTZ_->currentText();
    if (isVisible() && !zone.isEmpty() && zones_->exists(zone.toStdString())) {
        // The table is fetched at the first need and kept for later calls. A zoneTable function,
        // if one is set, supplies the text in place of the reader.
        if (!zoneTableText_) zoneTableText_ = zoneTable ? zoneTable() : readZone1970Table();
        offered_ = principalPlaceLongitude(*zoneTableText_, zone);
    }
    // Compared as texts, sign and magnitude apart, so "37.5" and "37.50" count as different and
    // the offer is made.
    const bool differs = offered_ && (offered_->text != maskEditDolg_->text() || offered_->sign != maskEditDolgSign_->text());
    if (!differs) offered_.reset();
    longitudeOffer_->setVisible(offered_.has_value());
    if (offered_)
        longitudeOfferText_->setText(QStringLiteral("Долгота главного города пояса %1: %2%3")
                                         .arg(zone, offered_->sign, offered_->text));
}

void TOptionsForm::takeOfferedLongitude() {
    if (!offered_) return;
    // A copy, because the two setText calls run handlers, and the values must not depend on what
    // happens to offered_ meanwhile.
    const ZoneLongitude longitude = *offered_;
    maskEditDolgSign_->setText(longitude.sign);
    maskEditDolg_->setText(longitude.text);
    longitudeOffer_->hide();
    offered_.reset();
}

// The zone's offset at the current moment: "-" and the minutes when the zone is ahead of UTC,
// "+" and the minutes otherwise ("-180" three hours east, "+300" five hours west, "+0" for UTC).
void TOptionsForm::setZoneMinutesFromZone(const QString& zone) {
    // The moment is the clock's present one, not the chart's, so a zone with summer time gives
    // other minutes in July than in January: "+240" and "+300" for New York. If no text comes
    // back, the field keeps its minutes. A text that differs from the old one goes on to
    // MaskEditDolgChange through the field's signal.
    if (const auto text = zoneMinutesText(zones_->database(), zone.toStdString(), wallClockAsUtc(clock_())))
        maskEditTZ_->setText(QString::fromStdString(*text));
}

void TOptionsForm::MaskEditDolgChange() {
    // Zone minutes beyond a day are marked on the field and not applied.
    markUnreadableFields();
    // Leaves before appliedZoneMinutes_ is touched, so the last accepted minutes and the
    // correction that came from them stay in force until the entry is back in range.
    if (!zoneMinutesInRange(maskEditTZ_->text())) return;
    const CorrectionUpdate update = withAutomaticCorrection(liveSettings());
    // Taken over before the checks below, so the zone minutes count in manual mode too, where the
    // correction does not follow them.
    appliedZoneMinutes_ = update.settings.zoneOffsetMinutes;
    if (const auto problem = inputProblem()) emit statusPanel0Changed(*problem);
    // The message box stops the handler here: the correction fields and appliedCorrection_ keep
    // their former values.
    if (update.error) {
        QMessageBox::critical(this, QGuiApplication::applicationDisplayName(), QString::fromUtf8(kInvalidTimeMessage));
        return;
    }
    if (!update.fieldsChanged) return; // manual mode, or a longitude that is not a number
    appliedCorrection_ = update.settings.correction;
    // These two calls cannot loop back: the correction fields are connected to the marking and to
    // the one-character rule, not to this handler. Number and texts are updated together, so
    // closing the window reads back the same correction.
    maskEditSunTimeDelta_->setText(QString::fromStdString(update.settings.solarTime.correctionMagnitudeText));
    editSunTimeDeltaSign_->setText(QString::fromStdString(update.settings.solarTime.correctionSignText));
    updateTotalCorrection();
}

// Like every setting, the option applies when the window closes.
void TOptionsForm::CheckBoxExactTermsClick() {}

void TOptionsForm::CheckBoxTrueSolarTimeClick() { updateTotalCorrection(); }

// The moment is stored even while the label is hidden, so the label is right as soon as true solar
// time is switched on.
void TOptionsForm::setChartMoment(UtcInstant utc) {
    chartMoment_ = utc;
    updateTotalCorrection();
}

// With true solar time, the correction in force plus the equation of time at the chart's moment:
// what the recomputation adds to the civil time there.
void TOptionsForm::updateTotalCorrection() {
    totalCorrection_->setVisible(trueSolarTime_->isChecked());
    if (!trueSolarTime_->isChecked()) return;
    // Rounded to whole seconds before the sum, so the equation shown and the total shown agree
    // with each other. If no total can be formed, a dash takes its place.
    const EquationOfTime e{std::round(equationOfTime(chartMoment_).seconds)};
    const std::optional<SignedSpan> total = withEquationOfTime(appliedCorrection_, e);
    totalCorrection_->setText(
        QStringLiteral("С уравнением времени %1 (на %2 UTC): поправка %3")
            .arg(QString::fromStdString(equationOfTimeText(e)),
                 QString::fromStdString(formatDateTime(chartMoment_.days)).left(16),
                 total ? QString::fromStdString(total->signText() + total->magnitudeText()) : QStringLiteral("—")));
}

void TOptionsForm::CheckBoxManualTimeChange() {
    const bool manual = checkBoxManualTime_->isChecked();
    // With the box now unchecked, liveSettings reports automatic mode, and this call replaces the
    // typed correction by the computed one. Switching to manual recomputes nothing: the fields
    // open for editing with the last computed value as a starting point.
    if (!manual) MaskEditDolgChange();
    for (QLineEdit* field : {editSunTimeDeltaSign_, maskEditSunTimeDelta_}) {
        field->setEnabled(manual);
        setFieldColor(field, manual ? kDefaultColor : kInactiveCaptionColor);
    }
    // Comes last because setFieldColor in the loop would paint over a mark. In manual mode the
    // correction text is checked, in automatic mode its mark is dropped.
    markUnreadableFields();
}

void TOptionsForm::EditSunTimeDeltaSignChange() { keepTypedSign(editSunTimeDeltaSign_); }

// A sign field holds one character: the one just typed replaces the other, wherever the caret stood.
void TOptionsForm::keepTypedSign(QLineEdit* field) {
    const QString text = field->text();
    // Also ends the recursion: the signal sent below calls this method again for the correction
    // sign, and by then the field holds a single character.
    if (text.size() <= 1) return;
    // The typed character stands just before the caret. Typing "-" after "+" gives "+-" with the
    // caret at 2, so index 1 is kept; typing it in front gives "-+" with the caret at 1, so index
    // 0 is kept. The clamp covers a caret at 0.
    const int typed = std::clamp(field->cursorPosition() - 1, 0, static_cast<int>(text.size()) - 1);
    const QSignalBlocker block(field);
    field->setText(text.mid(typed, 1));
    // The blocker silenced setText, so the signal is sent by hand; for the longitude sign it leads
    // to MaskEditDolgChange, which then reads one character.
    emit field->textChanged(field->text());
}

void TOptionsForm::showEvent(QShowEvent* event) {
    // The design size, grown where this platform's fonts need more room for the captions; measured
    // when first shown, not at start-up, where the window is made only to hold the settings.
    if (!sized_) {
        pages_->addTab(pageWidgets_[0], QStringLiteral("Кольца"));
        pages_->addTab(pageWidgets_[1], QStringLiteral("Время и место"));
        pages_->addTab(pageWidgets_[2], QStringLiteral("Дополнительно"));
        pages_->setCurrentIndex(0);
        // The layout's size hint counts the pages only once they are tabs, so the measuring
        // follows addTab. expandedTo takes the larger width and the larger height independently.
        setFixedSize(QSize(Scaled(kDesignWidth), Scaled(kDesignHeight)).expandedTo(layout()->sizeHint()));
        sized_ = true;
    }
    // The list is filled anew at each showing, which overwrites the edit text, so the zone name is
    // saved and put back. It goes back silently, or it would be taken for a choice and overwrite
    // minutes typed by hand.
    const QString kept = comboBoxTZ_->currentText();
    fillZoneList();
    {
        const QSignalBlocker block(comboBoxTZ_);
        comboBoxTZ_->setEditText(kept);
    }
    // Subtracting the window's own centre turns the owner's centre into a top left corner. An
    // owner of 800 by 600 at (100, 100) has its centre at (499, 399); a window of 368 by 453 has
    // (183, 226), so it moves to (316, 173).
    if (QWidget* owner = parentWidget()) move(owner->frameGeometry().center() - rect().center());
    updateTotalCorrection();
    QDialog::showEvent(event);
}

bool TOptionsForm::eventFilter(QObject* watched, QEvent* event) {
    // Stops an unwanted character before the field sees it, so the present sign is not replaced by
    // a letter. Pasted text does not pass through here as typed characters; keepTypedSign then
    // cuts it down to one.
    if (event->type() == QEvent::KeyPress && (watched == maskEditDolgSign_ || watched == editSunTimeDeltaSign_) &&
        !isSignKey(static_cast<QKeyEvent*>(event)))
        return true; // discarded
    return QDialog::eventFilter(watched, event);
}
