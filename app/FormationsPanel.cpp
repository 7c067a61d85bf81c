#include "app/FormationsPanel.h"

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QPainter>
#include <QStyleOptionFocusRect>
#include <QStylePainter>
#include <QTextBrowser>
#include <QVBoxLayout>
#include <QLabel>
#include <QResizeEvent>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>

#include "gui/ChartFont.h"
#include "gui/Scaled.h"
#include "gui/Utf8Text.h"

using namespace zorkan::formations;

namespace {

constexpr int kLineHeight = 24;    // design pixels, one line of names
constexpr int kLines = 2;
constexpr int kTopMargin = 2;
constexpr int kFontPixels = 16;    // design pixels
constexpr int kItemGap = 6;        // between names
constexpr int kGroupGap = 14;      // before a palace caption
constexpr int kMargin = 8;

// By palace 0..9: the whole chart, then the Luo Shu palaces' directions.
const char* const kDirections[10] = {"全局", "北", "西南", "东", "东南", "中", "西北", "西", "东北", "南"};
const char* const kRussianDirections[10] = {"весь расклад", "север",  "юго-запад", "восток",  "юго-восток",
                                            "центр",        "северо-запад", "запад", "северо-восток", "юг"};

QString natureText(Nature nature) {
    switch (nature) {
    case Nature::Favourable: return QStringLiteral("благоприятная");
    case Nature::Unfavourable: return QStringLiteral("неблагоприятная");
    case Nature::Mixed: break;
    }
    return QStringLiteral("двойственная");
}

} // namespace

QString palaceCaption(int palace) {
    if (palace <= 0 || palace > 9) return QString::fromUtf8(kDirections[0]);
    return QStringLiteral("%1 %2").arg(palace).arg(QString::fromUtf8(kDirections[palace]));
}

QString palaceRussianCaption(int palace) {
    if (palace <= 0 || palace > 9) return QString::fromUtf8(kRussianDirections[0]);
    return QStringLiteral("%1 (дом %2)").arg(QString::fromUtf8(kRussianDirections[palace])).arg(palace);
}

QColor natureColour(Nature nature) {
    switch (nature) {
    case Nature::Favourable: return QColor(0x00, 0x70, 0x30);
    case Nature::Unfavourable: return QColor(0xB0, 0x10, 0x10);
    case Nature::Mixed: break;
    }
    return QColor(0x80, 0x60, 0x00);
}

QString formationDescription(const CatalogueEntry& entry) {
    return QStringLiteral("%1 — %2 (%3): %4")
        .arg(fromUtf8(entry.chinese), fromUtf8(entry.russian), natureText(entry.nature), fromUtf8(entry.meaning));
}

QString formationChineseNames(const FormationSet& set) {
    QStringList names;
    const auto& entries = formationEntries();
    for (FormationIndex i = 0; i < entries.size(); ++i)
        if (set.test(i)) names << fromUtf8(entries[i].chinese);
    return names.join(QLatin1Char(' '));
}

FormationsPanel::FormationsPanel(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("FormationsPanel"));
    setFixedHeight(Scaled(kTopMargin) + kLines * Scaled(kLineHeight) + Scaled(kTopMargin));
    QFont font;
    font.setFamilies(QStringList{QApplication::font().family()} + chartFontFamilies()); // Chinese names in the chart's font
    font.setPixelSize(Scaled(kFontPixels));
    setFont(font);
    setToolTip(QStringLiteral("Формации (格局) расклада по домам. Щелчок или Enter: их значения"));
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    none_ = new QLabel(this);
    none_->setObjectName(QStringLiteral("FormationsNone"));
    more_ = new QLabel(this);
    more_->setObjectName(QStringLiteral("FormationsMore"));
    for (QLabel* label : {none_, more_}) {
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, QColor(0x60, 0x60, 0x60));
        label->setPalette(palette);
    }
    clear();
}

void FormationsPanel::showFormations(const ChartFormations& found) {
    found_ = found;
    emphasis_.reset();
    rebuild();
}

void FormationsPanel::clear() {
    found_.reset();
    emphasis_.reset();
    rebuild();
}

void FormationsPanel::setEmphasis(const Emphasis& emphasis) {
    emphasis_ = emphasis;
    rebuild();
}

QStringList FormationsPanel::lines() const {
    QStringList result;
    if (!found_) return result;
    for (int p = 0; p < 10; ++p) {
        if (found_->at[p].any()) result << palaceCaption(p) + QStringLiteral(": ") + formationChineseNames(found_->at[p]);
    }
    return result;
}

QStringList FormationsPanel::itemTexts() const {
    QStringList texts;
    for (const QLabel* item : items_) texts << item->text();
    return texts;
}

