// Draws the reference pictures of the program at build time (run on the offscreen platform).
//
//   render_reference picture <index> <data.json> <out.jpg>   one reference picture, 960 x 720
//   render_reference title <out.jpg>                         the viewer's title picture
//   render_reference emblem <out.png>                        the emblem of the About window
//
// A picture is a title, an optional subtitle, blocks stacked top to bottom (tables, the nine
// palaces, paragraphs, rows of blocks side by side) and small notes at the bottom. The body font is
// the largest size from 22 px down to 13 px at which everything fits; when nothing fits, or the
// data file is malformed, the tool names the file and fails, and so does the build.
#include <QFile>
#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

#include "emblem.h"
#include "gui/ChartFont.h"
#include "reference/InfoCaptions.h"

namespace {

constexpr int kWidth = 960;
constexpr int kHeight = 720;
constexpr int kJpegQuality = 90;
constexpr int kMinFontPx = 13;    // nothing is drawn smaller
constexpr int kMaxBodyPx = 22;
constexpr int kNotesMinPx = 14;   // notes stay readable when the viewer shows the picture scaled down
constexpr int kTitleMaxPx = 30;
constexpr int kTitleMinPx = 20;
constexpr double kMargin = 34;    // content inset from the picture's edge
constexpr double kBlockGap = 14;  // least space between stacked blocks
constexpr double kNotesGap = 16;  // between the blocks and the notes, with a short rule in it
constexpr int kMaxTableColumns = 13;
constexpr int kMaxPalaceLines = 4;
constexpr int kShrinkBeforeWrap = 3; // px a table may lose to keep its cells on single lines

const QColor kText(0x22, 0x1d, 0x18);
const QColor kMuted(0x6b, 0x5d, 0x4c);
const QColor kGrid(0x9c, 0x86, 0x62);
const QColor kHeaderFill(0xea, 0xd9, 0xb4);
const QColor kFirstColumnFill(0xf4, 0xea, 0xd4);
const QColor kRowFill(0xff, 0xfd, 0xf7);
const QColor kStripeFill(0xf8, 0xf1, 0xe2);

struct Failure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// ---------------------------------------------------------------------------------------------
// Fonts and coloured text

QFont textFont(int px, bool bold = false) {
    QFont f;
    // Russian from the sans font, Chinese from the chart's CJK fonts.
    f.setFamilies(QStringList{QStringLiteral("DejaVu Sans")} + chartFontFamilies());
    f.setPixelSize(px);
    f.setBold(bold);
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

double lineHeight(int px) { return std::ceil(px * 1.34); }

// Element colours of stems, branches, element names and trigrams, darker than the chart's pure
// tones so that they read on paper: wood green, fire red, earth ochre, metal grey, water blue.
QColor elementColour(char32_t c) {
    static const QColor wood(0x1f, 0x86, 0x2a), fire(0xcf, 0x1d, 0x1d), earth(0x96, 0x62, 0x0a),
        metal(0x6e, 0x6e, 0x6e), water(0x1d, 0x3c, 0xc8);
    static const std::u32string woodChars = U"甲乙寅卯木震巽", fireChars = U"丙丁巳午火離离",
                                earthChars = U"戊己辰戌丑未土坤艮", metalChars = U"庚辛申酉金乾兌兑",
                                waterChars = U"壬癸亥子水坎";
    if (woodChars.find(c) != std::u32string::npos) return wood;
    if (fireChars.find(c) != std::u32string::npos) return fire;
    if (earthChars.find(c) != std::u32string::npos) return earth;
    if (metalChars.find(c) != std::u32string::npos) return metal;
    if (waterChars.find(c) != std::u32string::npos) return water;
    return QColor();
}

// Ideographs proper: a run of them is one word (a term, a name, a quoted line).
bool isIdeograph(char32_t c) { return (c >= 0x3400 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF); }

bool isTrigram(char32_t c) { return c >= 0x2630 && c <= 0x2637; }

// Which characters of a line take their element colour: a stem, branch, element or trigram is
// coloured only where it stands as a symbol of its own, that is when every ideograph of its run is
// such a symbol (甲己, 辰巳, 坎 in 坎1) - never inside a word (子 of 子孙, 水 of 雨水, 乙 of 太乙).
std::vector<bool> standaloneSymbols(const std::u32string& line) {
    std::vector<bool> coloured(line.size(), false);
    for (size_t i = 0; i < line.size();) {
        if (!isIdeograph(line[i])) {
            ++i;
            continue;
        }
        size_t end = i;
        bool allSymbols = true;
        for (; end < line.size() && isIdeograph(line[end]); ++end)
            if (!elementColour(line[end]).isValid()) allSymbols = false;
        for (size_t k = i; k < end; ++k) coloured[k] = allSymbols;
        i = end;
    }
    return coloured;
}

// A trigram drawn as three bars filling the glyph's advance: the font's own trigram glyphs are too
// thin to read at picture size. Bit n of (code - U+2630) set means line n from the top is broken.
void drawTrigram(QPainter& p, char32_t c, double x, double baseline, double advance, const QColor& colour) {
    // Whole pixels, so that bars and gaps stay sharp; the trigram fills the glyph's advance, its broken
    // lines split by a clear gap (at 14 px: bars 2 px thick, 2 px apart, halves of about 5 px).
    const double px = p.font().pixelSize();
    const double bar = std::max(2.0, std::round(px * 0.16)), space = std::max(2.0, std::round(px * 0.12));
    const double height = 3 * bar + 2 * space, width = std::round(advance);
    const double gap = std::max(3.0, std::round(width * 0.22));
    const double left = std::round(x + (advance - width) / 2), top = std::round(baseline) - height;
    const int bits = static_cast<int>(c - 0x2630);
    p.save();
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    for (int line = 0; line < 3; ++line) {
        const double y = top + line * (bar + space);
        if (bits & (1 << line)) {
            const double half = std::floor((width - gap) / 2);
            p.drawRect(QRectF(left, y, half, bar));
            p.drawRect(QRectF(left + width - half, y, half, bar));
        } else {
            p.drawRect(QRectF(left, y, width, bar));
        }
    }
    p.restore();
}

// Draws one line with its standalone element symbols coloured, starting at `x` on `baseline`.
void drawColouredLine(QPainter& p, const QString& line, double x, double baseline, const QColor& base, bool colour) {
    const QFontMetricsF fm(p.font());
    const std::u32string chars = line.toStdU32String();
    const std::vector<bool> symbol = standaloneSymbols(chars);
    QString run;
    QColor runColour = base;
    const auto flush = [&] {
        if (run.isEmpty()) return;
        p.setPen(runColour);
        p.drawText(QPointF(x, baseline), run);
        x += fm.horizontalAdvance(run);
        run.clear();
    };
    for (size_t i = 0; i < chars.size(); ++i) {
        const char32_t c = chars[i];
        const QString s = QString::fromStdU32String(std::u32string(1, c));
        if (isTrigram(c)) {
            flush();
            const double advance = fm.horizontalAdvance(s);
            drawTrigram(p, c, x, baseline, advance, base);
            x += advance;
            continue;
        }
        const QColor wanted = colour && symbol[i] ? elementColour(c) : base;
        if (wanted != runColour) {
            flush();
            runColour = wanted;
        }
        run += s;
    }
    flush();
}

enum class Align { Left, Centre };

void drawLines(QPainter& p, const QStringList& lines, const QRectF& box, Align align, const QColor& base, bool colour,
               int px) {
    const QFontMetricsF fm(p.font());
    const double lh = lineHeight(px);
    double y = box.top() + (box.height() - lh * lines.size()) / 2;
    for (const QString& line : lines) {
        const double w = fm.horizontalAdvance(line);
        const double x = align == Align::Centre ? box.left() + (box.width() - w) / 2 : box.left();
        drawColouredLine(p, line, x, y + (lh - px) / 2 + px * 0.9, base, colour);
        y += lh;
    }
}

// Breakable pieces of a line: words separated by spaces; a line of Chinese may also break after its
// own punctuation, a compound word after its hyphen. A run of ideographs (a term, a name) and the
// brackets around it are never split.
QStringList tokens(const QString& line) {
    QStringList out;
    QString word;
    for (const char32_t c : line.toStdU32String()) {
        const QString s = QString::fromStdU32String(std::u32string(1, c));
        word += s;
        const bool breakAfter = c == U' ' || QStringLiteral("，。、：；").contains(s) || (c == U'-' && word.size() > 1);
        if (breakAfter) {
            out << word;
            word.clear();
        }
    }
    if (!word.isEmpty()) out << word;
    return out;
}

// Wraps one paragraph (explicit "\n" kept) to `width`; a piece wider than the width is an error.
QStringList wrap(const QString& text, const QFontMetricsF& fm, double width) {
    QStringList lines;
    for (const QString& para : text.split(QLatin1Char('\n'))) {
        QString line;
        for (const QString& t : tokens(para)) {
            const QString candidate = line + t;
            if (line.isEmpty() || fm.horizontalAdvance(candidate.trimmed()) <= width) {
                line = candidate;
            } else {
                lines << line.trimmed();
                line = t;
            }
            if (fm.horizontalAdvance(line.trimmed()) > width) throw Failure("text does not fit: \"" + line.toStdString() + "\"");
        }
        lines << line.trimmed();
    }
    return lines;
}

double widestPiece(const QString& text, const QFontMetricsF& fm) {
    double w = 0;
    for (const QString& para : text.split(QLatin1Char('\n')))
        for (const QString& t : tokens(para)) w = std::max(w, fm.horizontalAdvance(t.trimmed()));
    return w;
}

double widestLine(const QString& text, const QFontMetricsF& fm) {
    double w = 0;
    for (const QString& line : text.split(QLatin1Char('\n'))) w = std::max(w, fm.horizontalAdvance(line));
    return w;
}

// ---------------------------------------------------------------------------------------------
// Blocks

QString str(const QJsonValue& v) { return v.toString(); }

QStringList strings(const QJsonValue& v, const char* what) {
    if (!v.isArray()) throw Failure(std::string(what) + " must be an array of strings");
    QStringList out;
    for (const QJsonValue& e : v.toArray()) {
        if (!e.isString()) throw Failure(std::string(what) + " must hold strings only");
        out << e.toString();
    }
    return out;
}

class Block {
public:
    virtual ~Block() = default;
    // Height at this width and body font size; throws Failure when the width is too small.
    virtual double measure(double width, int px) = 0;
    // Draws into `box` (its height is what measure returned for its width).
    virtual void paint(QPainter& p, const QRectF& box, int px) = 0;

    // Height at the page's body size, or at the largest smaller size at which the block fits the
    // width (a wide table may take a smaller font than the text around it).
    double fit(double width, int px) {
        requestedPx_ = px;
        for (int size = px;; --size) {
            try {
                const double h = measure(width, size);
                px_ = size;
                return h;
            } catch (const Failure&) {
                if (size <= kMinFontPx) throw;
            }
        }
    }
    void draw(QPainter& p, const QRectF& box) { paint(p, box, px_); }
    int fittedPx() const { return px_; }

    QString title;

protected:
    int px_ = kMinFontPx;
    int requestedPx_ = kMaxBodyPx; // the page's body size, which fit() starts from
    double titleHeight(int px) const { return title.isEmpty() ? 0 : lineHeight(px) + 4; }
    // Draws the title at the top of `box` and returns the rest.
    QRectF paintTitle(QPainter& p, const QRectF& box, int px) const {
        if (title.isEmpty()) return box;
        p.setFont(textFont(px, true));
        drawLines(p, {title}, QRectF(box.left(), box.top(), box.width(), lineHeight(px)), Align::Centre,
                  artwork::kCinnabar, false, px);
        return box.adjusted(0, titleHeight(px), 0, 0);
    }
};

std::unique_ptr<Block> parseBlock(const QJsonValue& v, bool nested);

class TableBlock : public Block {
public:
    TableBlock(const QJsonObject& o) {
        title = str(o.value("title"));
        if (o.contains("header")) header_ = strings(o.value("header"), "table header");
        if (!o.value("rows").isArray()) throw Failure("table without rows");
        for (const QJsonValue& r : o.value("rows").toArray()) rows_.push_back(strings(r, "table row"));
        firstColumnIsHeader_ = o.value("firstColumnIsHeader").toBool(false);
        const int columns = !header_.isEmpty() ? header_.size() : (rows_.empty() ? 0 : rows_.front().size());
        if (columns == 0) throw Failure("table without columns");
        if (columns > kMaxTableColumns) throw Failure("table with more than 13 columns");
        for (const QStringList& r : rows_)
            if (r.size() != columns) throw Failure("table row of " + std::to_string(r.size()) + " cells where " + std::to_string(columns) + " are due");
        columns_ = columns;
    }

    double measure(double width, int px) override {
        layout(width, px);
        double h = titleHeight(px);
        for (double r : rowHeights_) h += r;
        return h;
    }

    void paint(QPainter& p, const QRectF& box, int px) override {
        layout(box.width(), px);
        const QRectF area = paintTitle(p, box, px);
        double tableWidth = 0;
        for (double w : columnWidths_) tableWidth += w;
        const double left = area.left() + (area.width() - tableWidth) / 2;
        double y = area.top();
        const QFont plain = textFont(px), bold = textFont(px, true);
        for (size_t r = 0; r < cells_.size(); ++r) {
            const bool headerRow = hasHeader() && r == 0;
            const int bodyRow = static_cast<int>(r) - (hasHeader() ? 1 : 0);
            double x = left;
            for (int c = 0; c < columns_; ++c) {
                const QRectF cell(x, y, columnWidths_[c], rowHeights_[r]);
                const bool headerCell = headerRow || (firstColumnIsHeader_ && c == 0);
                QColor fill = headerRow ? kHeaderFill
                              : (firstColumnIsHeader_ && c == 0) ? kFirstColumnFill
                              : (bodyRow % 2 ? kStripeFill : kRowFill);
                p.fillRect(cell, fill);
                p.setFont(headerCell ? bold : plain);
                const Align align = leftAligned_[c] && !headerRow ? Align::Left : Align::Centre;
                drawLines(p, cells_[r][c], cell.adjusted(padX(px), 0, -padX(px), 0), align, kText, true, px);
                x += columnWidths_[c];
            }
            y += rowHeights_[r];
        }
        // Grid: thin inner lines, a firmer frame and rule under the header.
        const QRectF frame(left, area.top(), tableWidth, y - area.top());
        p.setPen(QPen(kGrid, 1));
        double x = left;
        for (int c = 0; c + 1 < columns_; ++c) {
            x += columnWidths_[c];
            p.drawLine(QPointF(x, frame.top()), QPointF(x, frame.bottom()));
        }
        double ry = frame.top();
        for (size_t r = 0; r + 1 < cells_.size(); ++r) {
            ry += rowHeights_[r];
            p.setPen(QPen(kGrid, hasHeader() && r == 0 ? 1.6 : 1));
            p.drawLine(QPointF(frame.left(), ry), QPointF(frame.right(), ry));
        }
        p.setPen(QPen(kGrid.darker(130), 1.6));
        p.setBrush(Qt::NoBrush);
        p.drawRect(frame);
    }

private:
    bool hasHeader() const { return !header_.isEmpty(); }
    static double padX(int px) { return std::round(px * 0.45); }
    static double padY(int px) { return std::round(px * 0.22); }

    void layout(double width, int px) {
        std::vector<QStringList> all;
        if (hasHeader()) all.push_back(header_);
        for (const QStringList& r : rows_) all.push_back(r);
        const QFontMetricsF plain(textFont(px)), bold(textFont(px, true));
        std::vector<double> natural(columns_, 0), least(columns_, 0);
        for (size_t r = 0; r < all.size(); ++r)
            for (int c = 0; c < columns_; ++c) {
                const QFontMetricsF& fm = (hasHeader() && r == 0) || (firstColumnIsHeader_ && c == 0) ? bold : plain;
                natural[c] = std::max(natural[c], widestLine(all[r][c], fm) + 2 * padX(px) + 1);
                least[c] = std::max(least[c], widestPiece(all[r][c], fm) + 2 * padX(px) + 1);
            }
        double sumNatural = 0, sumLeast = 0;
        for (int c = 0; c < columns_; ++c) sumNatural += natural[c], sumLeast += least[c];
        if (sumLeast > width) throw Failure("table too wide at " + std::to_string(px) + " px");
        // A table a little too wide takes a slightly smaller font before its cells are wrapped.
        if (sumNatural > width && px > std::max(kMinFontPx, requestedPx_ - kShrinkBeforeWrap))
            throw Failure("table too wide for single lines at " + std::to_string(px) + " px");
        columnWidths_.assign(columns_, 0);
        leftAligned_.assign(columns_, false);
        if (sumNatural <= width) {
            // Room to spare: widen every column alike, the table to at most the whole width.
            const double target = std::min(width, std::max(sumNatural * 1.35, std::min(width, sumNatural + 160)));
            for (int c = 0; c < columns_; ++c) columnWidths_[c] = natural[c] + (target - sumNatural) / columns_;
        } else {
            // Too narrow: every column keeps its widest word, the rest goes by what each wants more.
            const double want = sumNatural - sumLeast;
            for (int c = 0; c < columns_; ++c)
                columnWidths_[c] = least[c] + (width - sumLeast) * (want > 0 ? (natural[c] - least[c]) / want : 0);
        }
        cells_.assign(all.size(), std::vector<QStringList>(columns_));
        rowHeights_.assign(all.size(), 0);
        for (size_t r = 0; r < all.size(); ++r) {
            int lines = 1;
            for (int c = 0; c < columns_; ++c) {
                const QFontMetricsF& fm = (hasHeader() && r == 0) || (firstColumnIsHeader_ && c == 0) ? bold : plain;
                cells_[r][c] = wrap(all[r][c], fm, columnWidths_[c] - 2 * padX(px));
                lines = std::max(lines, static_cast<int>(cells_[r][c].size()));
                if (cells_[r][c].size() > 1 && !all[r][c].contains(QLatin1Char('\n'))) leftAligned_[c] = true;
            }
            rowHeights_[r] = lines * lineHeight(px) + 2 * padY(px);
        }
    }

    QStringList header_;
    std::vector<QStringList> rows_;
    bool firstColumnIsHeader_ = false;
    int columns_ = 0;
    std::vector<double> columnWidths_, rowHeights_;
    std::vector<bool> leftAligned_;
    std::vector<std::vector<QStringList>> cells_;
};

// The nine palaces in the Lo Shu square, south at the top: 4 9 2 / 3 5 7 / 8 1 6.
class PalacesBlock : public Block {
public:
    PalacesBlock(const QJsonObject& o) {
        title = str(o.value("title"));
        const QJsonObject cells = o.value("cells").toObject();
        for (auto it = cells.begin(); it != cells.end(); ++it) {
            bool ok = false;
            const int n = it.key().toInt(&ok);
            if (!ok || n < 1 || n > 9) throw Failure("palace key \"" + it.key().toStdString() + "\" is not 1..9");
            lines_[n] = strings(it.value(), "palace lines");
            if (lines_[n].size() > kMaxPalaceLines) throw Failure("palace " + std::to_string(n) + " has more than 4 lines");
        }
    }

    double measure(double width, int px) override {
        geometry(width, px);
        return titleHeight(px) + 2 * sideRoom(px) + 3 * cellHeight_;
    }

    void paint(QPainter& p, const QRectF& box, int px) override {
        geometry(box.width(), px);
        const QRectF area = paintTitle(p, box, px);
        const double side = sideRoom(px);
        const QRectF square(area.left() + (area.width() - 3 * cellWidth_) / 2, area.top() + side, 3 * cellWidth_,
                            3 * cellHeight_);
        static constexpr int kOrder[9] = {4, 9, 2, 3, 5, 7, 8, 1, 6};
        static const char* const kTrigram[10] = {"", "坎", "坤", "震", "巽", "中", "乾", "兑", "艮", "离"};
        // Pale element tints: water, earth, wood, wood, earth, metal, metal, earth, fire.
        static const QColor kTint[10] = {QColor(), QColor(0xe6, 0xec, 0xfa), QColor(0xf6, 0xec, 0xd6),
                                         QColor(0xe6, 0xf3, 0xe2), QColor(0xe6, 0xf3, 0xe2), QColor(0xf6, 0xec, 0xd6),
                                         QColor(0xef, 0xef, 0xec), QColor(0xef, 0xef, 0xec), QColor(0xf6, 0xec, 0xd6),
                                         QColor(0xfb, 0xe6, 0xe1)};
        const int small = std::max(kMinFontPx, px - 4);
        for (int i = 0; i < 9; ++i) {
            const int n = kOrder[i];
            const QRectF cell(square.left() + (i % 3) * cellWidth_, square.top() + (i / 3) * cellHeight_, cellWidth_,
                              cellHeight_);
            p.fillRect(cell, kTint[n]);
            p.setFont(textFont(small));
            p.setPen(kMuted);
            p.drawText(cell.adjusted(5, 2, -5, -2), Qt::AlignLeft | Qt::AlignTop,
                       QString::number(n) + QChar(' ') + QString::fromUtf8(kTrigram[n]));
            p.setFont(textFont(px));
            drawLines(p, wrapped_[n], cell.adjusted(6, lineHeight(small), -6, -4), Align::Centre, kText, true, px);
        }
        p.setPen(QPen(kGrid, 1));
        for (int k = 1; k < 3; ++k) {
            p.drawLine(QPointF(square.left() + k * cellWidth_, square.top()), QPointF(square.left() + k * cellWidth_, square.bottom()));
            p.drawLine(QPointF(square.left(), square.top() + k * cellHeight_), QPointF(square.right(), square.top() + k * cellHeight_));
        }
        p.setPen(QPen(kGrid.darker(130), 1.6));
        p.setBrush(Qt::NoBrush);
        p.drawRect(square);
        // The four directions around the square.
        p.setFont(textFont(small));
        p.setPen(kMuted);
        p.drawText(QRectF(square.left(), square.top() - side, square.width(), side), Qt::AlignCenter, QStringLiteral("Юг 南"));
        p.drawText(QRectF(square.left(), square.bottom(), square.width(), side), Qt::AlignCenter, QStringLiteral("Север 北"));
        for (int s = 0; s < 2; ++s) {
            p.save();
            const double x = s == 0 ? square.left() - side / 2 : square.right() + side / 2;
            p.translate(x, square.center().y());
            p.rotate(s == 0 ? -90 : 90);
            p.drawText(QRectF(-square.height() / 2, -side / 2, square.height(), side), Qt::AlignCenter,
                       s == 0 ? QStringLiteral("Восток 东") : QStringLiteral("Запад 西"));
            p.restore();
        }
    }

private:
    static double sideRoom(int px) { return lineHeight(std::max(kMinFontPx, px - 4)) + 2; }

    void geometry(double width, int px) {
        const int small = std::max(kMinFontPx, px - 4);
        const QFontMetricsF fm(textFont(px));
        const double usable = width - 2 * sideRoom(px);
        double natural = 0;
        for (int n = 1; n <= 9; ++n)
            for (const QString& l : lines_[n]) natural = std::max(natural, fm.horizontalAdvance(l) + 14);
        cellWidth_ = std::min(usable / 3, std::max(natural, px * 7.0));
        // As with tables: a slightly smaller font before lines are wrapped.
        if (natural > cellWidth_ && px > std::max(kMinFontPx, requestedPx_ - kShrinkBeforeWrap))
            throw Failure("palace lines too wide for single lines at " + std::to_string(px) + " px");
        int most = 1;
        for (int n = 1; n <= 9; ++n) {
            wrapped_[n].clear();
            for (const QString& l : lines_[n]) wrapped_[n] << wrap(l, fm, cellWidth_ - 12);
            most = std::max(most, static_cast<int>(wrapped_[n].size()));
        }
        cellHeight_ = std::max(lineHeight(small) + most * lineHeight(px) + 8, cellWidth_ * 0.42);
    }

    QStringList lines_[10];
    QStringList wrapped_[10];
    double cellWidth_ = 0, cellHeight_ = 0;
};

class TextBlock : public Block {
public:
    TextBlock(const QJsonObject& o) {
        title = str(o.value("title"));
        lines_ = strings(o.value("lines"), "text lines");
    }
    double measure(double width, int px) override {
        layout(width, px);
        return titleHeight(px) + height_;
    }
    void paint(QPainter& p, const QRectF& box, int px) override {
        layout(box.width(), px);
        const QRectF area = paintTitle(p, box, px);
        p.setFont(textFont(px));
        double y = area.top();
        for (const QStringList& para : wrapped_) {
            drawLines(p, para, QRectF(area.left(), y, area.width(), para.size() * lineHeight(px)), Align::Left, kText,
                      true, px);
            y += para.size() * lineHeight(px) + gap(px);
        }
    }

private:
    static double gap(int px) { return std::round(px * 0.35); }
    void layout(double width, int px) {
        const QFontMetricsF fm(textFont(px));
        wrapped_.clear();
        height_ = 0;
        for (const QString& l : lines_) {
            wrapped_.push_back(wrap(l, fm, width));
            height_ += wrapped_.back().size() * lineHeight(px);
        }
        height_ += gap(px) * std::max(0, static_cast<int>(lines_.size()) - 1);
    }
    QStringList lines_;
    std::vector<QStringList> wrapped_;
    double height_ = 0;
};

class RowBlock : public Block {
public:
    RowBlock(const QJsonObject& o) {
        title = str(o.value("title"));
        if (!o.value("blocks").isArray() || o.value("blocks").toArray().isEmpty()) throw Failure("row without blocks");
        for (const QJsonValue& b : o.value("blocks").toArray()) {
            children_.push_back(parseBlock(b, true));
            allTables_ = allTables_ && b.toObject().value("kind").toString() == QLatin1String("table");
        }
    }
    // Blocks side by side share one font size: the largest at which every one of them fits.
    double measure(double width, int px) override {
        int common = px;
        for (int round = 0; round < 8; ++round) {
            heights_.clear();
            int least = common;
            for (auto& c : children_) {
                heights_.push_back(c->fit(childWidth(width), common));
                least = std::min(least, c->fittedPx());
            }
            if (least == common) break;
            common = least;
        }
        double h = 0;
        for (double c : heights_) h = std::max(h, c);
        return titleHeight(px) + h;
    }
    void paint(QPainter& p, const QRectF& box, int px) override {
        const QRectF area = paintTitle(p, box, px);
        const double w = childWidth(area.width());
        for (size_t i = 0; i < children_.size(); ++i) {
            const double h = heights_[i];
            // Columns of tables line up at the top; a diagram beside a table is centred on it.
            const double top = allTables_ ? area.top() : area.top() + (area.height() - h) / 2;
            const QRectF child(area.left() + i * (w + kGap), top, w, h);
            children_[i]->draw(p, child);
        }
    }

private:
    static constexpr double kGap = 18;
    double childWidth(double width) const { return (width - kGap * (children_.size() - 1)) / children_.size(); }
    std::vector<std::unique_ptr<Block>> children_;
    std::vector<double> heights_;
    bool allTables_ = true;
};

std::unique_ptr<Block> parseBlock(const QJsonValue& v, bool nested) {
    const QJsonObject o = v.toObject();
    const QString kind = o.value("kind").toString();
    if (kind == "table") return std::make_unique<TableBlock>(o);
    if (kind == "palaces") return std::make_unique<PalacesBlock>(o);
    if (kind == "text") return std::make_unique<TextBlock>(o);
    if (kind == "row") {
        if (nested) throw Failure("a row inside a row");
        return std::make_unique<RowBlock>(o);
    }
    throw Failure("unknown block kind \"" + kind.toStdString() + "\"");
}

// ---------------------------------------------------------------------------------------------
// The page

void paintPaper(QPainter& p) {
    p.fillRect(QRect(0, 0, kWidth, kHeight), artwork::kPaper);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(artwork::kCinnabar, 2.2));
    p.drawRect(QRectF(9, 9, kWidth - 18, kHeight - 18));
    p.setPen(QPen(artwork::kCinnabar, 0.8));
    p.drawRect(QRectF(14, 14, kWidth - 28, kHeight - 28));
    // Small corner squares in the frame.
    p.setBrush(artwork::kCinnabar);
    for (const QPointF c : {QPointF(11.5, 11.5), QPointF(kWidth - 11.5, 11.5), QPointF(11.5, kHeight - 11.5),
                            QPointF(kWidth - 11.5, kHeight - 11.5)})
        p.drawRect(QRectF(c.x() - 4, c.y() - 4, 8, 8));
}

// A rule with a diamond in its middle, under the title.
void paintRule(QPainter& p, double y) {
    const double cx = kWidth / 2.0;
    p.setPen(QPen(artwork::kCinnabar, 1));
    p.drawLine(QPointF(cx - 200, y), QPointF(cx - 9, y));
    p.drawLine(QPointF(cx + 9, y), QPointF(cx + 200, y));
    QPainterPath diamond;
    diamond.moveTo(cx, y - 4.5);
    diamond.lineTo(cx + 6, y);
    diamond.lineTo(cx, y + 4.5);
    diamond.lineTo(cx - 6, y);
    diamond.closeSubpath();
    p.fillPath(diamond, artwork::kCinnabar);
}

struct Page {
    QString title, subtitle;
    QStringList notes;
    std::vector<std::unique_ptr<Block>> blocks;
};

Page parsePage(const QJsonObject& root) {
    Page page;
    page.title = root.value("title").toString();
    if (page.title.isEmpty()) throw Failure("no title");
    page.subtitle = root.value("subtitle").toString();
    if (root.contains("notes")) page.notes = strings(root.value("notes"), "notes");
    if (!root.value("blocks").isArray() || root.value("blocks").toArray().isEmpty()) throw Failure("no blocks");
    for (const QJsonValue& b : root.value("blocks").toArray()) page.blocks.push_back(parseBlock(b, false));
    return page;
}

QImage renderPage(Page& page) {
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    paintPaper(p);

    const double contentWidth = kWidth - 2 * kMargin;
    // Title: the largest size that fits on one line.
    int titlePx = kTitleMaxPx;
    while (titlePx > kTitleMinPx && QFontMetricsF(textFont(titlePx, true)).horizontalAdvance(page.title) > contentWidth)
        --titlePx;
    if (QFontMetricsF(textFont(titlePx, true)).horizontalAdvance(page.title) > contentWidth)
        throw Failure("title too long");
    double y = 26;
    p.setFont(textFont(titlePx, true));
    drawLines(p, {page.title}, QRectF(kMargin, y, contentWidth, lineHeight(titlePx)), Align::Centre, artwork::kCinnabar,
              false, titlePx);
    y += lineHeight(titlePx) + 4;
    paintRule(p, y);
    y += 8;
    if (!page.subtitle.isEmpty()) {
        int subPx = 17;
        while (subPx > kMinFontPx && QFontMetricsF(textFont(subPx)).horizontalAdvance(page.subtitle) > contentWidth) --subPx;
        p.setFont(textFont(subPx));
        const QStringList lines = wrap(page.subtitle, QFontMetricsF(p.font()), contentWidth);
        drawLines(p, lines, QRectF(kMargin, y, contentWidth, lines.size() * lineHeight(subPx)), Align::Centre, kMuted,
                  false, subPx);
        y += lines.size() * lineHeight(subPx);
    }
    y += 8;
    const double bottom = kHeight - 26;

    // The largest body size at which the blocks and the notes fit.
    const bool trace = qEnvironmentVariableIsSet("ZORKAN_RENDER_TRACE"); // sizes tried, on stderr
    for (int px = kMaxBodyPx; px >= kMinFontPx; --px) {
        const int notesPx = std::min(px, std::clamp(px - 3, kNotesMinPx, 16)); // never above the body
        try {
            const QFontMetricsF notesFm(textFont(notesPx));
            QStringList noteLines;
            for (const QString& n : page.notes) noteLines << wrap(n, notesFm, contentWidth);
            const double notesHeight = noteLines.isEmpty() ? 0 : noteLines.size() * lineHeight(notesPx) + kNotesGap;
            std::vector<double> heights;
            double total = 0;
            for (auto& b : page.blocks) {
                heights.push_back(b->fit(contentWidth, px));
                total += heights.back();
            }
            const double room = bottom - notesHeight - y;
            const double gaps = kBlockGap * (page.blocks.size() - 1);
            if (trace) std::fprintf(stderr, "  %d px: %.0f of %.0f\n", px, total + gaps, room);
            if (total + gaps > room) continue;
            // Spare height goes between and around the blocks, at most 36 px a gap.
            const double spare = room - total - gaps;
            const double extra = std::min(36.0, spare / (page.blocks.size() + 1));
            double by = y + (spare - extra * (page.blocks.size() - 1)) / 2;
            for (size_t i = 0; i < page.blocks.size(); ++i) {
                page.blocks[i]->draw(p, QRectF(kMargin, by, contentWidth, heights[i]));
                by += heights[i] + kBlockGap + extra;
            }
            if (!noteLines.isEmpty()) {
                const double top = bottom - notesHeight + kNotesGap;
                p.setPen(QPen(kGrid, 0.8));
                p.drawLine(QPointF(kMargin, top - kNotesGap / 2), QPointF(kMargin + 160, top - kNotesGap / 2));
                p.setFont(textFont(notesPx));
                drawLines(p, noteLines, QRectF(kMargin, top, contentWidth, noteLines.size() * lineHeight(notesPx)),
                          Align::Left, kMuted, false, notesPx);
            }
            if (trace) std::fprintf(stderr, "body %d px, %.0f of %.0f px high\n", px, total + gaps, room);
            return image;
        } catch (const Failure&) {
            if (px == kMinFontPx) throw;
        }
    }
    throw Failure("content does not fit even at 13 px: shorten the cells or split the picture");
}

void savePicture(const QImage& image, const QString& path) {
    const QString format = path.endsWith(QLatin1String(".png")) ? QStringLiteral("PNG") : QStringLiteral("JPG");
    if (!image.save(path, format.toLatin1().constData(), format == "JPG" ? kJpegQuality : -1))
        throw Failure("cannot write " + path.toStdString());
}

void renderPicture(int index, const QString& jsonPath, const QString& outPath) {
    QFile file(jsonPath);
    if (!file.open(QIODevice::ReadOnly)) throw Failure("cannot read the file");
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(file.readAll(), &error);
    if (doc.isNull()) throw Failure("JSON error at offset " + std::to_string(error.offset) + ": " + error.errorString().toStdString());
    const QJsonObject root = doc.object();
    const QString caption = root.value("caption").toString();
    if (caption != QString::fromUtf8(zorkan::kInfoCaptions[index]))
        throw Failure("caption \"" + caption.toStdString() + "\" differs from the list's \"" + zorkan::kInfoCaptions[index] + "\"");
    Page page = parsePage(root);
    savePicture(renderPage(page), outPath);
}

// The viewer's picture before the first choice: the emblem with the method's name.
void renderTitle(const QString& outPath) {
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    paintPaper(p);
    QFont name;
    name.setFamilies(chartFontFamilies());
    name.setPixelSize(64);
    name.setLetterSpacing(QFont::AbsoluteSpacing, 18);
    p.setFont(name);
    p.setPen(artwork::kCinnabar);
    p.drawText(QRectF(0, 36, kWidth, 90), Qt::AlignCenter, QStringLiteral("奇門遁甲"));
    artwork::drawEmblem(p, QPointF(kWidth / 2.0, 356), 180, true);
    paintRule(p, 612);
    p.setFont(textFont(26, true));
    p.setPen(kText);
    p.drawText(QRectF(0, 622, kWidth, 36), Qt::AlignCenter, QStringLiteral("Справочные данные"));
    p.setFont(textFont(16));
    p.setPen(kMuted);
    p.drawText(QRectF(0, 658, kWidth, 26), Qt::AlignCenter,
               QStringLiteral("Выберите таблицу в списке или щёлкните по картинке"));
    p.end();
    savePicture(image, outPath);
}

// The About window's picture: the emblem alone on a transparent square.
void renderEmblem(const QString& outPath) {
    QImage image(256, 256, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    artwork::drawEmblem(p, QPointF(128, 128), 124, false); // shown small: without the trigrams' names
    p.end();
    savePicture(image, outPath);
}

} // namespace

int main(int argc, char* argv[]) {
    // Fonts need a platform; the offscreen one needs no display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    const QString what = args.value(1);
    const QString named = what == "picture" ? args.value(3) : args.value(2);
    try {
        if (what == "picture" && args.size() == 5) {
            bool ok = false;
            const int index = args.value(2).toInt(&ok);
            if (!ok || index < 0 || index >= zorkan::kInfoPictureCount) throw Failure("picture index out of 0..30");
            renderPicture(index, args.value(3), args.value(4));
        } else if (what == "title" && args.size() == 3) {
            renderTitle(args.value(2));
        } else if (what == "emblem" && args.size() == 3) {
            renderEmblem(args.value(2));
        } else {
            std::fprintf(stderr,
                         "usage: render_reference picture <index> <data.json> <out.jpg>\n"
                         "       render_reference title <out.jpg>\n"
                         "       render_reference emblem <out.png>\n");
            return 2;
        }
    } catch (const Failure& f) {
        std::fprintf(stderr, "%s: error: %s\n", named.toLocal8Bit().constData(), f.what());
        return 1;
    }
    return 0;
}
