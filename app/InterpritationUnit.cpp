/*
 * Composes a text from the main window's chart and its interpretation in a rich-text view, then
 * exports that text. Each generation empties the view and refills it from top to bottom: question,
 * formations, chart copy, interpretation lines. The view's document is the one store of the
 * result, so the save, PDF, print and clipboard slots convert whatever it holds when they run.
 * Data comes in through the callbacks of host. Some may be left unset, but familyIndex, chartCopy
 * and chartText, and for day charts turnToHourFamily and hourEntriesInDay, must be assigned before
 * the first generation.
 */
#include "app/InterpritationUnit.h"
#include "gui/WindowKeys.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFontMetrics>
#include <QLabel>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QStatusBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QVBoxLayout>

#include "gui/Scaled.h"
#include "document/file_io.h"
#include "document/plain_text.h"
#include "document/rtf.h"
#include "chart/chart_document.h"
#include "gui/FramedTextEdit.h"
#include "gui/Printing.h"
#include "gui/StyledDocument.h"
#include "interpretation/generator.h"
#include "gui/Utf8Text.h"

using namespace zorkan;

namespace {

// Design lengths (120 pixels per inch).
constexpr int kClientWidth = 757;
constexpr int kClientHeight = 708;
constexpr int kBtnPanelHeight = 57;
constexpr int kButtonTop = 12;
constexpr int kButtonHeight = 31;
constexpr int kStatusBarHeight = 28;
constexpr int kStatusPanelWidths[3] = {180, 180, 50};
// 20 * 72 / 120 gives 12 points.
constexpr double kViewFontPoints = 20.0 * 72.0 / 120.0; // 20 pixels at the design resolution
constexpr int kButtonFontPixels = 15;     // the design's button font (9 points at 120 pixels per inch)
constexpr int kButtonTextMargin = 12;     // room left beside a caption inside its button

// Passed to styledTextOfDocument by the RTF, PDF, print and clipboard exports, so they agree on
// one colour whatever the palette of the view.
const QColor kViewTextColour(0, 0, 0);

// Left and width are design lengths and are scaled here. The buttons are placed by fixed geometry,
// without a layout, and the parent widget owns them.
QPushButton* makeButton(QWidget* parent, const char* name, const char* caption, int left, int width) {
    auto* button = new QPushButton(QString::fromUtf8(caption), parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setGeometry(Scaled(left), Scaled(kButtonTop), Scaled(width), Scaled(kButtonHeight));
    return button;
}

// The buttons' font: the design's size, smaller where the font standing in for the design's would
// not fit a caption into its button.
void fitButtonFont(QWidget* panel, const QList<QPushButton*>& buttons) {
    QFont font = panel->font();
    int pixels = Scaled(kButtonFontPixels);
    // Captures by reference: each call measures with the current value of pixels and leaves font
    // at that size, so font already holds the right size when the loop ends. At 1 pixel the loop
    // stops even if a caption is still too wide.
    const auto fits = [&] {
        font.setPixelSize(pixels);
        const QFontMetrics metrics(font);
        for (const QPushButton* b : buttons) {
            // A button 176 wide leaves 176 - 12 = 164 design pixels for its caption. One caption
            // that is too wide rejects the size for the whole row.
            if (metrics.horizontalAdvance(b->text()) + Scaled(kButtonTextMargin) > b->width()) return false;
        }
        return true;
    };
    while (pixels > 1 && !fits()) --pixels;
    // Set on the panel, the font is inherited by its buttons, which keeps their captions at one
    // size.
    panel->setFont(font);
}

// A line appended after what the view holds, in the view's own font and colour; headings bold.
void appendLine(QTextCursor& cursor, std::string_view text, bool heading = false) {
    QTextCharFormat format;
    if (heading) format.setFontWeight(QFont::Bold);
    // The default formats stop the new line from inheriting the block before it, which may be a
    // centred line of the chart copy.
    cursor.insertBlock(QTextBlockFormat(), QTextCharFormat());
    cursor.insertText(fromUtf8(text), format);
}

// A formatted chart copy at the cursor, in a block of its own: the first line keeps its paragraph
// format (centred, its line height) as the following ones do.
void insertChartCopy(QTextCursor& cursor, const QTextDocumentFragment& chart, bool newBlock) {
    QTextDocument copy;
    // A fragment gives no access to its block formats, so it is laid into a scratch document and
    // the format is read from the first block there.
    QTextCursor(&copy).insertFragment(chart);
    const QTextBlockFormat first = copy.begin().blockFormat();
    // Without newBlock the cursor's present block is reused: in a document just cleared, a new
    // block would leave a blank line above the chart.
    if (newBlock) cursor.insertBlock(first, QTextCharFormat());
    else cursor.setBlockFormat(first);
    cursor.insertFragment(chart);
}

} // namespace

// Qt::Window makes this a window of its own even with a parent; the parent still owns it and
// serves as the reference for the first placement.
TInterpritationForm::TInterpritationForm(QWidget* parent) : QWidget(parent, Qt::Window) {
    closeOnEscape(this);
    setObjectName(QStringLiteral("InterpritationForm"));
    setWindowTitle(QStringLiteral("Толкования сочетаний"));
    // Both this default and the one for preview are set during construction, so a caller replaces
    // them afterwards.
    showError = [this](const QString& text) { QMessageBox::critical(this, QApplication::applicationName(), text); };

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    btnPanel_ = new QWidget(this);
    btnPanel_->setObjectName(QStringLiteral("BtnPanel"));
    btnPanel_->setFixedHeight(Scaled(kBtnPanelHeight));
    interpButton_ = makeButton(btnPanel_, "InterpButton", "Получить толкования", 7, 176);
    buttonRtf_ = makeButton(btnPanel_, "ButtonRtf", "Сохранить цветной текст", 189, 185);
    buttonTxt_ = makeButton(btnPanel_, "ButtonTxt", "Сохранить простой текст", 378, 185);
    buttonRtf2Buffer_ = makeButton(btnPanel_, "ButtonRtf2Buffer", "Скопировать в буфер", 567, 185);
    // Has to follow the creation of the buttons, since the fitting reads their captions and
    // widths.
    fitButtonFont(btnPanel_, {interpButton_, buttonRtf_, buttonTxt_, buttonRtf2Buffer_});
    column->addWidget(btnPanel_);

    interpRichMemo_ = new FramedTextEdit(this); // the chart copy's frame joined as in the main view
    interpRichMemo_->setObjectName(QStringLiteral("InterpRichMemo"));
    interpRichMemo_->setAcceptRichText(true);
    interpRichMemo_->setLineWrapMode(QTextEdit::WidgetWidth);
    interpRichMemo_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    interpRichMemo_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    QFont font;
    // The application's own family is the fallback where Segoe UI is not installed.
    font.setFamilies({QStringLiteral("Segoe UI"), QApplication::font().family()});
    font.setPointSizeF(kViewFontPoints);
    interpRichMemo_->setFont(font);
    interpRichMemo_->document()->setDefaultFont(font);
    QPalette palette = interpRichMemo_->palette();
    // The view's background is taken from the menu palette instead of the usual text field colour.
    const QColor menuColour = QApplication::palette("QMenu").color(QPalette::Window);
    palette.setColor(QPalette::Base, menuColour);
    // The selection stays visible when the view loses the focus.
    palette.setColor(QPalette::Inactive, QPalette::Highlight, palette.color(QPalette::Active, QPalette::Highlight));
    palette.setColor(QPalette::Inactive, QPalette::HighlightedText,
                     palette.color(QPalette::Active, QPalette::HighlightedText));
    interpRichMemo_->setPalette(palette);
    // The stretch factor gives the view the height left over by the button panel and the status
    // bar, which are both fixed.
    column->addWidget(interpRichMemo_, 1);

    statusBar1_ = new QStatusBar(this);
    statusBar1_->setObjectName(QStringLiteral("StatusBar1"));
    statusBar1_->setFixedHeight(Scaled(kStatusBarHeight));
    for (int width : kStatusPanelWidths) {
        auto* panel = new QLabel(statusBar1_);
        panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        panel->setFixedWidth(Scaled(width));
        statusBar1_->addWidget(panel);
    }
    column->addWidget(statusBar1_);

    resize(Scaled(kClientWidth), Scaled(kClientHeight));

    connect(interpButton_, &QPushButton::clicked, this, &TInterpritationForm::InterpButtonClick);
    connect(buttonRtf_, &QPushButton::clicked, this, &TInterpritationForm::ButtonRtfClick);
    connect(buttonTxt_, &QPushButton::clicked, this, &TInterpritationForm::ButtonTxtClick);
    connect(buttonRtf2Buffer_, &QPushButton::clicked, this, &TInterpritationForm::ButtonRtf2BufferClick);

    // Printing and PDF: shortcuts of the window, also offered by the button panel's context menu.
    preview = [this](const document::StyledText& text, const QString& title) { printWithPreview(text, title, this); };
    auto* print = new QAction(QStringLiteral("Печать…"), this);
    print->setObjectName(QStringLiteral("ActionPrint"));
    print->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
    connect(print, &QAction::triggered, this, &TInterpritationForm::PrintClick);
    auto* pdf = new QAction(QStringLiteral("Сохранить как PDF…"), this);
    pdf->setObjectName(QStringLiteral("ActionSavePdf"));
    pdf->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_P));
    connect(pdf, &QAction::triggered, this, &TInterpritationForm::SavePdfClick);
    // Without printing the action is hidden and disabled, so Ctrl+P does nothing; the PDF action
    // does not depend on this.
    print->setVisible(printingAvailable());
    print->setEnabled(printingAvailable());
    // Each action is added twice: to the window, so that its shortcut works wherever the focus is
    // inside it, and to the panel, whose context menu lists its actions.
    for (QAction* action : {print, pdf}) {
        action->setShortcutContext(Qt::WindowShortcut);
        addAction(action);
        btnPanel_->addAction(action);
    }
    btnPanel_->setContextMenuPolicy(Qt::ActionsContextMenu);
    btnPanel_->setToolTip(QStringLiteral("Печать: Ctrl+P, PDF: Ctrl+Shift+P (или правая кнопка мыши)"));
}

