// What the chart files and printing ask of the window that shows the chart: its views, the moment
// and choices the chart is for, the day's charts, the caption of the chart shown, and where a
// refusal is said. The main window is the host; the files never reach its other controls.
#pragma once

#include <QDate>
#include <QString>
#include <QTime>

#include <optional>

#include "formations/chart_caption.h"
#include "session/chart_session.h"

class ChartView;
class QWidget;

class ChartHost {
public:
    virtual ~ChartHost() = default;

    // The window the files belong to: the dialogs' parent, the picture's width, height and font.
    virtual QWidget* hostWindow() = 0;
    virtual ChartView* chartView() const = 0;   // the chart shown
    virtual ChartView* stagingView() const = 0; // the hidden view a loaded text is kept in
    virtual QDate chartDate() const = 0;
    virtual QTime chartTime() const = 0;
    virtual int chartFamilyItem() const = 0;
    virtual std::optional<zorkan::SessionSettings> chartSettings() const = 0;
    // The caption of the chart shown; none when no chart built for the present inputs is shown (the
    // empty grid, a loaded file, a chart outdated by a change of the inputs).
    virtual std::optional<zorkan::formations::CaptionInput> shownChartCaption() const = 0;
    // The twelve charts of the chosen date, computed by the session without moving the window.
    virtual zorkan::DayChartsResult dayCharts() = 0;
    // A loaded chart replaced the one built: no formations, no Ju or pillar chosen for it.
    virtual void chartLoaded(bool keepChoosers) = 0;
    virtual void showFileError(const QString& message) = 0;
};

inline std::optional<zorkan::formations::CaptionInput> shownChartCaption(const ChartHost& host) {
    return host.shownChartCaption();
}
