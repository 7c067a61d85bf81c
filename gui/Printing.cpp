#include "gui/Printing.h"

#include <QBuffer>
#include <QFont>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#ifdef ZORKAN_PRINT_SUPPORT
#include <QPrintPreviewDialog>
#include <QPrinter>
#endif

#include <algorithm>

#include "gui/ChartFont.h"
#include "gui/StyledDocument.h"

namespace {

constexpr double kMarginMillimetres = 20.0;
constexpr double kPointsPerInch = 72.0;

QPageLayout a4Layout() {
    return QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                       QMarginsF(kMarginMillimetres, kMarginMillimetres, kMarginMillimetres, kMarginMillimetres),
                       QPageLayout::Millimeter);
}

// The document's unit: pixels of the screen it is laid out for.
double pixelsPerPoint(const QTextDocument& doc) { return QFontMetricsF(doc.defaultFont()).fontDpi() / kPointsPerInch; }

// Lays the document out on the printable area of the layout (in the document's pixels), with no
// margin of its own: the page layout's margins frame it.
void paginate(QTextDocument& doc, const QPageLayout& layout) {
    doc.setDocumentMargin(0);
    doc.setPageSize(layout.paintRect(QPageLayout::Point).size() * pixelsPerPoint(doc));
}

std::unique_ptr<QTextDocument> documentAt(const zorkan::document::StyledText& text, double zoom) {
    auto doc = std::make_unique<QTextDocument>();
    QFont font;
    font.setFamilies(chartFontFamilies());
    doc->setDefaultFont(font);
    loadStyledDocument(*doc, text, zoom);
    return doc;
}

} // namespace

std::unique_ptr<QTextDocument> printableDocument(const zorkan::document::StyledText& text) {
    // The widest grid line (a paragraph of fixed line height: a chart's) at full size against the
    // printable width, both in the document's pixels; other paragraphs wrap to the page.
    zorkan::document::StyledText grid;
    for (const auto& paragraph : text.paragraphs)
        if (paragraph.lineHeightTwips > 0) grid.paragraphs.push_back(paragraph);
    auto natural = documentAt(grid.paragraphs.empty() ? text : grid, 1.0);
    natural->setDocumentMargin(0);
    natural->setTextWidth(-1);
    const double widest = natural->idealWidth();
    const double available = a4Layout().paintRect(QPageLayout::Point).width() * pixelsPerPoint(*natural);
    const double zoom = widest > available ? available / widest * 0.98 : 1.0;
    auto doc = documentAt(text, zoom);
    paginate(*doc, a4Layout());
    return doc;
}

QByteArray pdfOf(const zorkan::document::StyledText& text, const QString& title) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        writer.setPageLayout(a4Layout());
        writer.setTitle(title);
        writer.setCreator(QStringLiteral("Zorkan"));
        printableDocument(text)->print(&writer);
    }
    return bytes;
}

#ifndef ZORKAN_PRINT_SUPPORT
bool printingAvailable() { return false; }
void printWithPreview(const zorkan::document::StyledText&, const QString&, QWidget*) {}
#else
bool printingAvailable() { return true; }

void printWithPreview(const zorkan::document::StyledText& text, const QString& title, QWidget* parent) {
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageLayout(a4Layout());
    printer.setDocName(title);
    const std::unique_ptr<QTextDocument> doc = printableDocument(text);
    QPrintPreviewDialog preview(&printer, parent);
    preview.setWindowTitle(QStringLiteral("Печать: %1").arg(title));
    QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, &preview,
                     [&doc](QPrinter* target) { doc->print(target); });
    preview.exec();
}
#endif
