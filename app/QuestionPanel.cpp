#include "app/QuestionPanel.h"

#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QTextBrowser>
#include <QTextEdit>
#include <QVBoxLayout>

#include "app/FormationsPanel.h"
#include "chart/geometry.h"
#include "gui/Scaled.h"
#include "gui/Utf8Text.h"

using namespace zorkan;
using namespace zorkan::formations;

namespace {

constexpr int kTextLines = 4;      // lines of text shown without scrolling
constexpr int kLineHeight = 20;    // design pixels
constexpr int kChooserWidth = 220; // design pixels
constexpr int kMargin = 8;
// The background of the use palaces on the chart, and of the destiny year's heaven stem.
const QColor kUseMark(0xFF, 0xF0, 0xA8);
const QColor kDestinyMark(0xC8, 0xE0, 0xFF);
constexpr int kCellLines = 3;
constexpr int kCellColumns = 6;

QString vigourInWords(Vigour v) {
    switch (v) {
    case Vigour::Prosperous: return QStringLiteral("в расцвете (旺)");
    case Vigour::Strong: return QStringLiteral("в силе (相)");
    case Vigour::Resting: return QStringLiteral("на покое (休)");
    case Vigour::Confined: return QStringLiteral("в заточении (囚)");
    case Vigour::Dead: return QStringLiteral("без сил (死)");
    case Vigour::Abandoned: return QStringLiteral("в упадке (废)");
    }
    return {};
}

QString relationInWords(DoorRelation r) {
    switch (r) {
    case DoorRelation::None: return {};
    case DoorRelation::Same: return QStringLiteral("врата в ладу с домом (比和)");
    case DoorRelation::DoorGenerates: return QStringLiteral("врата питают дом (门生宫)");
    case DoorRelation::PalaceGenerates: return QStringLiteral("дом питает врата (宫生门)");
    case DoorRelation::DoorOvercomes: return QStringLiteral("врата теснят дом (门迫)");
    case DoorRelation::PalaceOvercomes: return QStringLiteral("дом сдерживает врата (门制)");
    }
    return {};
}

QString stagesInWords(const StemState& s) {
    QStringList stages;
    for (LifeStage stage : s.stages) stages << fromUtf8(lifeStageLabel(stage));
    return QStringLiteral("%1: %2").arg(fromUtf8(nameOf(s.stem)), stages.join(QLatin1Char('/')));
}

} // namespace

QString palaceStateInWords(const PalaceState& s, const PalaceRings& rings) {
    QStringList parts;
    if (s.door) parts << QStringLiteral("врата %1 %2").arg(fromUtf8(doorLabel(rings)), vigourInWords(*s.door));
    if (s.star) parts << QStringLiteral("звезда %1 %2").arg(fromUtf8(starLabel(rings)), vigourInWords(*s.star));
    QStringList stems;
    if (s.heaven) stems << stagesInWords(*s.heaven);
    if (s.lodged) stems << stagesInWords(*s.lodged);
    if (s.earth) stems << QStringLiteral("земной %1").arg(stagesInWords(*s.earth));
    if (!stems.isEmpty()) parts << QStringLiteral("стволы %1").arg(stems.join(QStringLiteral(", ")));
    if (s.isVoid()) parts << QStringLiteral("пустота (空)");
    if (s.hasHorse()) parts << QStringLiteral("лошадь (马)");
    QStringList tombs;
    if (s.heavenInTomb) tombs << fromUtf8(nameOf(s.heaven->stem));
    if (s.lodgedInTomb) tombs << fromUtf8(nameOf(s.lodged->stem));
    if (s.doorInTomb) tombs << fromUtf8(doorLabel(rings));
    if (s.starInTomb) tombs << fromUtf8(starLabel(rings));
    if (!tombs.isEmpty()) parts << QStringLiteral("в могиле (入墓): %1").arg(tombs.join(QLatin1Char(' ')));
    for (Stem p : s.punished) parts << QStringLiteral("наказание %1 (击刑)").arg(fromUtf8(nameOf(p)));
    if (!relationInWords(s.doorRelation).isEmpty()) parts << relationInWords(s.doorRelation);
    return parts.join(QStringLiteral("; "));
}

