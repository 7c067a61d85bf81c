// The main window: the chart area with its three views, the control panel with the date and time
// navigation and the choosers, the status bar and the menu. It owns the calendar state, runs the
// recomputation and the chart build through the cores, and publishes their results into its controls.
#pragma once

#include <QDateTime>
#include <QMainWindow>
#include <QMessageBox>

#include <functional>

#include "app/ChartHost.h"
#include "calendar/calendar_state.h"
#include "session/chart_session.h"
#include "session/settings.h"

class ChartFiles;
class ChartPrinting;
class FormationsPanel;
class QuestionPanel;
class GoalSearchWindow;
class SearchWindow;
class ChartView;
class TInterpritationForm;
class DateEdit;
class TimeEdit;
class MonthYearNavigator;
class QAction;
class QComboBox;
class QFrame;
class QLabel;
class QPushButton;
class QSpinBox;
class QTimer;
class QToolButton;
class TAboutForm;
class TInfoForm;
class TOptionsForm;
class TStartForm;
class UpDownArrows;

namespace zorkan {
class TzDatabase;
}

// Texts of the close question and of the refusal of a second start.
extern const char* const kCloseQuestion;
extern const char* const kAlreadyRunningMessage;
// Shown over a chart that no longer matches the moment, family or settings the controls hold.
extern const char* const kOutdatedChartMessage;
// A wall-clock time the zone skips: %1 the date, %2 the time, %3 the zone.
extern const char* const kSkippedTimeMessage;
// Status panel 0 when a build is asked for a moment the recomputation refused.
extern const char* const kMomentRefusedStatus;

// The family and destiny choosers' items, whose texts name the chosen items in "calc.conf".
const zorkan::ChooserTexts& mainChooserTexts();

// The zoom field's text as a whole percentage ("%" signs removed); 100 when it is not a number.
int zoomPercentFromText(QString text);
// Rounds to the nearest whole number, halves to even (the window's width and height rules).
int roundHalfEven(double value);

class TMainForm : public QMainWindow, public ChartHost {
    Q_OBJECT
public:
    // Creates the window and its controls and runs FormCreate: the clipboard watch, the staging
    // view hidden, and the "now" rule, which recomputes without correction and builds nothing.
    explicit TMainForm(const zorkan::TzDatabase& tz, QWidget* parent = nullptr,
                       std::function<QDateTime()> clock = {});
    ~TMainForm() override;

    const zorkan::CalendarState& calendarState() const { return session_.state(); }
    // While a recomputation publishes into the controls the navigator ignores its own update.
    void setRecomputing(bool busy) { busy_ = busy; }

    // From start-up step 6 on the recomputation applies the settings and "now" builds.
    void setOptionsForm(TOptionsForm* options);
    TOptionsForm* optionsForm() const { return options_; }
    // The About window, the reference viewer and the splash, which the menu shows: each is made by
    // the program the first time it is asked for.
    struct ReferenceWindows {
        std::function<TAboutForm*()> about;
        std::function<TInfoForm*()> info;
        std::function<TStartForm*()> start;
    };
    void setReferenceWindows(ReferenceWindows windows);

    // Section "Main" of the settings: the placement, the family and destiny items (selected silently)
    // and the zoom (as far as the screen allows, the wanted one kept), each only when the file held it.
    void restoreSettings(const zorkan::LoadedSettings& loaded);
    // The window's part of the settings value: placement, family, destiny year, zoom.
    void keepSettings(zorkan::Settings& value) const;

    // True until the first chart has been built by the splash, or cleared at start-up.
    bool firstBuildPending() const { return firstBuildPending_; }
    void setFirstBuildPending(bool pending) { firstBuildPending_ = pending; }

    QString statusPanelText(int panel) const;
    void setStatusPanelText(int panel, const QString& text);

    // Dialogs go through these so that tests can answer them.
    std::function<void(const QString&)> showError;
    std::function<QMessageBox::StandardButton(const QString&)> askYesNo;
    // The computer's clock, read by the "now" rule.
    std::function<QDateTime()> clock;

