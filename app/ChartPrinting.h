// Printing and PDF of the main window's chart (with its caption) and of the twelve charts of a
// day: "Файл" › "Печать…" (Ctrl+P, through the print preview), "Печать раскладов дня…" and
// "Сохранить как PDF" › "Расклад" / "Все часовые расклады дня". The caption's facts come from what
// the window already computed: the calendar state, the choosers, the settings and the formations
// line.
#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <optional>

#include "document/styled_text.h"
#include "formations/chart_caption.h"

class QMenu;
class QWidget;
class TMainForm;

// The caption of the chart the main window shows; none when no chart built for its present inputs
// is shown (the empty grid, a loaded file, a chart outdated by a change of the inputs).
std::optional<zorkan::formations::CaptionInput> shownChartCaption(const TMainForm& form);

class ChartPrinting : public QObject {
    Q_OBJECT
public:
    explicit ChartPrinting(TMainForm* form);

    // Adds the printing and PDF commands to the menu.
    void addMenuItems(QMenu* fileMenu);

    // The print preview goes through this, so that tests need no printer: the text and its title.
    std::function<void(const zorkan::document::StyledText&, const QString& title)> preview;

    // The chart shown under its caption; the twelve charts of the chosen date, each under its
    // caption (none when the zone skips one of their times: the refusal is shown).
    zorkan::document::StyledText chartDocument() const;
    std::optional<zorkan::document::StyledText> dayDocument() const;

public slots:
    void MenuItemPrintClick();
    void MenuItemPrintDayClick();
    void MenuItemSavePdfClick();
    void MenuItemSaveDayPdfClick();

private:
    void savePdf(const zorkan::document::StyledText& text, const QString& title, const QString& proposedName);

    TMainForm* form_;
};