void TInterpritationForm::PrintClick() {
    // Without the callback the name is empty and the title keeps just its fixed word.
    const QString proposed = host.proposedFileName ? host.proposedFileName() : QString();
    preview(styledTextOfDocument(*interpRichMemo_->document(), kViewTextColour, 1.0, kChartLineTwips),
            QStringLiteral("Толкования %1").arg(proposed));
}

void TInterpritationForm::SavePdfClick() {
    const QString proposed = host.proposedFileName ? host.proposedFileName() : QString();
    // A missing askSaveName gives the same empty path as a cancelled dialog, and nothing is
    // written.
    const QString path = host.askSaveName ? host.askSaveName(kPdfFilter, proposed) : QString();
    if (path.isEmpty()) return;
    const QByteArray pdf = pdfOf(styledTextOfDocument(*interpRichMemo_->document(), kViewTextColour, 1.0, kChartLineTwips),
                                 QStringLiteral("Толкования %1").arg(proposed));
    const document::FileStatus saved = document::writeFileAtomically(path.toStdString(), pdf.toStdString());
    if (!saved) showError(QString::fromStdString(document::withRussianReason(saved.message)));
}

void TInterpritationForm::showAndGenerate() {
    // Centring happens on the first opening alone; later ones leave the window where the user
    // moved it.
    if (!placed_) {
        if (const QWidget* main = parentWidget()) {
            QRect frame = frameGeometry();
            frame.moveCenter(main->frameGeometry().center());
            move(frame.topLeft());
        }
        placed_ = true;
    }
    show();
    raise();
    activateWindow();
    // Runs after the window is shown, so that an error box raised by the generation has a visible
    // parent.
    InterpButtonClick();
}