    ChartView* mainRichMemo() const { return mainRichMemo_; }
    ChartView* richMemoCopy() const { return richMemoCopy_; }
    ChartView* richMemoEmptyGrid() const { return richMemoEmptyGrid_; }
    DateEdit* dateEdit() const { return rxDateEdit_; }
    TimeEdit* timeEdit() const { return timeEdit_; }
    UpDownArrows* timeUpDown() const { return timeUpDown_; }
    MonthYearNavigator* navigator() const { return rxDateRangeEdit_; }
    QComboBox* juChooser() const { return comboBoxJu_; }
    QComboBox* pillarChooser() const { return comboBoxTzyaTzy_; }
    QComboBox* familyChooser() const { return typeComboBox_; }
    QComboBox* destinyChooser() const { return yueMinComboBox_; }
    QSpinBox* zoomField() const { return zoomRxSpinEdit_; }
    QLabel* labelInfo() const { return labelInfo_; }
    QLabel* labelYuan() const { return labelYuan_; }
    QWidget* controlPanel() const { return controlPanel_; }
    // The interpretation window, opened by its menu item and by a double click on the control panel;
    // `window` makes it the first time.
    void setInterpretationWindow(std::function<TInterpritationForm*()> window);
    QStatusBar* chartStatusBar() const;
    // Shown while the date lies outside the well-founded years and the settings ask for the warning.
    QLabel* rangeWarningPanel() const { return statusRange_; }
    QLabel* lunarDatePanel() const { return statusLunarDate_; }
    // The largest zoom (percent) at which the window still fits the available screen area.
    int maxZoomPercent() const;
    ChartFiles* chartFiles() const { return chartFiles_; }
    ChartPrinting* chartPrinting() const { return chartPrinting_; }
    // The formations of the chart shown, under the chart.
    FormationsPanel* formationsPanel() const { return formationsPanel_; }
    // The question the chart is read for, its use palaces and the destiny palace, under the formations.
    QuestionPanel* questionPanel() const { return questionPanel_; }
    // The search window's «По цели» mode, created on first use, with the question of the panel.
    GoalSearchWindow* goalSearchWindow();
    // The chart view now holds something no build made (a loaded file, a pasted template): the
    // formations line has nothing to name.
    void chartReplaced();
    // The search window, created at its first use.
    SearchWindow* searchWindow();
    const zorkan::TzDatabase& tz() const { return session_.tz(); }
    // Sets the date and time (silently), recomputes and builds: the chart of that moment.
    void showMoment(const QDate& date, const QTime& time);
    // True while the chart shown is not the one a build would give for the controls as they stand
    // (after a change of moment, family, Ju or settings without a build); the chart is then dimmed
    // under a banner with kOutdatedChartMessage.
    bool chartOutdated() const { return chartOutdated_; }
    QWidget* outdatedMark() const { return outdatedMark_; }

    // The twelve charts of the chosen date with the window's family, settings and destiny year; the
    // window and its moment stay as they are.
    zorkan::DayChartsResult dayCharts() override;

    // What the chart files and printing ask of the window (ChartHost).
    QWidget* hostWindow() override { return this; }
    ChartView* chartView() const override { return mainRichMemo_; }
    ChartView* stagingView() const override { return richMemoCopy_; }
    QDate chartDate() const override;
    QTime chartTime() const override;
    int chartFamilyItem() const override;
    std::optional<zorkan::SessionSettings> chartSettings() const override;
    std::optional<zorkan::formations::CaptionInput> shownChartCaption() const override;
    void chartLoaded(bool keepChoosers) override;
    void showFileError(const QString& message) override { showError(message); }
    // For the interpretation of a daily chart: the window turns to the hour family of the settings'
    // day option, publishes that recomputation and shows that hour's chart.
    void turnToHourFamily();

public slots:
    void RxDateEditChange();           // the recomputation, published into the controls
    void ButtonBuildClick();           // the chart build
    void ComboBoxTzyaTzyChange();      // a picked working pillar: header only
    void TypeComboBoxChange();         // a picked family: recompute, then the pillar's header
    void YueMinComboBoxChange();       // a picked destiny year: header only
    void RxDateEditKeyPress(bool textParses); // Enter in the date editor
    void TimeEditChange();
    void TimeEditEditingDone();
    void TimeUpDownChangingEx(bool up); // the double-hour step, then build
    void ButtonNowClick();
    // The date and time fields to the current instant on the chosen zone's clock, recomputed, no build.
    void setMomentToNow();
    // The month and year navigator, shown when the settings ask for it.
    void showDateNavigator(bool visible);
    void RxDateRangeEditChange();      // the month and year navigator
    void ZoomRxSpinEditChange();       // the zoom rule
    void ResetZoomButtonClick();
    void setFitToWindow(bool fit);     // «по размеру окна»: the zoom follows the window's size
    void MainRichMemoDblClick();
    void MenuItemExitClick();
    void MenuItemOptionsClick();
    void MenuItemChaiBuTableClick();   // the reference viewer
    void MenuItemStartClick();         // the splash again, with a dialog frame
    void MenuItemAboutClick();
    void MenuItemSearchClick();        // the search for the moments of a formation
    void FormResize();                 // the geometry rule

