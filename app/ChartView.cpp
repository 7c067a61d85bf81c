#include "ChartView.h"

#include "chart/geometry.h"
#include "document/styled_text.h"
#include "gui/ChartFont.h"
#include "gui/StyledDocument.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QPen>
#include <QScrollBar>
#include <QTextLayout>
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
// Line height over font size. The ideographs are as high as the font's size: a fifth more leaves a
// visible gap between rows, and fourteen lines still fit the chart area at every zoom.
constexpr double kLineSpacing = 1.2;

QTextCharFormat formatOf(zorkan::Rgb font, const std::optional<zorkan::Rgb>& background) {
    QTextCharFormat f;
    f.setForeground(toQColor(font));
    if (background) f.setBackground(toQColor(*background));
    return f;
}

// The outline of the marked palace: a child of the view over its viewport (so that a picture of the
// viewport never holds it), following the viewport's size and every repaint.
class PalaceMark : public QWidget {
public:
    explicit PalaceMark(ChartView* view) : QWidget(view), view_(view), viewport_(view->viewport()) {
        setObjectName(QStringLiteral("PalaceMark"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        viewport_->installEventFilter(this);
        hide();
    }

protected:
    // The viewport is asked through its own pointer, never through the view: while the view is being
    // destroyed its scroll-area part is gone, and the viewport still sends events.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == viewport_ && (event->type() == QEvent::Resize || event->type() == QEvent::Paint ||
                                     event->type() == QEvent::Move)) {
            if (geometry() != viewport_->geometry()) setGeometry(viewport_->geometry());
            if (event->type() == QEvent::Paint) update();
        }
        return QWidget::eventFilter(watched, event);
    }
    void paintEvent(QPaintEvent*) override {
        const QRect cell = view_->palaceRect(view_->markedPalace());
        if (cell.isEmpty()) return;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const double width = std::max(2.0, view_->lineHeight() / 12.0);
        painter.setPen(QPen(QColor(230, 120, 0), width));
        painter.setBrush(QColor(255, 170, 0, 40));
        painter.drawRoundedRect(QRectF(cell).adjusted(width / 2, width / 2, -width / 2, -width / 2), width * 2, width * 2);
    }

private:
    ChartView* view_;
    QWidget* viewport_;
};

} // namespace

ChartView::ChartView(QWidget* parent) : FramedTextEdit(parent) {
    palaceMark_ = new PalaceMark(this);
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
    f.setFamilies(chartFontFamilies());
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
    // Lines a fifth of the font's size higher than the ideographs, so that rows stay apart; the
    // vertical strokes of the frame are carried across the gaps as FramedTextEdit paints.
    lineHeight_ = lineHeightFor(zoom_);
    QTextCursor cursor(document());
    cursor.select(QTextCursor::Document);
    cursor.mergeBlockFormat(lineFormat());
}

double ChartView::lineHeightFor(double zoom) {
    const double em = QRawFont::fromFont(chartFont(zoom > 0 ? zoom : 1.0)).pixelSize();
    return std::round(kLineSpacing * em) + 1.0;
}

QTextBlockFormat ChartView::lineFormat() const {
    QTextBlockFormat block;
    block.setAlignment(Qt::AlignHCenter);
    if (lineHeight_ > 0) block.setLineHeight(lineHeight_, QTextBlockFormat::FixedHeight);
    return block;
}

void ChartView::setMarkedPalace(int palace) {
    markedPalace_ = palace >= 1 && palace <= 9 ? palace : 0;
    palaceMark_->setGeometry(viewport()->geometry());
    palaceMark_->setVisible(markedPalace_ != 0);
    palaceMark_->raise();
    palaceMark_->update();
}

QRect ChartView::palaceRect(int palace) const {
    if (palace < 1 || palace > 9) return {};
    // The cell's three lines of six characters, from its first character to past its last.
    const int first = zorkan::cellOffset(zorkan::Palace(palace));
    const int last = first + 2 * (zorkan::kFrameLineLength + 1) + zorkan::kCellWidth;
    QTextCursor cursor(document());
    cursor.setPosition(first);
    const QRect topLeft = cursorRect(cursor);
    cursor.setPosition(last);
    const QRect bottomRight = cursorRect(cursor);
    return QRect(topLeft.topLeft(), bottomRight.bottomLeft()).normalized();
}

void ChartView::loadGrid(const zorkan::ChartGrid& grid) {
    setMarkedPalace(0);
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
            if (f.foreground().style() != Qt::NoBrush) grid.setFont(offset, length, colourOf(f.foreground().color()));
            if (f.background().style() != Qt::NoBrush) grid.setBackground(offset, length, colourOf(f.background().color()));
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