QuestionPanel::QuestionPanel(QTextEdit* chartView, QWidget* parent) : QWidget(parent), chartView_(chartView) {
    setObjectName(QStringLiteral("QuestionPanel"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(Scaled(kMargin), 0, Scaled(kMargin), 0);
    column->setSpacing(0);
    auto* row = new QHBoxLayout;
    auto* label = new QLabel(QStringLiteral("&Вопрос:"), this);
    chooser_ = new QComboBox(this);
    chooser_->setObjectName(QStringLiteral("QuestionComboBox"));
    chooser_->addItem(QStringLiteral("—"), QString());
    for (const Question& q : questions())
        chooser_->addItem(QStringLiteral("%1 (%2)").arg(fromUtf8(q.russian), fromUtf8(q.chinese)), fromUtf8(q.id));
    chooser_->setMinimumWidth(Scaled(kChooserWidth));
    chooser_->setAccessibleName(QStringLiteral("Вопрос"));
    label->setBuddy(chooser_);
    row->addWidget(label);
    row->addWidget(chooser_);
    row->addStretch(1);
    column->addLayout(row);
    text_ = new QTextBrowser(this);
    text_->setObjectName(QStringLiteral("QuestionText"));
    text_->setAccessibleName(QStringLiteral("Дома вопроса и их состояние"));
    text_->setFocusPolicy(Qt::StrongFocus);
    text_->setFixedHeight(kTextLines * Scaled(kLineHeight) + Scaled(kMargin));
    text_->setFont(QApplication::font());
    column->addWidget(text_);
    setFixedHeight(chooser_->sizeHint().height() + text_->height());
    connect(chooser_, qOverload<int>(&QComboBox::currentIndexChanged), this, [this] {
        refresh();
        emit questionChanged();
    });
    refresh();
}

const Question* QuestionPanel::question() const {
    return questionById(chooser_->currentData().toString().toStdString());
}

void QuestionPanel::setQuestionId(const QString& id) {
    const int index = chooser_->findData(id);
    chooser_->setCurrentIndex(index < 0 ? 0 : index);
}

void QuestionPanel::showChart(const Chart& chart, const FourPillars& pillars, int destinyItem) {
    chart_ = chart;
    pillars_ = pillars;
    destinyItem_ = destinyItem;
    refresh();
}

void QuestionPanel::clear() {
    chart_.reset();
    refresh();
}

void QuestionPanel::setDestinyItem(int destinyItem) {
    destinyItem_ = destinyItem;
    refresh();
}

std::vector<int> QuestionPanel::usePalaces() const {
    const Question* q = question();
    if (!q || !chart_) return {};
    return formations::usePalaces(usePlaces(*q, *chart_, pillars_));
}

QStringList QuestionPanel::lines() const { return lines_; }

void QuestionPanel::refresh() {
    lines_.clear();
    const Question* q = question();
    if (chart_ && chart_->family != ChartFamily::TaiYi) {
        const auto states = palaceStates(*chart_, pillars_, SeasonRule::MonthBranch);
        if (q) {
            const std::vector<UsePlace> places = usePlaces(*q, *chart_, pillars_);
            QStringList symbols;
            for (const UseSymbol& u : q->use) {
                QStringList where;
                for (const UsePlace& p : places)
                    if (p.symbol == &u) where << palaceRussianCaption(p.palace);
                symbols << QStringLiteral("%1%2 — %3")
                               .arg(fromUtf8(u.label), u.against ? QStringLiteral(" (против вас)") : QString(),
                                    where.isEmpty() ? QStringLiteral("нет на схеме") : where.join(QStringLiteral(", ")));
            }
            lines_ << QStringLiteral("%1: %2.").arg(fromUtf8(q->russian), symbols.join(QStringLiteral("; ")));
            for (int p : formations::usePalaces(places)) {
                lines_ << QStringLiteral("%1: %2.").arg(palaceRussianCaption(p),
                                                        palaceStateInWords(states[static_cast<std::size_t>(p - 1)],
                                                                           chart_->at(Palace(p))));
            }
            lines_ << fromUtf8(q->judgement);
        }
        if (destinyItem_ >= 1 && destinyItem_ <= 60) {
            const DestinyPlace d = destinyPlace(*chart_, JiaZi(destinyItem_));
            lines_ << (d.palace ? QStringLiteral("Год рождения %1: %2 на небесной плите — %3.")
                                      .arg(fromUtf8(nameOf(JiaZi(destinyItem_))), fromUtf8(nameOf(d.stem)),
                                           palaceRussianCaption(d.palace))
                                : QStringLiteral("Год рождения %1: %2 нет на небесной плите.")
                                      .arg(fromUtf8(nameOf(JiaZi(destinyItem_))), fromUtf8(nameOf(d.stem))));
        }
    } else if (q) {
        lines_ << QStringLiteral("%1: постройте часовой расклад, чтобы увидеть дома вопроса.").arg(fromUtf8(q->russian));
    }
    text_->setPlainText(lines_.join(QLatin1Char('\n')));
    markChart();
}

void QuestionPanel::markChart() {
    QList<QTextEdit::ExtraSelection> marks;
    const auto markRange = [&](int offset, int length, const QColor& colour) {
        QTextEdit::ExtraSelection mark;
        mark.cursor = QTextCursor(chartView_->document());
        mark.cursor.setPosition(offset);
        mark.cursor.setPosition(offset + length, QTextCursor::KeepAnchor);
        mark.format.setBackground(colour);
        marks << mark;
    };
    if (chart_) {
        for (int p : usePalaces()) {
            for (int line = 0; line < kCellLines; ++line)
                markRange(cellOffset(Palace(p)) + line * (kFrameLineLength + 1), kCellColumns, kUseMark);
        }
        if (destinyItem_ >= 1 && destinyItem_ <= 60) {
            const DestinyPlace d = destinyPlace(*chart_, JiaZi(destinyItem_));
            if (d.palace) {
                const PalaceRings& rings = chart_->at(Palace(d.palace));
                const bool lodged = !(rings.heavenStem && *rings.heavenStem == d.stem);
                markRange(slotOffset(Palace(d.palace), lodged ? Slot::LodgedStem : Slot::HeavenStem), 1, kDestinyMark);
            }
        }
    }
    chartView_->setExtraSelections(marks);
}
