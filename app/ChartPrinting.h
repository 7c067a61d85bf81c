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
class ChartFiles;
class ChartHost;

class ChartPrinting : public QObject {
    Q_OBJECT
public:
    // The PDF files are named through the chart files' save dialog.
    ChartPrinting(ChartHost* host, ChartFiles* files);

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

    ChartHost* host_;
    ChartFiles* files_;
};
