#include "ChartFiles.h"
#include "gui/MenuAction.h"

#include <QAction>
#include <QBuffer>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontMetrics>
#include <QImage>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QPixmap>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextCursor>

#include <algorithm>

#include "ChartDocument.h"
#include "ChartPrinting.h"
#include "ChartView.h"
#include "app/ChartHost.h"
#include "gui/Scaled.h"
#include "chart/chart_document.h"
#include "chart/render.h"
#include "document/file_io.h"
#include "document/plain_text.h"
#include "document/rtf.h"
#include "document/utf8.h"
#include "captions/calendar_captions.h"
#include "captions/chart_captions.h"

using namespace zorkan;

namespace {

enum SaveFilter { kTextFilter = 1, kRtfFilter = 2, kPngFilter = 3 };
constexpr int kImageHeightMargin = 60; // design pixels the image is lower than the window
constexpr int kCaptionPixels = 14;     // design pixels of the image caption's font
constexpr int kCaptionMargin = 8;      // design pixels around it
constexpr int kFirstClearedLine = 14;  // lines 15 and 16 (from 1) lose their text before a capture
constexpr int kLastClearedLine = 15;

QString defaultChooseFile(QWidget* mainWindow, const FileDialogRequest& request) {
    QFileDialog dialog(request.parent ? request.parent : mainWindow);
    ChartFiles::configureFileDialog(dialog, request);
    if (dialog.exec() != QDialog::Accepted) return {};
    return ChartFiles::chosenFileName(dialog, request.save);
}

bool defaultConfirmReplace(QWidget* parent, const QString& path) {
    QMessageBox box(QMessageBox::Question, QApplication::applicationName(),
                    QStringLiteral("Файл «%1» уже существует.\nЗаменить его?").arg(QDir::toNativeSeparators(path)),
                    QMessageBox::Yes | QMessageBox::No, parent);
    box.setDefaultButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

// Removes the text of one line (a block) of the view; its line break stays.
void clearLine(ChartView* view, int line) {
    const QTextBlock block = view->document()->findBlockByNumber(line);
    if (!block.isValid() || block.length() <= 1) return;
    QTextCursor cursor(block);
    cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
}

// Bytes that are no UTF-8, NUL bytes and bidirectional formatting characters of a loaded chart
// become U+FFFD: the grid keeps its columns, and nothing in the file reorders what the view shows.
// True when there were any.
bool replaceUnreadableCharacters(std::string& text) {
    std::string clean = document::sanitizedUtf8(text, true);
    if (clean == text) return false;
    text = std::move(clean);
    return true;
}

// The message after such a file was loaded.
QString unreadableCharactersNotice(const QString& name) {
    return QStringLiteral("В файле %1 были байты вне UTF-8, нулевые байты или знаки направления письма: "
                          "на их местах показан знак «%2».")
        .arg(QString::fromStdString(document::printableName(name.toStdString())), QString(QChar(0xFFFD)));
}

} // namespace

ChartFiles::ChartFiles(ChartHost* host) : QObject(host->hostWindow()), host_(host) {
    QWidget* window = host->hostWindow();
    chooseFile = [window](const FileDialogRequest& request) { return defaultChooseFile(window, request); };
    confirmReplace = [window](const QString& path, QWidget* parent) {
        return defaultConfirmReplace(parent ? parent : window, path);
    };
}

void ChartFiles::configureFileDialog(QFileDialog& dialog, const FileDialogRequest& request) {
    dialog.setAcceptMode(request.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(request.save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog.setNameFilters(request.filters);
    dialog.selectNameFilter(request.filters.value(request.filterIndex - 1));
    dialog.setViewMode(QFileDialog::Detail);
    if (!request.folder.isEmpty()) dialog.setDirectory(request.folder);
    if (request.save) {
        // The dialog would ask about the name as typed; the question comes once the extension is added.
        dialog.setOption(QFileDialog::DontConfirmOverwrite);
        dialog.selectFile(request.proposedName);
    }
}

QString ChartFiles::chosenFileName(const QFileDialog& dialog, bool save) {
    const QString name = dialog.selectedFiles().value(0);
    return save && !name.isEmpty() ? withFilterExtension(name, dialog.selectedNameFilter()) : name;
}

const QStringList& ChartFiles::saveFilters() {
    static const QStringList filters = {QStringLiteral("Простой текст (*.txt)"), QStringLiteral("Цветной текст (*.rtf)"),
                                        QStringLiteral("Цветное изображение (*.png)"),
                                        QStringLiteral("Цветное изображение (*.jpg)"),
                                        QStringLiteral("Документ PDF (*.pdf)")};
    return filters;
}

const QStringList& ChartFiles::openFilters() {
    static const QStringList filters = {QStringLiteral("Простой текст (*.txt)"), QStringLiteral("Цветной текст (*.rtf)"),
                                        QStringLiteral("Все файлы (*)")}; // names without a dot too
    return filters;
}

void ChartFiles::addMenuItems(QMenu* file) {
    const auto add = [this](QMenu* menu, const char* name, const char* caption, QKeySequence shortcut,
                            void (ChartFiles::*slot)()) { return addMenuAction(menu, name, caption, shortcut, this, slot); };
    QMenu* save = file->addMenu(QStringLiteral("&Сохранить"));
    save->menuAction()->setObjectName(QStringLiteral("MenuItemSave"));
    save->setDefaultAction(add(save, "MenuItemSaveBmp", "Как &избражение", QKeySequence(Qt::CTRL | Qt::Key_I),
                               &ChartFiles::MenuItemSaveBmpClick));
    add(save, "MenuItemSaveTxt", "Как &текст txt", QKeySequence(Qt::CTRL | Qt::Key_T), &ChartFiles::MenuItemSaveTxtClick);
    add(save, "MenuItemSaveRtf", "Как &цветной текст rtf", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C),
        &ChartFiles::MenuItemSaveRtfClick);
    add(save, "MenuItemSave12ToRtf", "&Все часовые расклады дня", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_D),
        &ChartFiles::MenuItemSave12ToRtfClick);

    QMenu* load = file->addMenu(QStringLiteral("&Загрузить"));
    load->menuAction()->setObjectName(QStringLiteral("MenuItemLoad"));
    load->setDefaultAction(add(load, "MenuItemLoadTxt", "Загрузить &txt", QKeySequence(Qt::CTRL | Qt::Key_L),
                               &ChartFiles::MenuItemLoadTxtClick));
    loadRtf_ = add(load, "MenuItemLoadRtf", "Загрузить &rtf", QKeySequence(), &ChartFiles::MenuItemLoadRtfClick);
    loadRtf_->setEnabled(false);
    loadRtf_->setVisible(false);
}

QString ChartFiles::withFilterExtension(const QString& name, const QString& filter) {
    // The proposed name "21.03.2021 1530" looks to the dialog as if it had the extension
    // ".2021 1530", so its default suffix is never added. A suffix without a letter is no real
    // extension: the chosen filter's own is added instead.
    const QString suffix = QFileInfo(name).suffix();
    const bool hasLetter = std::any_of(suffix.begin(), suffix.end(), [](QChar c) { return c.isLetter(); });
    if (hasLetter) return name;
    const QRegularExpressionMatch pattern = QRegularExpression(QStringLiteral("\\*(\\.\\w+)")).match(filter);
    return pattern.hasMatch() ? name + pattern.captured(1) : name;
}

QString ChartFiles::proposedFileName(const QDate& date, const QTime& time) {
    const QString day = date.toString(QStringLiteral("dd.MM.yyyy"));
    if (time == QTime(0, 0)) return day;
    return day + QLatin1Char(' ') + time.toString(QStringLiteral("HHmm"));
}

QString ChartFiles::askSaveName(int filterIndex, const QString& proposedName, QWidget* parent) {
    FileDialogRequest request;
    request.save = true;
    request.filters = saveFilters();
    request.filterIndex = filterIndex;
    request.proposedName = proposedName;
    request.parent = parent;
    for (;;) {
        request.folder = lastFolder_;
        const QString name = chooseFile(request);
        if (name.trimmed().isEmpty()) return {};
        const QFileInfo info(name);
        lastFolder_ = info.absolutePath();
        // Only a file is replaced; anything else is refused by the writer with its reason.
        if (!info.isFile() || confirmReplace(name, parent)) return name;
        request.proposedName = info.fileName(); // back to the dialog, on the name just chosen
    }
}

QString ChartFiles::askSaveName(int filterIndex) {
    return askSaveName(filterIndex, proposedFileName(host_->chartDate(), host_->chartTime()));
}

bool ChartFiles::save(const QString& name, const std::string& bytes) const {
    const document::FileStatus status = document::writeFileAtomically(name.toStdString(), bytes);
    if (!status) host_->showFileError(QString::fromStdString(document::withRussianReason(status.message)));
    return status.ok;
}

void ChartFiles::MenuItemSaveTxtClick() {
    const QString name = askSaveName(kTextFilter);
    if (name.isEmpty()) return;
    save(name, document::plainTextBytes(displayedLines(*host_->chartView())));
}

void ChartFiles::MenuItemSaveRtfClick() {
    const QString name = askSaveName(kRtfFilter);
    if (name.isEmpty()) return;
    // The chart built for the window's inputs carries its caption; a loaded or outdated one none.
    document::StyledText text;
    if (const auto caption = shownChartCaption(*host_)) text = formations::chartCaption(*caption);
    text.append(styledTextOf(*host_->chartView()));
    save(name, document::writeRtf(text));
}

void ChartFiles::MenuItemSaveBmpClick() {
    ChartView* view = host_->chartView();
    clearLine(view, kLastClearedLine);
    clearLine(view, kFirstClearedLine);
    view->setTextCursor(QTextCursor(view->document()));

    // The chart as displayed, taken before the dialog opens, on a canvas of the window's width and
    // its height less the margin, filled with the chart's own background where the view ends.
    QImage captured = view->viewport()->grab().toImage();
    const qreal ratio = captured.devicePixelRatio();
    captured.setDevicePixelRatio(1.0);
    // The caption of a chart built for the window's inputs goes under the canvas, on a band of
    // its own, so that the picture says when and where the chart was cast.
    const auto caption = shownChartCaption(*host_);
    const QStringList captionLines = [&] {
        QStringList lines;
        if (caption)
            for (const std::string& line : formations::chartCaptionLines(*caption)) lines << QString::fromStdString(line);
        return lines;
    }();
    QFont captionFont = host_->hostWindow()->font();
    captionFont.setPixelSize(Scaled(kCaptionPixels));
    const QSize canvasSize(host_->hostWindow()->width(), host_->hostWindow()->height() - Scaled(kImageHeightMargin));
    const int textWidth = canvasSize.width() - 2 * Scaled(kCaptionMargin);
    const int band = captionLines.isEmpty()
                         ? 0
                         : QFontMetrics(captionFont)
                                   .boundingRect(QRect(0, 0, textWidth, 1 << 16), Qt::TextWordWrap, captionLines.join(QLatin1Char('\n')))
                                   .height() +
                               2 * Scaled(kCaptionMargin);
    QImage canvas((canvasSize + QSize(0, band)) * ratio, QImage::Format_RGB32);
    canvas.fill(view->palette().color(QPalette::Base));
    {
        QPainter painter(&canvas);
        painter.drawImage(0, 0, captured);
        if (band > 0) {
            painter.scale(ratio, ratio);
            const QRect area(0, canvasSize.height(), canvasSize.width(), band);
            painter.fillRect(area, Qt::white);
            painter.setPen(QColor(0x33, 0x33, 0x33));
            painter.setFont(captionFont);
            painter.drawText(area.adjusted(Scaled(kCaptionMargin), Scaled(kCaptionMargin), -Scaled(kCaptionMargin), 0),
                             Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, captionLines.join(QLatin1Char('\n')));
        }
    }
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    canvas.save(&buffer, "PNG");

    const QString name = askSaveName(kPngFilter);
    if (name.trimmed().isEmpty()) return;
    save(name, png.toStdString()); // PNG whatever the name's extension
}

void ChartFiles::MenuItemSave12ToRtfClick() {
    const QString name = askSaveName(kRtfFilter);
    if (name.isEmpty()) return;
    // The charts come from the chart session, as the command line's day charts do; the window's
    // moment and chart stay as they are. A refused double hour refuses the file.
    const DayChartsResult day = host_->dayCharts();
    if (day.error) {
        host_->showFileError(QString::fromStdString(windowRefusalText(day.rangeRefusal, day.error)));
        return;
    }
    const QDate date = host_->chartDate();
    save(name, document::writeRtf(formations::captionedDayCharts(day, CivilDate{date.year(), date.month(), date.day()},
                                                                  host_->chartSettings(), host_->chartFamilyItem())));
}

bool ChartFiles::refusedAsNoChart(const QString& name, const std::vector<std::string>& lines) const {
    const auto problem = savedChartTextProblem(lines);
    if (!problem) return false;
    host_->showFileError(QStringLiteral("Не удалось открыть файл %1: %2")
                         .arg(QString::fromStdString(document::printableName(name.toStdString())),
                              QString::fromStdString(russianText(*problem))));
    return true;
}

std::optional<ChartFiles::OpenedFile> ChartFiles::askAndRead(int filterIndex) {
    FileDialogRequest request;
    request.save = false;
    request.filters = openFilters();
    request.filterIndex = filterIndex;
    request.folder = lastFolder_;
    const QString name = chooseFile(request);
    if (name.isEmpty()) return std::nullopt;
    lastFolder_ = QFileInfo(name).absolutePath();
    document::FileContent file = document::readFileLimited(name.toStdString());
    if (!file.bytes) {
        host_->showFileError(QString::fromStdString(document::withRussianReason(file.message)));
        return std::nullopt;
    }
    return OpenedFile{name, std::move(*file.bytes)};
}

void ChartFiles::MenuItemLoadTxtClick() {
    const auto opened = askAndRead(kTextFilter);
    if (!opened) return;
    std::vector<std::string> lines = document::splitLines(document::withoutByteOrderMark(opened->bytes));
    if (refusedAsNoChart(opened->name, lines)) return;
    bool replaced = false;
    for (std::string& line : lines) replaced = replaceUnreadableCharacters(line) || replaced;
    const ChartGrid loaded = ChartGrid::fromLines(lines);
    host_->stagingView()->loadGrid(loaded); // the staging view keeps the file's plain text
    ChartGrid coloured = loaded;
    colourElements(coloured);
    ChartView* view = host_->chartView();
    view->show();
    view->loadGrid(coloured); // caret at the start, nothing selected
    host_->chartLoaded(false);
    if (replaced) host_->showFileError(unreadableCharactersNotice(opened->name));
}

void ChartFiles::MenuItemLoadRtfClick() {
    const auto opened = askAndRead(kRtfFilter);
    if (!opened) return;
    const QString& name = opened->name;
    const document::RtfReadResult rtf = document::readRtf(opened->bytes);
    if (!rtf.text) {
        host_->showFileError(QStringLiteral("Не удалось прочитать файл %1: %2")
                             .arg(QString::fromStdString(document::printableName(name.toStdString())),
                                  QString::fromStdString(rtf.error)));
        return;
    }
    // A saved chart's caption stays out of the view: the chart begins with the template's first
    // character.
    document::StyledText text = *rtf.text;
    const std::string first = ChartGrid::emptyTemplate().lines().at(0).substr(0, 3);
    const auto start = std::find_if(text.paragraphs.begin(), text.paragraphs.end(),
                                    [&](const document::Paragraph& p) { return p.text().rfind(first, 0) == 0; });
    if (start != text.paragraphs.end()) text.paragraphs.erase(text.paragraphs.begin(), start);
    if (refusedAsNoChart(name, text.lines())) return;
    bool replaced = false;
    for (document::Paragraph& paragraph : text.paragraphs) {
        for (document::Run& run : paragraph.runs) replaced = replaceUnreadableCharacters(run.text) || replaced;
    }
    loadStyledText(*host_->chartView(), text);
    host_->chartLoaded(true);
    if (replaced) host_->showFileError(unreadableCharactersNotice(name));
}
