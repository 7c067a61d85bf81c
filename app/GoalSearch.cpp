#include "app/GoalSearch.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTextBrowser>
#include <QVBoxLayout>

#include "app/FormationsPanel.h"
#include "gui/Scaled.h"
#include "gui/Utf8Text.h"

using namespace zorkan;
using namespace zorkan::formations;

namespace {

constexpr int kClientWidth = 900;  // design pixels
constexpr int kClientHeight = 640;
constexpr int kDefaultDays = 7;
constexpr int kDefaultBest = 10;
constexpr int kMaxBest = 500;
constexpr int kExplanationLines = 7;
constexpr int kLineHeight = 20;

QString reasonInWords(ScoreReason r) {
    switch (r) {
    case ScoreReason::GoodDoor: return QStringLiteral("благие врата");
    case ScoreReason::BadDoor: return QStringLiteral("зловредные врата");
    case ScoreReason::GoodStar: return QStringLiteral("благая звезда");
    case ScoreReason::BadStar: return QStringLiteral("зловредная звезда");
    case ScoreReason::GoodDeity: return QStringLiteral("благое божество");
    case ScoreReason::BadDeity: return QStringLiteral("зловредное божество");
    case ScoreReason::GoodFormation: return QStringLiteral("благая формация");
    case ScoreReason::BadFormation: return QStringLiteral("неблагоприятная формация");
    case ScoreReason::DoorVigour: return QStringLiteral("сила врат в сезоне");
    case ScoreReason::StarVigour: return QStringLiteral("сила звезды в сезоне");
    case ScoreReason::Void: return QStringLiteral("пустота");
    case ScoreReason::Tomb: return QStringLiteral("в могиле (入墓)");
    case ScoreReason::Punishment: return QStringLiteral("наказание (击刑)");
    case ScoreReason::MenPo: return QStringLiteral("врата теснят дом (门迫)");
    case ScoreReason::FuYin: return QStringLiteral("伏吟 всего расклада");
    case ScoreReason::FanYin: return QStringLiteral("反吟 всего расклада");
    }
    return {};
}

QString civilText(CivilMinute m) { return fromUtf8(formatCivilMinute(m)); }

} // namespace

QString scorePointInWords(const ScorePoint& p) {
    const QString where = p.palace ? palaceRussianCaption(p.palace) : QStringLiteral("весь расклад");
    const QString detail = p.detail == scoreReasonLabel(p.reason) ? QString() : QStringLiteral(" ") + fromUtf8(p.detail);
    return QStringLiteral("%1: %2%3, %4%5").arg(where, reasonInWords(p.reason), detail, p.points > 0 ? QStringLiteral("+") : QString()).arg(p.points);
}

GoalSearchWindow::GoalSearchWindow(const TzDatabase& tz, QWidget* parent) : QWidget(parent, Qt::Window), tz_(tz) {
    setObjectName(QStringLiteral("GoalSearchWindow"));
    setWindowTitle(QStringLiteral("Поиск времени по цели"));
    auto* column = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    question_ = new QComboBox(this);
    question_->setObjectName(QStringLiteral("GoalQuestion"));
    for (const Question& q : questions())
        question_->addItem(QStringLiteral("%1 (%2)").arg(fromUtf8(q.russian), fromUtf8(q.chinese)), fromUtf8(q.id));
    form->addRow(QStringLiteral("&Цель:"), question_);
    direction_ = new QComboBox(this);
    direction_->setObjectName(QStringLiteral("GoalDirection"));
    direction_->addItem(QStringLiteral("любое"), 0);
    for (int p = 1; p <= 9; ++p) {
        if (p != 5) direction_->addItem(palaceRussianCaption(p), p);
    }
    form->addRow(QStringLiteral("&Направление:"), direction_);
    auto* range = new QHBoxLayout;
    from_ = new QDateEdit(this);
    to_ = new QDateEdit(this);
    for (QDateEdit* e : {from_, to_}) {
        e->setCalendarPopup(true);
        e->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    }
    days_ = new QSpinBox(this);
    days_->setObjectName(QStringLiteral("GoalDays"));
    days_->setRange(1, kMaxDays);
    days_->setValue(kDefaultDays);
    auto* preset = new QPushButton(QStringLiteral("&Ближайшие N дней"), this);
    preset->setObjectName(QStringLiteral("GoalPreset"));
    range->addWidget(new QLabel(QStringLiteral("с"), this));
    range->addWidget(from_);
    range->addWidget(new QLabel(QStringLiteral("по"), this));
    range->addWidget(to_);
    range->addSpacing(Scaled(16));
    range->addWidget(preset);
    range->addWidget(new QLabel(QStringLiteral("N ="), this));
    range->addWidget(days_);
    range->addStretch(1);
    form->addRow(QStringLiteral("Даты:"), range);
    best_ = new QSpinBox(this);
    best_->setObjectName(QStringLiteral("GoalBest"));
    best_->setRange(1, kMaxBest);
    best_->setValue(kDefaultBest);
    auto* bestRow = new QHBoxLayout;
    bestRow->addWidget(best_);
    bestRow->addStretch(1);
    auto* bestLabel = new QLabel(QStringLiteral("&Лучших:"), this);
    bestLabel->setBuddy(best_);
    form->addRow(bestLabel, bestRow);
    column->addLayout(form);

    auto* actions = new QHBoxLayout;
    rankButton_ = new QPushButton(QStringLiteral("&Подобрать время"), this);
    rankButton_->setObjectName(QStringLiteral("GoalRank"));
    rankButton_->setDefault(true);
    status_ = new QLabel(this);
    status_->setWordWrap(true);
    actions->addWidget(rankButton_);
    actions->addWidget(status_, 1);
    column->addLayout(actions);

    table_ = new QTableWidget(0, 4, this);
    table_->setObjectName(QStringLiteral("GoalResults"));
    table_->setHorizontalHeaderLabels({QStringLiteral("Начало"), QStringLiteral("Конец"), QStringLiteral("Дома вопроса"),
                                       QStringLiteral("Оценка")});
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->horizontalHeader()->setStretchLastSection(true);
    table_->verticalHeader()->hide();
    table_->installEventFilter(this);
    column->addWidget(table_, 3);
    explanation_ = new QTextBrowser(this);
    explanation_->setObjectName(QStringLiteral("GoalExplanation"));
    explanation_->setAccessibleName(QStringLiteral("Из чего сложилась оценка"));
    explanation_->setFixedHeight(kExplanationLines * Scaled(kLineHeight));
    column->addWidget(explanation_);

    connect(preset, &QPushButton::clicked, this, &GoalSearchWindow::applyPreset);
    connect(rankButton_, &QPushButton::clicked, this, &GoalSearchWindow::rank);
    connect(table_, &QTableWidget::currentCellChanged, this, [this](int row) { explainRow(row); });
    connect(table_, &QTableWidget::cellDoubleClicked, this, [this](int row) { openRow(row); });
    applyPreset();
    resize(Scaled(kClientWidth), Scaled(kClientHeight));
}

