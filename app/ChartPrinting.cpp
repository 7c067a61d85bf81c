#include "app/ChartPrinting.h"
#include "gui/MenuAction.h"

#include <QAction>
#include <QComboBox>
#include <QMenu>

#include "app/ChartDocument.h"
#include "app/ChartFiles.h"
#include "app/DateEdit.h"
#include "app/FormationsPanel.h"
#include "app/MainUnit.h"
#include "app/OptionsUnit.h"
#include "document/file_io.h"
#include "gui/Printing.h"

using namespace zorkan;

namespace {
constexpr int kPdfFilter = 5; // "Документ PDF (*.pdf)" among ChartFiles::saveFilters()

CivilDate civilDate(const QDate& d) { return CivilDate{d.year(), d.month(), d.day()}; }

QString chartTitle(const TMainForm& form) {
    return QStringLiteral("Расклад %1").arg(ChartFiles::proposedFileName(form.dateEdit()->date(), form.timeEdit()->time()));
}
} // namespace

std::optional<formations::CaptionInput> shownChartCaption(const TMainForm& form) {
    const auto& found = form.formationsPanel()->formations();
    if (!found || form.chartOutdated()) return std::nullopt;
    formations::CaptionInput in;
    in.date = civilDate(form.dateEdit()->date());
    const QTime t = form.timeEdit()->time();
    in.time = TimeOfDay{t.hour(), t.minute(), t.second(), 0};
    if (const TOptionsForm* options = form.optionsForm()) in.settings = options->sessionSettings();
    in.familyItem = form.familyChooser()->currentIndex();
    in.state = &form.calendarState();
    const int ju = form.juChooser()->currentIndex(); // 1..9 yang, 10..18 yin
    if (ju > 0) in.ju = Ju{ju <= 9 ? Polarity::Yang : Polarity::Yin, (ju - 1) % 9 + 1};
    in.formations = *found;
    return in;
}

ChartPrinting::ChartPrinting(TMainForm* form) : QObject(form), form_(form) {
    preview = [form](const document::StyledText& text, const QString& title) { printWithPreview(text, title, form); };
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
    if (const auto caption = shownChartCaption(*form_)) text = formations::chartCaption(*caption);
    text.append(styledTextOf(*form_->mainRichMemo()));
    return text;
}

std::optional<document::StyledText> ChartPrinting::dayDocument() const {
    const DayChartsResult day = form_->dayCharts();
    if (day.error) {
        form_->showError(QString::fromStdString(*day.error));
        return std::nullopt;
    }
    std::optional<SessionSettings> settings;
    if (const TOptionsForm* options = form_->optionsForm()) settings = options->sessionSettings();
    return formations::captionedDayCharts(day, civilDate(form_->dateEdit()->date()), settings,
                                          form_->familyChooser()->currentIndex());
}

void ChartPrinting::MenuItemPrintClick() { preview(chartDocument(), chartTitle(*form_)); }

void ChartPrinting::MenuItemPrintDayClick() {
    if (const auto day = dayDocument())
        preview(*day, QStringLiteral("Расклады дня %1").arg(ChartFiles::proposedFileName(form_->dateEdit()->date(), {})));
}

void ChartPrinting::MenuItemSavePdfClick() {
    savePdf(chartDocument(), chartTitle(*form_),
            ChartFiles::proposedFileName(form_->dateEdit()->date(), form_->timeEdit()->time()));
}

void ChartPrinting::MenuItemSaveDayPdfClick() {
    const QString day = ChartFiles::proposedFileName(form_->dateEdit()->date(), QTime(0, 0));
    const QString name = form_->chartFiles()->askSaveName(kPdfFilter, day);
    if (name.isEmpty()) return;
    const auto text = dayDocument();
    if (!text) return;
    const document::FileStatus status =
        document::writeFileAtomically(name.toStdString(), pdfOf(*text, QStringLiteral("Расклады дня %1").arg(day)).toStdString());
    if (!status) form_->showError(QString::fromStdString(document::withRussianReason(status.message)));
}

void ChartPrinting::savePdf(const document::StyledText& text, const QString& title, const QString& proposedName) {
    const QString name = form_->chartFiles()->askSaveName(kPdfFilter, proposedName);
    if (name.isEmpty()) return;
    const document::FileStatus status = document::writeFileAtomically(name.toStdString(), pdfOf(text, title).toStdString());
    if (!status) form_->showError(QString::fromStdString(document::withRussianReason(status.message)));
}
