// The settings window: which rings and marks a chart shows, the time zone, the place's longitude
// and the solar-time correction, and the program's options. Other windows read its controls live
// through the accessors below.
#pragma once

#include <array>
#include <memory>

#include <QDateTime>
#include <QDialog>
#include <QString>

#include <functional>
#include <optional>

#include "calendar/solar_time.h"
#include "chart/ring_options.h"
#include "app/SettingsStore.h"
#include "session/chart_session.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSettings;
class QTabWidget;
class PlaceField;
class RadioGroup;
class ZoneSource;

namespace zorkan {
class TzDatabase;
}

class TOptionsForm : public QDialog {
    Q_OBJECT
public:
    // Creates every control with its design value and fills the zone list; signals are not emitted
    // here. Connect the signals, then call readSettings() (start-up restores and applies).
    // The zone list is filled when the window is shown.
    explicit TOptionsForm(ZoneSource& zones, QWidget* parent = nullptr);
    // With a database read already.
    explicit TOptionsForm(const zorkan::TzDatabase& tz, QWidget* parent = nullptr);
    ~TOptionsForm() override;

    // What the window hands to the chart session: its fields, the zone minutes and correction it
    // has applied, the term clock and the rings.
    zorkan::SessionSettings sessionSettings() const;
    zorkan::SolarTimeSettings solarTimeSettings() const; // read live from the controls
    // The moment of the main window's calendar, at which the total correction is shown.
    void setChartMoment(zorkan::UtcInstant utc);
    zorkan::RingOptions ringOptions() const;             // read live from the check boxes
    bool showSplashAtStart() const;        // StartAnimationCheckBox
    bool askOnClose() const;               // AskCloseCheckBox
    bool showDateNavigator() const;        // DateNavigatorCheckBox
    bool warnDateOutOfRange() const;       // DataCheckCheckBox (shown and kept, read by nobody yet)
    int dayChartDoorsFamily() const;       // RadioGroupDayOption item: 0 拆补法, 1 阴盘法, 2 置闰法, 3 茅山法
    bool hourChartsInDayInterpretation() const; // CheckBoxHouerInDayInterp
    zorkan::TermClock termClock() const;   // CheckBoxExactTerms: the Sun of the terms in TT
    bool trueSolarTime() const;            // CheckBoxTrueSolarTime: the equation of time added
    bool buildAtOnce() const;              // CheckBoxBuildAtOnce: every change of the inputs builds
    QString correctionStatusText() const;  // "Поправка: " + sign and magnitude of the correction in force
    // The settings texts that cannot be read (longitude, zone minutes, a manual correction), named for
    // status panel 0; none when every one reads. Such a text is also marked in its field.
    std::optional<QString> inputProblem() const;

    // Section "circle" of the configuration. readSettings first publishes the window's creation
    // effects (status panel 0, navigator visibility), then restores every key present in the order of
    // the persisted list, running the change handlers as a user's change would (the zone name does not
    // run the zone rule), and ends with ButtonOkClick.
    void readSettings(QSettings& settings);
    // First start: the computer's zone and the longitude of its principal place, applied as
    // "Закрыть" applies. Returns what was assumed, to tell the user; none (and nothing changes) for a
    // zone the database does not know or one without a place.
    std::optional<QString> takeComputerZone(const QString& zone, const std::optional<zorkan::ZoneLongitude>& longitude);
    void writeSettings(QSettings& settings) const;

    // The computer's clock; tests replace it. Its date and time are the local wall clock and its
    // offset from UTC is the computer's current offset (daylight time included).
    using Clock = std::function<QDateTime()>;
    void setClock(Clock clock);

    // Escape and the title bar's close button apply the settings as "Закрыть" does, so that what the
    // status bar shows is always what the computation uses.
    void reject() override;

public slots:
    // Takes the correction fields into the solar correction, writes status panel 0, asks for a
    // recomputation and hides the window. A correction text that is not a time changes neither.
    void ButtonOkClick();
    void ButtonLocalClick();

signals:
    void recomputeRequested();
    void statusPanel0Changed(const QString& text);
    void dateNavigatorVisibilityChanged(bool visible);
    void buildAtOnceChanged();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildRingsPage(QWidget* page);
    void buildTimePage(QWidget* page);
    void buildExtraPage(QWidget* page);
    void fillZoneList();
    // A place chosen in «Место»: its zone and longitude into their fields, as if typed there.
    void applyPlace(const QString& zone, const QString& longitudeSign, const QString& longitudeText);
    void ComboBoxTZChange();
    void MaskEditDolgChange();
    void CheckBoxManualTimeChange();
    void CheckBoxExactTermsClick();
    void CheckBoxTrueSolarTimeClick();
    void updateTotalCorrection();
    void EditSunTimeDeltaSignChange();
    void setZoneMinutesFromZone(const QString& zone);
    void markUnreadableFields();

    void build();

    std::unique_ptr<ZoneSource> ownZones_; // when made from a database read already
    ZoneSource* zones_;
    double appliedZoneMinutes_ = 0.0;  // UTC minus local, as the zone rule or the field last gave it
    zorkan::SignedSpan appliedCorrection_; // the solar correction in force
    zorkan::UtcInstant chartMoment_{0.0};  // the main window's moment, for the total correction
    Clock clock_;
    bool sized_ = false; // the pages join the tabs and the window's size is set when first shown
    std::array<QWidget*, 3> pageWidgets_{}; // "Кольца", "Время и место", "Дополнительно"

    QTabWidget* pages_ = nullptr;
    QPushButton* buttonOk_ = nullptr;
    // Tab "Кольца"
    QCheckBox* exactTerms_ = nullptr;
    QCheckBox* diPyanSteams_ = nullptr;
    QCheckBox* tyanPyanSteams_ = nullptr;
    QCheckBox* stars_ = nullptr;
    QCheckBox* tyanShen_ = nullptr;
    QCheckBox* baMen_ = nullptr;
    QCheckBox* diShen_ = nullptr;
    QCheckBox* outerSteams_ = nullptr;
    QCheckBox* outerSteamsTarvStyle_ = nullptr;
    QCheckBox* outerSteamsAndBranches_ = nullptr;
    QCheckBox* deSiShu_ = nullptr;
    // Tab "Время и место"
    PlaceField* placeField_ = nullptr;
    QComboBox* comboBoxTZ_ = nullptr;
    QPushButton* buttonLocal_ = nullptr;
    QLineEdit* maskEditTZ_ = nullptr;
    QLineEdit* maskEditDolgSign_ = nullptr;
    QLineEdit* maskEditDolg_ = nullptr;
    QLineEdit* editSunTimeDeltaSign_ = nullptr;
    QLineEdit* maskEditSunTimeDelta_ = nullptr;
    QCheckBox* checkBoxManualTime_ = nullptr;
    QCheckBox* trueSolarTime_ = nullptr;
    QLabel* totalCorrection_ = nullptr; // the correction with the equation of time, when it is on
    // Tab "Дополнительно"
    QCheckBox* flyStars_ = nullptr;
    QCheckBox* useDun_ = nullptr;
    QCheckBox* startAnimation_ = nullptr;
    QCheckBox* askClose_ = nullptr;
    QCheckBox* dataCheck_ = nullptr;
    QCheckBox* markMenAndStar_ = nullptr;
    QCheckBox* dateNavigator_ = nullptr;
    RadioGroup* dayOption_ = nullptr;
    QCheckBox* hourInDayInterp_ = nullptr;
    QCheckBox* buildAtOnce_ = nullptr;
};