void GoalSearchWindow::setQuestionId(const QString& id) {
    const int index = question_->findData(id);
    if (index >= 0) question_->setCurrentIndex(index);
}

void GoalSearchWindow::applyPreset() {
    const QDate first = today();
    from_->setDate(first);
    to_->setDate(first.addDays(days_->value() - 1));
}

void GoalSearchWindow::rank() {
    table_->setRowCount(0);
    explanation_->clear();
    ranked_.clear();
    const QDate from = from_->date();
    const QDate to = to_->date();
    if (to < from) {
        status_->setText(QStringLiteral("Конец раньше начала."));
        return;
    }
    if (from.daysTo(to) >= kMaxDays) {
        status_->setText(QStringLiteral("Здесь подбирается время не больше чем на %1 дня; для большего срока — обычный поиск "
                                        "или zorkan-cli find --question.")
                             .arg(kMaxDays));
        return;
    }
    RankRequest request;
    request.settings = settings ? settings() : ChartSettings{};
    request.from = CivilDate{from.year(), from.month(), from.day()};
    request.to = CivilDate{to.year(), to.month(), to.day()};
    request.question = questionById(question_->currentData().toString().toStdString());
    const int palace = direction_->currentData().toInt();
    request.palaces = palace ? static_cast<std::uint16_t>(1u << palace) : 0;
    if (!request.question) return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    std::vector<RankedStretch> all;
    const SearchOutcome outcome = scoreStretches(request, tz_, {}, all);
    QApplication::restoreOverrideCursor();
    if (outcome.status == SearchStatus::Refused) {
        status_->setText(fromUtf8(outcome.refusal));
        return;
    }
    rankedFamily_ = request.settings.familyItem;
    const std::size_t scored = all.size();
    ranked_ = bestStretches(std::move(all), static_cast<std::size_t>(best_->value()));
    table_->setRowCount(static_cast<int>(ranked_.size()));
    for (int row = 0; row < static_cast<int>(ranked_.size()); ++row) {
        const RankedStretch& r = ranked_[static_cast<std::size_t>(row)];
        QStringList palaces;
        for (int p : r.score.palaces) palaces << palaceCaption(p);
        const QStringList cells = {civilText(r.start), civilText(r.end), palaces.join(QStringLiteral(", ")),
                                   QString::number(r.score.total)};
        for (int c = 0; c < cells.size(); ++c) table_->setItem(row, c, new QTableWidgetItem(cells[c]));
    }
    table_->resizeColumnsToContents();
    status_->setText(scored ? QStringLiteral("Оценено отрезков: %1, показаны лучшие %2.").arg(scored).arg(ranked_.size())
                            : QStringLiteral("В этом направлении домов вопроса нет."));
    if (!ranked_.empty()) table_->setCurrentCell(0, 0);
}

void GoalSearchWindow::explainRow(int row) {
    if (row < 0 || row >= static_cast<int>(ranked_.size())) {
        explanation_->clear();
        return;
    }
    const RankedStretch& r = ranked_[static_cast<std::size_t>(row)];
    QStringList lines;
    for (const ScorePoint& p : r.score.points) lines << scorePointInWords(p);
    lines << QStringLiteral("Итого: %1.").arg(r.score.total);
    explanation_->setPlainText(lines.join(QLatin1Char('\n')));
}

void GoalSearchWindow::openRow(int row) {
    if (row < 0 || row >= static_cast<int>(ranked_.size()) || !openMoment) return;
    const DateTimeParts start = partsOf(ranked_[static_cast<std::size_t>(row)].start);
    openMoment(QDate(start.date.year, start.date.month, start.date.day), QTime(start.time.hour, start.time.minute),
               rankedFamily_);
}

bool GoalSearchWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == table_ && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            openRow(table_->currentRow());
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