QTextDocumentFragment FormationsPanel::listing() const {
    if (!found_) return {};
    QTextDocument doc;
    QTextCursor cursor(&doc);
    cursor.insertText(found_->any() ? QStringLiteral("Формации (格局):") : QStringLiteral("Формаций (格局) нет."));
    const auto& entries = formationEntries();
    for (int p = 0; p < 10; ++p) {
        if (!found_->at[p].any()) continue;
        cursor.insertBlock();
        const QString direction = QString::fromUtf8(kRussianDirections[p]);
        cursor.insertText(palaceCaption(p) + QStringLiteral(" (") + direction + QStringLiteral("): "), QTextCharFormat());
        bool first = true;
        for (FormationIndex i = 0; i < entries.size(); ++i) {
            if (!found_->at[p].test(i)) continue;
            if (!first) cursor.insertText(QStringLiteral(", "), QTextCharFormat());
            first = false;
            QTextCharFormat name;
            name.setForeground(natureColour(entries[i].nature));
            cursor.insertText(fromUtf8(entries[i].chinese), name);
            cursor.insertText(QStringLiteral(" (") + fromUtf8(entries[i].russian) + QLatin1Char(')'), QTextCharFormat());
        }
    }
    cursor.insertBlock(); // a blank line before what follows
    return QTextDocumentFragment(&doc);
}

std::vector<int> FormationsPanel::palaceOrder() const {
    std::vector<int> palaces;
    const int first = emphasis_ ? emphasis_->palace : -1;
    if (first >= 0 && first < 10) palaces.push_back(first);
    for (int p = 0; p < 10; ++p)
        if (p != first) palaces.push_back(p);
    return palaces;
}

std::vector<FormationIndex> FormationsPanel::formationOrder(int palace) const {
    std::vector<FormationIndex> order;
    if (!found_) return order;
    const auto& entries = formationEntries();
    const bool emphasised = emphasis_ && emphasis_->palace == palace;
    for (const bool sought : {true, false})
        for (FormationIndex i = 0; i < entries.size(); ++i)
            if (found_->at[palace].test(i) && (emphasised && emphasis_->formations.test(i)) == sought) order.push_back(i);
    return order;
}

void FormationsPanel::showDetails() {
    if (!details_) {
        details_ = new QDialog(this);
        details_->setObjectName(QStringLiteral("FormationsDetails"));
        details_->setWindowTitle(QStringLiteral("Формации (格局) расклада"));
        auto* layout = new QVBoxLayout(details_);
        detailsText_ = new QTextBrowser(details_);
        detailsText_->setObjectName(QStringLiteral("FormationsDetailsText"));
        layout->addWidget(detailsText_);
        details_->resize(Scaled(560), Scaled(420));
    }
    QTextDocument* doc = detailsText_->document();
    doc->clear();
    QTextCursor cursor(doc);
    QTextCharFormat plain;
    QTextCharFormat heading;
    heading.setFontWeight(QFont::Bold);
    if (!found_) cursor.insertText(QStringLiteral("Расклад не построен: формаций нет."), plain);
    else if (!found_->any()) cursor.insertText(QStringLiteral("В этом раскладе формаций (格局) нет."), plain);
    const auto& entries = formationEntries();
    bool firstBlock = true;
    for (const int p : found_ ? palaceOrder() : std::vector<int>{}) {
        if (!found_->at[p].any()) continue;
        if (!firstBlock) cursor.insertBlock();
        firstBlock = false;
        cursor.insertText(palaceCaption(p) + QStringLiteral(" — ") + palaceRussianCaption(p), heading);
        for (const FormationIndex i : formationOrder(p)) {
            cursor.insertBlock();
            QTextCharFormat name;
            name.setForeground(natureColour(entries[i].nature));
            name.setFontWeight(QFont::Bold);
            cursor.insertText(QStringLiteral("    ") + fromUtf8(entries[i].chinese), name);
            cursor.insertText(QStringLiteral(" — ") + formationDescription(entries[i]).section(QStringLiteral(" — "), 1), plain);
        }
    }
    detailsText_->moveCursor(QTextCursor::Start);
    details_->show();
    details_->raise();
    details_->activateWindow();
}

void FormationsPanel::mouseReleaseEvent(QMouseEvent* event) {
    QWidget::mouseReleaseEvent(event);
    if (found_) showDetails();
}