// One cursor writes the whole text and stays at its end, so the order of the calls is the order of
// the lines. For a day chart this also changes what the main window shows.
void TInterpritationForm::InterpButtonClick() {
    QTextDocument* doc = interpRichMemo_->document();
    doc->clear();
    QTextCursor cursor(doc);
    cursor.setCharFormat(QTextCharFormat());

    // The formations of the chart shown, then the chart as the main window shows it, then a line
    // of ideographic spaces.
    // The question asked, its palaces and their state, first of all.
    const QStringList question = host.questionLines ? host.questionLines() : QStringList();
    for (int i = 0; i < question.size(); ++i) {
        // The first line goes into the block an empty document already has: three question lines
        // need two new blocks, and no blank line appears at the top.
        if (i) cursor.insertBlock(QTextBlockFormat(), QTextCharFormat());
        cursor.insertText(question[i], QTextCharFormat());
    }
    const QTextDocumentFragment formations = host.formations ? host.formations() : QTextDocumentFragment();
    if (!formations.isEmpty()) {
        if (!question.isEmpty()) cursor.insertBlock(QTextBlockFormat(), QTextCharFormat());
        cursor.insertFragment(formations);
    }
    // Read before turnToHourFamily can run: after it the same callback returns the hour chart, and
    // interpretDayChart needs both texts.
    const std::u32string chart = host.chartText().toStdU32String();
    insertChartCopy(cursor, host.chartCopy(), !formations.isEmpty() || !question.isEmpty());
    appendLine(cursor, chartSeparatorLine());

    Interpretation result;
    const std::string folder = dataFolder.toStdString();
    // The chooser's index is cast straight to ChartFamily, so the items must stay in the order of
    // the enum's values.
    if (!interpretsInDayMode(static_cast<ChartFamily>(host.familyIndex()))) {
        result = interpretHourChart(chart, folder, host.leadingPalaces ? host.leadingPalaces() : std::vector<int>{});
    } else {
        // The main window turns to the hour family of the day option and shows that hour's chart;
        // it stays there. Its copy follows a second line of ideographic spaces.
        host.turnToHourFamily();
        appendLine(cursor, chartSeparatorLine());
        // The callbacks are asked again because the main window has changed its chart since the
        // first reading.
        const std::u32string hourChart = host.chartText().toStdU32String();
        insertChartCopy(cursor, host.chartCopy(), true);
        result = interpretDayChart(chart, hourChart, host.hourEntriesInDay(), folder);
    }
    // kinds may be shorter than lines: with five lines and three kinds, the last two lines are
    // written as plain text.
    for (size_t i = 0; i < result.lines.size(); ++i)
        appendLine(cursor, result.lines[i], i < result.kinds.size() && result.kinds[i] == InterpretationLineKind::Heading);

    interpRichMemo_->setTextCursor(QTextCursor(doc)); // caret at line 0, column 0: the view shows its top
    interpRichMemo_->ensureCursorVisible();
    // Shown last, so the lines that were produced are already in the view behind the message.
    if (result.error) showError(QString::fromStdString(*result.error));
}

