#include "app/ChartPrinting.h"
#include "gui/MenuAction.h"

#include <QAction>
#include <QMenu>

#include "app/ChartDocument.h"
#include "app/ChartFiles.h"
#include "app/ChartHost.h"
#include "document/file_io.h"
#include "gui/Printing.h"
#include "captions/calendar_captions.h"

using namespace zorkan;

namespace {
constexpr int kPdfFilter = 5; // "Документ PDF (*.pdf)" among ChartFiles::saveFilters()

CivilDate civilDate(const QDate& d) { return CivilDate{d.year(), d.month(), d.day()}; }

QString chartTitle(const ChartHost& host) {
    return QStringLiteral("Расклад %1").arg(ChartFiles::proposedFileName(host.chartDate(), host.chartTime()));
}
} // namespace

ChartPrinting::ChartPrinting(ChartHost* host, ChartFiles* files)
    : QObject(host->hostWindow()), host_(host), files_(files) {
    QWidget* window = host->hostWindow();
    preview = [window](const document::StyledText& text, const QString& title) { printWithPreview(text, title, window); };
}

void ChartPrinting::addMenuItems(QMenu* file) {
    const auto add = [this](QMenu* menu, const char* name, const char* caption, QKeySequence shortcut,
                            void (ChartPrinting::*slot)()) { return addMenuAction(menu, name, caption, shortcut, this, slot); };
    if (printingAvailable()) {
        add(file, "MenuItemPrint", "&Печать…", QKeySequence(Qt::CTRL | Qt::Key_P), &ChartPrinting::MenuItemPrintClick);
        add(file, "MenuItemPrintDay", "Печать раскладов &дня…", QKeySequence(), &ChartPrinting::MenuItemPrintDayClick);
    }
    QMenu* pdf = file->addMenu(QStringLiteral("Сохранить как P&DF"));
    pdf->menuAction()->setObjectName(QStringLiteral("MenuItemPdf"));
    add(pdf, "MenuItemSavePdf", "&Расклад", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_P),
        &ChartPrinting::MenuItemSavePdfClick);
    add(pdf, "MenuItemSaveDayPdf", "&Все часовые расклады дня", QKeySequence(), &ChartPrinting::MenuItemSaveDayPdfClick);
}

document::StyledText ChartPrinting::chartDocument() const {
    document::StyledText text;
    if (const auto caption = shownChartCaption(*host_)) text = formations::chartCaption(*caption);
    text.append(styledTextOf(*host_->chartView()));
    return text;
}

std::optional<document::StyledText> ChartPrinting::dayDocument() const {
    const DayChartsResult day = host_->dayCharts();
    if (day.error) {
        host_->showFileError(QString::fromStdString(windowRefusalText(day.rangeRefusal, day.error)));
        return std::nullopt;
    }
    return formations::captionedDayCharts(day, civilDate(host_->chartDate()), host_->chartSettings(),
                                          host_->chartFamilyItem());
}

void ChartPrinting::MenuItemPrintClick() { preview(chartDocument(), chartTitle(*host_)); }

void ChartPrinting::MenuItemPrintDayClick() {
    if (const auto day = dayDocument())
        preview(*day, QStringLiteral("Расклады дня %1").arg(ChartFiles::proposedFileName(host_->chartDate(), {})));
}

void ChartPrinting::MenuItemSavePdfClick() {
    savePdf(chartDocument(), chartTitle(*host_),
            ChartFiles::proposedFileName(host_->chartDate(), host_->chartTime()));
}

void ChartPrinting::MenuItemSaveDayPdfClick() {
    const QString day = ChartFiles::proposedFileName(host_->chartDate(), QTime(0, 0));
    const QString name = files_->askSaveName(kPdfFilter, day);
    if (name.isEmpty()) return;
    const auto text = dayDocument();
    if (!text) return;
    const document::FileStatus status =
        document::writeFileAtomically(name.toStdString(), pdfOf(*text, QStringLiteral("Расклады дня %1").arg(day)).toStdString());
    if (!status) host_->showFileError(QString::fromStdString(document::withRussianReason(status.message)));
}

void ChartPrinting::savePdf(const document::StyledText& text, const QString& title, const QString& proposedName) {
    const QString name = files_->askSaveName(kPdfFilter, proposedName);
    if (name.isEmpty()) return;
    const document::FileStatus status = document::writeFileAtomically(name.toStdString(), pdfOf(text, title).toStdString());
    if (!status) host_->showFileError(QString::fromStdString(document::withRussianReason(status.message)));
}
