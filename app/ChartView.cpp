#include "ChartView.h"

#include <QFontMetricsF>
#include <QPainterPath>
#include <QPalette>
#include <QRawFont>
#include <QTextBlockFormat>

#include <cmath>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

namespace {

// 30 pixels at the design resolution of 120 pixels per inch, in points (so Qt scales it to the screen).
constexpr double kChartFontPoints = 30.0 * 72.0 / 120.0;

QColor toQColor(zorkan::Rgb c) { return QColor(c.red, c.green, c.blue); }
zorkan::Rgb toRgb(const QColor& c) {
    return zorkan::Rgb{static_cast<uint8_t>(c.red()), static_cast<uint8_t>(c.green()), static_cast<uint8_t>(c.blue())};
}

QTextCharFormat formatOf(zorkan::Rgb font, const std::optional<zorkan::Rgb>& background) {
    QTextCharFormat f;
    f.setForeground(toQColor(font));
    if (background) f.setBackground(toQColor(*background));
    return f;
}

} // namespace

ChartView::ChartView(QWidget* parent) : QTextEdit(parent) {
    setAcceptRichText(true);
    setLineWrapMode(QTextEdit::WidgetWidth);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFocusPolicy(Qt::ClickFocus); // not a tab stop
    // The selection stays visible when the view loses focus.
    QPalette p = palette();
    p.setColor(QPalette::Inactive, QPalette::Highlight, p.color(QPalette::Active, QPalette::Highlight));
    p.setColor(QPalette::Inactive, QPalette::HighlightedText, p.color(QPalette::Active, QPalette::HighlightedText));
    p.setColor(QPalette::Text, QColor(0, 0, 255)); // the chart's blue where a character has no colour of its own
    setPalette(p);
    setZoomFactor(1.0);
}

QFont ChartView::chartFont(double zoom) {
    QFont f;
    f.setFamilies({QStringLiteral("SimHei"), QStringLiteral("WenQuanYi Zen Hei"), QStringLiteral("Noto Sans CJK SC")});
    f.setStyleHint(QFont::Monospace);
    f.setFixedPitch(true);
    f.setBold(true);
    f.setPointSizeF(kChartFontPoints * zoom);
    return f;
}

void ChartView::setZoomFactor(double factor) {
    zoom_ = factor > 0 ? factor : 1.0;
    const QFont f = chartFont(zoom_);
    setFont(f);
    document()->setDefaultFont(f);
    // Lines as high as the ink of the vertical frame glyph (its outline, not its bounding box
    // rounded out to whole pixels), so that the frame's vertical strokes join. On a scaled screen
    // the strokes end between device pixels: a pixel more of overlap keeps the seams covered.
    const QRawFont raw = QRawFont::fromFont(f);
    const QList<quint32> glyph = raw.glyphIndexesForString(QStringLiteral("\u2503"));
    double ink = glyph.isEmpty() ? 0.0 : raw.pathForGlyph(glyph.first()).boundingRect().height();
    if (ink <= 0) ink = QFontMetricsF(f).tightBoundingRect(QStringLiteral("\u2503")).height();
    lineHeight_ = std::floor(ink - (devicePixelRatioF() > 1.0 ? 1.0 : 0.0));
    QTextCursor cursor(document());
    cursor.select(QTextCursor::Document);
    cursor.mergeBlockFormat(lineFormat());
}

QTextBlockFormat ChartView::lineFormat() const {
    QTextBlockFormat block;
    block.setAlignment(Qt::AlignHCenter);
    if (lineHeight_ > 0) block.setLineHeight(lineHeight_, QTextBlockFormat::FixedHeight);
    return block;
}

void ChartView::loadGrid(const zorkan::ChartGrid& grid) {
    QTextDocument* doc = document();
    doc->clear();
    QTextCursor cursor(doc);
    cursor.beginEditBlock();
    const QTextBlockFormat block = lineFormat();
    cursor.setBlockFormat(block);

    const std::u32string& chars = grid.chars();
    const int n = grid.size();
    int start = 0;
    // Runs of characters with the same formatting inside one line go in with one insertion.
    auto flush = [&](int end) {
        if (end <= start) return;
        const std::u32string run = chars.substr(static_cast<size_t>(start), static_cast<size_t>(end - start));
        cursor.insertText(QString::fromStdU32String(run), formatOf(grid.font(start), grid.background(start)));
    };
    for (int i = 0; i < n; ++i) {
        if (chars[static_cast<size_t>(i)] == U'\n') {
            flush(i);
            cursor.insertBlock(block, formatOf(grid.font(i), std::nullopt));
            start = i + 1;
        } else if (i > start && (grid.font(i) != grid.font(start) || grid.background(i) != grid.background(start))) {
            flush(i);
            start = i;
        }
    }
    flush(n);
    cursor.endEditBlock();
    setTextCursor(QTextCursor(doc)); // caret to the top, nothing selected
}

zorkan::ChartGrid ChartView::toGrid() const {
    std::vector<std::string> lines;
    for (QTextBlock b = document()->begin(); b.isValid(); b = b.next()) lines.push_back(b.text().toStdString());
    zorkan::ChartGrid grid = zorkan::ChartGrid::fromLines(lines);
    int offset = 0; // in code points, as the grid counts
    for (QTextBlock b = document()->begin(); b.isValid(); b = b.next()) {
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment frag = it.fragment();
            const int length = static_cast<int>(frag.text().toStdU32String().size());
            const QTextCharFormat f = frag.charFormat();
            if (f.foreground().style() != Qt::NoBrush) grid.setFont(offset, length, toRgb(f.foreground().color()));
            if (f.background().style() != Qt::NoBrush) grid.setBackground(offset, length, toRgb(f.background().color()));
            offset += length;
        }
        offset += 1; // the line break
    }
    return grid;
}

void ChartView::mouseDoubleClickEvent(QMouseEvent* event) {
    QTextEdit::mouseDoubleClickEvent(event);
    emit doubleClicked();
}