void TInterpritationForm::ButtonRtfClick() { saveAs(kRichTextFilter); }
void TInterpritationForm::ButtonTxtClick() { saveAs(kPlainTextFilter); }

// filterIndex does two jobs: it preselects the filter in the dialog and picks the writer below.
// kRichTextFilter gives RTF, another value the plain lines.
void TInterpritationForm::saveAs(int filterIndex) {
    const QString proposed = host.proposedFileName ? host.proposedFileName() : QString();
    const QString path = host.askSaveName ? host.askSaveName(filterIndex, proposed) : QString();
    if (path.isEmpty()) return;
    const QTextDocument& doc = *interpRichMemo_->document();
    const std::string bytes = filterIndex == kRichTextFilter
                                  ? document::writeRtf(styledTextOfDocument(doc, kViewTextColour, 1.0, kChartLineTwips))
                                  : document::plainTextBytes(displayedLinesOfDocument(doc));
    const document::FileStatus saved = document::writeFileAtomically(path.toStdString(), bytes);
    if (!saved) showError(QString::fromStdString(document::withRussianReason(saved.message)));
}

void TInterpritationForm::ButtonRtf2BufferClick() {
    QClipboard* clipboard = QGuiApplication::clipboard();
    // Clears the clipboard first, so that copying an empty view does not leave earlier contents
    // there.
    clipboard->setText(QString());
    const QTextDocument& doc = *interpRichMemo_->document();
    if (!doc.isEmpty()) {
        // Not deleted here: setMimeData hands the object over to the clipboard.
        auto* data = new QMimeData;
        const QTextDocumentFragment all = QTextDocumentFragment(&doc);
        data->setText(doc.toPlainText());
        data->setHtml(all.toHtml());
        // Converted once and offered under two type names, since programs differ in which one they
        // ask for.
        const std::string rtf = document::writeRtf(styledTextOfDocument(doc, kViewTextColour, 1.0, kChartLineTwips));
        data->setData(QStringLiteral("text/rtf"), QByteArray::fromStdString(rtf));
        data->setData(QStringLiteral("application/rtf"), QByteArray::fromStdString(rtf));
        clipboard->setMimeData(data);
    }
    interpRichMemo_->setTextCursor(QTextCursor(interpRichMemo_->document())); // nothing selected, caret at the start
}