void FormationsPanel::keyPressEvent(QKeyEvent* event) {
    const int key = event->key();
    if (found_ && (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space)) {
        showDetails();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void FormationsPanel::paintEvent(QPaintEvent* event) {
    QWidget::paintEvent(event);
    if (!hasFocus()) return;
    QStylePainter painter(this);
    QStyleOptionFocusRect option;
    option.initFrom(this);
    option.rect = rect().adjusted(1, 1, -1, -1);
    painter.drawPrimitive(QStyle::PE_FrameFocusRect, option);
}

void FormationsPanel::rebuild() {
    qDeleteAll(items_);
    items_.clear();
    none_->setText(!found_ ? QString() : QStringLiteral("Формаций (格局) нет"));
    if (found_) {
        const auto& entries = formationEntries();
        // The palace a search found comes first, and the formations it was found for lead it.
        const int first = emphasis_ ? emphasis_->palace : -1;
        for (const int p : palaceOrder()) {
            if (!found_->at[p].any()) continue;
            const bool emphasised = p == first;
            auto* caption = new QLabel(palaceCaption(p) + QLatin1Char(':'), this);
            caption->setProperty("palace", p);
            caption->setToolTip(palaceRussianCaption(p));
            QPalette grey = caption->palette();
            grey.setColor(QPalette::WindowText, emphasised ? QColor(0x00, 0x00, 0x00) : QColor(0x50, 0x50, 0x50));
            caption->setPalette(grey);
            if (emphasised) {
                QFont bold = caption->font();
                bold.setBold(true);
                caption->setFont(bold);
            }
            items_ << caption;
            for (const FormationIndex i : formationOrder(p)) {
                auto* name = new QLabel(fromUtf8(entries[i].chinese), this);
                name->setObjectName(QString::fromStdString("Formation_" + entries[i].id));
                name->setToolTip(formationDescription(entries[i]));
                QPalette palette = name->palette();
                palette.setColor(QPalette::WindowText, natureColour(entries[i].nature));
                name->setPalette(palette);
                items_ << name;
            }
        }
    }
    none_->setVisible(found_ && items_.isEmpty());
    placeItems();
}

void FormationsPanel::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    placeItems();
}

// Line by line from the left: a palace starts a new line when its names would not fit whole on
// this one; what does not fit on the last line is gathered into "… ещё N", whose tooltip names it.
void FormationsPanel::placeItems() {
    none_->adjustSize();
    none_->move(Scaled(kMargin), (Scaled(kLineHeight) - none_->height()) / 2 + Scaled(kTopMargin));
    more_->setText(QStringLiteral("… ещё 99"));
    more_->adjustSize();
    const int limit = width() - Scaled(kMargin);
    const int lineHeight = Scaled(kLineHeight);
    const int lines = std::max(1, (height() - Scaled(kTopMargin)) / lineHeight);
    int line = 0;
    int x = Scaled(kMargin);
    bool overflow = false;
    int hidden = 0; // names left out
    QStringList hiddenNames;
    QString groupCaption;   // the caption of the palace being placed
    QString hiddenCaption;  // the caption of the palace whose names the tooltip lists last
    const auto top = [&](const QLabel* item) { return Scaled(kTopMargin) + line * lineHeight + (lineHeight - item->height()) / 2; };
    for (qsizetype k = 0; k < items_.size(); ++k) {
        QLabel* item = items_[k];
        item->adjustSize();
        const bool caption = item->property("palace").isValid();
        if (caption) groupCaption = item->text();
        // A palace's caption and names, measured together; a caption never stands without its first name.
        int groupWidth = item->width();
        int headWidth = item->width();
        if (caption) {
            for (qsizetype j = k + 1; j < items_.size() && !items_[j]->property("palace").isValid(); ++j) {
                items_[j]->adjustSize();
                groupWidth += Scaled(kItemGap) + items_[j]->width();
                if (j == k + 1) headWidth = groupWidth;
            }
        }
        const bool lineStart = x == Scaled(kMargin);
        int gap = lineStart ? 0 : Scaled(caption ? kGroupGap : kItemGap);
        const bool lastLine = line + 1 >= lines;
        const bool lastItem = k + 1 == items_.size();
        const int room = limit - (lastLine && !lastItem ? more_->width() + Scaled(kItemGap) : 0);
        const int wanted = caption ? groupWidth : item->width();
        if (!overflow && !lineStart && x + gap + wanted > room && !lastLine) {
            ++line;
            x = Scaled(kMargin);
            gap = 0;
        }
        const bool fits = x + gap + (caption ? headWidth : item->width()) <= (line + 1 >= lines ? room : limit);
        if (!overflow && fits) {
            item->move(x + gap, top(item));
            item->show();
            x += gap + item->width();
        } else {
            item->hide();
            overflow = true;
            if (!caption) ++hidden;
            // Every name in the tooltip stands under its palace, also when the palace's first names fit.
            if (hiddenCaption != groupCaption) {
                hiddenNames << QStringLiteral("\n") + groupCaption;
                hiddenCaption = groupCaption;
            }
            if (!caption) hiddenNames << item->toolTip();
        }
    }
    more_->setVisible(hidden > 0);
    if (hidden > 0) {
        more_->setText(QStringLiteral("… ещё %1").arg(hidden));
        more_->setToolTip(hiddenNames.join(QLatin1Char('\n')).trimmed());
        more_->adjustSize();
        more_->move(x + Scaled(kItemGap), top(more_));
    }
}