    void MenuItemInterpritationClick(); // show the interpretation window and generate
    void ControlPanelDblClick();        // as MenuItemInterpritationClick

protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void createControls();
    void createMenu();
    void createStatusBar();
    void gatherInputs();
    // Publishes a recomputation; a refused one is said, and the window returns to the moment last
    // accepted.
    void publishRecomputation(const zorkan::RecomputeResult& result);
    QString refusalText(const zorkan::RecomputeResult& result) const;
    void showSessionMoment(); // the date and time editors, silently, to the session's moment
    void publish(const zorkan::CalendarPublication& pub);
    zorkan::ChartChoices choices() const;
    void showBuild(const zorkan::BuildResult& result);
    // After a change of the inputs: builds when the settings ask for it, otherwise marks the chart
    // when it no longer matches them.
    void compareChartWithInputs();
    void setChartOutdated(bool outdated);
    void applyZoomToViews(double factor);
    void recentre();
    double fittingZoom() const;
    void settleTypedTime();
    void clipboardChanged();
    zorkan::ChartFamily family() const;
    void takeTypedZoom();
    void updateZoomLimit();
    void layoutStatusPanels();
    int windowWidthFor(double factor) const;
    int windowHeightFor(double factor) const;

    // The moment, family and settings gathered from the controls, the calendar state and the kept
    // term crossings: every recomputation and build goes through it.
    zorkan::ChartSession session_;
    bool busy_ = false;
    std::function<TInterpritationForm*()> interpretation_;
    TOptionsForm* options_ = nullptr;
    ReferenceWindows referenceWindows_;
    bool firstBuildPending_ = true;
    bool chartBuilt_ = false;    // a chart has been built (the template alone is never marked)
    bool chartOutdated_ = false;
    QWidget* outdatedMark_ = nullptr;
    bool inGeometryRule_ = false;
    bool fitToWindow_ = false;
    bool typingTime_ = false;         // the time field's change comes from the keyboard
    bool skippedTimePending_ = false; // a skipped time typed, refused when the edit is finished
    bool inZoomLimit_ = false; // the zoom field's range is being fitted to the screen
    bool exitRequested_ = false;
    QSize placedFrame_; // what the window manager's frame added to the size at the last centring

    ChartView* mainRichMemo_ = nullptr;
    ChartView* richMemoCopy_ = nullptr;
    ChartView* richMemoEmptyGrid_ = nullptr;
    QWidget* memoPanel_ = nullptr;
    QFrame* splitter1_ = nullptr;
    QWidget* bottomPanel_ = nullptr;
    QWidget* controlPanel_ = nullptr;
    DateEdit* rxDateEdit_ = nullptr;
    TimeEdit* timeEdit_ = nullptr;
    UpDownArrows* timeUpDown_ = nullptr;
    QToolButton* buttonNow_ = nullptr;
    QComboBox* comboBoxJu_ = nullptr;
    QComboBox* comboBoxTzyaTzy_ = nullptr;
    QComboBox* typeComboBox_ = nullptr;
    MonthYearNavigator* rxDateRangeEdit_ = nullptr;
    QPushButton* buttonBuild_ = nullptr;
    QSpinBox* zoomRxSpinEdit_ = nullptr;
    QTimer* zoomPause_ = nullptr;
    QToolButton* resetZoomButton_ = nullptr;
    QToolButton* fitZoomButton_ = nullptr;
    QComboBox* yueMinComboBox_ = nullptr;
    QLabel* infoLabelDate_ = nullptr;
    QLabel* labelInfo_ = nullptr;
    QLabel* labelYuan_ = nullptr;
    QLabel* zoomLabel_ = nullptr;
    QLabel* statusPanels_[3] = {nullptr, nullptr, nullptr};
    // After the three panels: the warning of a date outside the well-founded years (hidden
    // otherwise), and the lunar date of the solar day.
    QLabel* statusRange_ = nullptr;
    QLabel* statusLunarDate_ = nullptr;
    ChartFiles* chartFiles_ = nullptr;
    ChartPrinting* chartPrinting_ = nullptr;
    FormationsPanel* formationsPanel_ = nullptr;
    QuestionPanel* questionPanel_ = nullptr;
    GoalSearchWindow* goalSearchWindow_ = nullptr;
    SearchWindow* searchWindow_ = nullptr;
};
