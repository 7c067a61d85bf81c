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
#include "session/settings.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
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

    // Every setting applies when the window closes («Закрыть», Escape, the title bar's cross): until
    // then the program works with the settings applied last.
    // What the window hands to the chart session, as applied: the solar-time fields, the zone
    // minutes and the correction, the term clock and the rings.
    zorkan::SessionSettings sessionSettings() const { return applied_.session; }
    zorkan::SolarTimeSettings solarTimeSettings() const; // read live from the controls
    // What closing the window would apply now.
    zorkan::SessionSettings pendingSettings() const { return liveSettings(); }
    // The moment of the main window's calendar, at which the total correction is shown.
    void setChartMoment(zorkan::UtcInstant utc);
    zorkan::RingOptions ringOptions() const;             // read live from the check boxes
    bool showSplashAtStart() const;        // StartAnimationCheckBox
    bool askOnClose() const;               // AskCloseCheckBox
    bool showDateNavigator() const;        // DateNavigatorCheckBox
    // As applied:
    bool warnDateOutOfRange() const { return applied_.program.warnDateOutOfRange; } // DataCheckCheckBox
    int dayChartDoorsFamily() const { return applied_.program.dayOption; } // 0 拆补法, 1 阴盘法, 2 置闰法, 3 茅山法
    bool hourChartsInDayInterpretation() const { return applied_.program.hourChartsInDay; } // CheckBoxHouerInDayInterp
    zorkan::TermClock termClock() const { return applied_.session.termClock; } // CheckBoxExactTerms: TT
    bool trueSolarTime() const { return applied_.session.solarTime.trueSolarTime; } // the equation of time added
    bool buildAtOnce() const { return applied_.program.buildAtOnce; } // every change of the inputs builds
    // "Поправка: " + sign and magnitude of the correction in force; with true solar time (an
    // equation of time given) the total, followed by its two parts: "Поправка: -00:40:33
    // (-00:29:32 -11:01)", the correction for the longitude and the equation of time.
    // `mean` is the correction the computation used, when known; otherwise the one applied.
    QString correctionStatusText(std::optional<zorkan::SignedSpan> mean = std::nullopt,
                                 std::optional<zorkan::EquationOfTime> equation = std::nullopt) const;
    // The settings texts that cannot be read (longitude, zone minutes, a manual correction), named for
    // status panel 0; none when every one reads. Such a text is also marked in its field.
    std::optional<QString> inputProblem() const;

    // The settings value as the controls hold it now: what closing would apply, with the program's
    // options and what the file keeps of the controls (the texts as typed).
    zorkan::Settings settingsValue() const;
    // The value as the window last applied it (at start-up, or when it was closed).
    const zorkan::Settings& appliedSettings() const { return applied_; }

    // Section "circle" of the configuration. restore first publishes the window's creation effects
    // (status panel 0, navigator visibility), then sets every value the file held, in the order of
    // the persisted list, running the change handlers as a user's change would (the zone name does
    // not run the zone rule), and ends with ButtonOkClick.
    void restore(const zorkan::LoadedSettings& loaded);
    void readSettings(const zorkan::IniText& file);
    // First start: the computer's zone and the longitude of its principal place, applied as
    // "Закрыть" applies. Returns what was assumed, to tell the user; none (and nothing changes) for a
    // zone the database does not know or one without a place.
    std::optional<QString> takeComputerZone(const QString& zone, const std::optional<zorkan::ZoneLongitude>& longitude);
    void writeSettings(zorkan::IniText& file) const;

    // The zone1970.tab text from which a zone's principal place is read; tests replace it.
    std::function<QString()> zoneTable;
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
    // What the controls hold now, with the zone minutes and correction the fields have given.
    zorkan::SessionSettings liveSettings() const;
    // Offers the longitude of the chosen zone's principal place when the fields hold another.
    void offerZoneLongitude();
    void takeOfferedLongitude();
    void keepTypedSign(QLineEdit* field);

    void build();

    std::unique_ptr<ZoneSource> ownZones_; // when made from a database read already
    ZoneSource* zones_;
    double appliedZoneMinutes_ = 0.0;  // UTC minus local, as the zone rule or the field last gave it
    zorkan::SignedSpan appliedCorrection_; // the solar correction in force
    zorkan::UtcInstant chartMoment_{0.0};  // the main window's moment, for the total correction
    // Sets one stored value into its control, as a user's change would.
    void restoreValue(zorkan::SettingKey key, const zorkan::Settings& value);

    zorkan::Settings applied_; // the settings as the window last applied them
    std::optional<QString> zoneTableText_; // read at the first zone change
    std::optional<zorkan::ZoneLongitude> offered_;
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
    QWidget* longitudeOffer_ = nullptr; // the principal place's longitude of a newly chosen zone
    QLabel* longitudeOfferText_ = nullptr;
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
