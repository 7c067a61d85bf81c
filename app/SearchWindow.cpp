#include "app/SearchWindow.h"

#include <QApplication>
#include <QCheckBox>
#include <QLocale>
#include <QDir>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>
#include <QThread>
#include <QTimer>
#include <QScreen>
#include <QScrollArea>
#include <QVBoxLayout>

#include "app/FormationsPanel.h"
#include "app/Navigation.h"
#include "chart/symbols.h"
#include "document/file_io.h"
#include "gui/Scaled.h"
#include "gui/WindowKeys.h"
#include "gui/Utf8Text.h"

using namespace zorkan;
using namespace zorkan::formations;

namespace {

constexpr int kPollMs = 100;       // how often the window takes the hits found meanwhile
constexpr int kClientWidth = 900;  // design pixels
constexpr int kClientHeight = 800;
constexpr int kQueryMinHeight = 160; // the query part scrolls below this
constexpr int kFrameAllowance = 40;  // room left for the window manager's frame
// The palaces as the chart shows them, south at the top (Luo Shu order by rows).
constexpr int kPalaceGrid[3][3] = {{4, 9, 2}, {3, 5, 7}, {8, 1, 6}};

// Asks for the whole query's height, so the query scrolls only when the window is too short for it
// and the results take the rest (a plain scroll area asks for at most 24 lines).
class QueryScrollArea : public QScrollArea {
public:
    using QScrollArea::QScrollArea;
    QSize sizeHint() const override {
        const int frame = 2 * frameWidth();
        return widget() ? widget()->sizeHint() + QSize(frame, frame) : QScrollArea::sizeHint();
    }
};

// A CSV field in double quotes, its own quotes doubled.
std::string quotedCsv(const QString& text) {
    QString quoted = text;
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return ('"' + quoted + '"').toStdString();
}

QString russianNames(const FormationSet& set) {
    QStringList lines;
    const auto& entries = formationEntries();
    for (FormationIndex i = 0; i < entries.size(); ++i)
        if (set.test(i)) lines << formationDescription(entries[i]);
    return lines.join(QLatin1Char('\n'));
}

// A chooser of "any" or one item, each item carrying its number in the query's bits.
QComboBox* makeChooser(QWidget* parent, const char* name, const QString& any) {
    auto* box = new QComboBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->addItem(any, 0);
    return box;
}

std::uint16_t chosenBit(const QComboBox* box) {
    const int n = box->currentData().toInt();
    return n > 0 ? static_cast<std::uint16_t>(1u << n) : 0;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// The results

int SearchResultsModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(hits_.size());
}

int SearchResultsModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : 4; }

QVariant SearchResultsModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= static_cast<int>(hits_.size())) return {};
    const SearchHit& hit = hits_[static_cast<std::size_t>(index.row())];
    if (role == Qt::DisplayRole) {
        switch (index.column()) {
        case 0: return minuteText(hit.start);
        case 1: return minuteText(hit.end);
        case 2: return palaceCaption(hit.palace);
        case 3: return formationChineseNames(hit.formations);
        }
    }
    if (role == Qt::ToolTipRole) {
        if (index.column() == 2) return palaceRussianCaption(hit.palace);
        if (index.column() == 3 && hit.formations.any()) return russianNames(hit.formations);
    }
    return {};
}

QVariant SearchResultsModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole) return {};
    if (orientation == Qt::Vertical) return section + 1;
    switch (section) {
    case 0: return QStringLiteral("Начало");
    case 1: return QStringLiteral("Конец");
    case 2: return QStringLiteral("Дом");
    case 3: return QStringLiteral("Формации");
    }
    return {};
}

void SearchResultsModel::clear() {
    beginResetModel();
    hits_.clear();
    endResetModel();
}

void SearchResultsModel::append(std::vector<SearchHit> hits) {
    if (hits.empty()) return;
    const int first = static_cast<int>(hits_.size());
    beginInsertRows({}, first, first + static_cast<int>(hits.size()) - 1);
    hits_.insert(hits_.end(), hits.begin(), hits.end());
    endInsertRows();
}

std::string searchResultsCsv(const std::vector<SearchHit>& hits) {
    std::string csv = "\xEF\xBB\xBF" "start,end,palace,formations,formations_ru\r\n";
    const auto& entries = formationEntries();
    for (const SearchHit& hit : hits) {
        QStringList russian;
        for (FormationIndex i = 0; i < entries.size(); ++i)
            if (hit.formations.test(i)) russian << fromUtf8(entries[i].russian);
        csv += formatCivilMinute(hit.start) + ',' + formatCivilMinute(hit.end) + ',' + std::to_string(hit.palace) + ',' +
               formationChineseNames(hit.formations).toStdString() + ',' + quotedCsv(russian.join(QStringLiteral("; "))) +
               "\r\n";
    }
    return csv;
}

// ---------------------------------------------------------------------------------------------
// The window

SearchWindow::SearchWindow(const TzDatabase& tz, QWidget* parent) : QWidget(parent, Qt::Window), tz_(tz) {
    closeOnEscape(this);
    setObjectName(QStringLiteral("SearchWindow"));
    setWindowTitle(QStringLiteral("Поиск времени"));
    showError = [this](const QString& text) { QMessageBox::critical(this, QApplication::applicationName(), text); };
    askSavePath = [this](const QString& proposed) {
        return QFileDialog::getSaveFileName(this, QStringLiteral("Сохранить CSV"), proposed,
                                            QStringLiteral("Таблица CSV (*.csv);;Все файлы (*)"));
    };

    auto* column = new QVBoxLayout(this);
    queryPanel_ = new QWidget(this);
    auto* query = new QHBoxLayout(queryPanel_);
    query->setContentsMargins(0, 0, 0, 0);

    // Left: the formations, any of those checked.
    auto* formationsBox = new QGroupBox(QStringLiteral("Формации (любая из отмеченных)"), queryPanel_);
    auto* formationsColumn = new QVBoxLayout(formationsBox);
    filter_ = new QLineEdit(formationsBox);
    filter_->setObjectName(QStringLiteral("FormationFilter"));
    filter_->setPlaceholderText(QStringLiteral("найти по названию или латиницей: tian_dun"));
    filter_->setClearButtonEnabled(true);
    formationsColumn->addWidget(filter_);
    formationList_ = new QListWidget(formationsBox);
    formationList_->setObjectName(QStringLiteral("FormationList"));
    const auto& entries = formationEntries();
    for (FormationIndex i = 0; i < entries.size(); ++i) {
        auto* item = new QListWidgetItem(fromUtf8(entries[i].chinese) + QStringLiteral("  ") + fromUtf8(entries[i].russian),
                                         formationList_);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
        item->setForeground(natureColour(entries[i].nature));
        item->setToolTip(formationDescription(entries[i]));
        item->setData(Qt::UserRole, static_cast<int>(i));
        item->setData(Qt::UserRole + 1, QString::fromStdString(entries[i].id));
    }
    formationsColumn->addWidget(formationList_);
    // The title counts the checked names, those a filter hides included.
    connect(formationList_, &QListWidget::itemChanged, formationsBox, [this, formationsBox] {
        const int checked = static_cast<int>(this->query().formations.count());
        formationsBox->setTitle(checked ? QStringLiteral("Формации (любая из отмеченных: %1)").arg(checked)
                                        : QStringLiteral("Формации (любая из отмеченных)"));
    });
    query->addWidget(formationsBox, 3);

    // Right: the range, the palaces and the palace's conditions.
    auto* right = new QVBoxLayout;
    auto* rangeBox = new QGroupBox(QStringLiteral("Даты (до %1 лет)").arg(kMaxSearchYears), queryPanel_);
    auto* range = new QGridLayout(rangeBox);
    from_ = new QDateEdit(rangeBox);
    from_->setObjectName(QStringLiteral("FromEdit"));
    to_ = new QDateEdit(rangeBox);
    to_->setObjectName(QStringLiteral("ToEdit"));
    for (QDateEdit* edit : {from_, to_}) {
        edit->setCalendarPopup(true);
        edit->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
        edit->setDateRange(QDate(100, 1, 1), QDate(9999, 12, 31));
    }
    range->addWidget(new QLabel(QStringLiteral("с"), rangeBox), 0, 0);
    range->addWidget(from_, 0, 1);
    range->addWidget(new QLabel(QStringLiteral("по"), rangeBox), 0, 2);
    range->addWidget(to_, 0, 3);
    right->addWidget(rangeBox);

    auto* palaceBox = new QGroupBox(QStringLiteral("Дома (юг сверху; ни одного — любой)"), queryPanel_);
    auto* palaceGrid = new QGridLayout(palaceBox);
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            const int p = kPalaceGrid[row][col];
            auto* box = new QCheckBox(palaceCaption(p), palaceBox);
            box->setObjectName(QStringLiteral("Palace%1").arg(p));
            box->setToolTip(palaceRussianCaption(p));
            palaceGrid->addWidget(box, row, col);
            palaces_[p] = box;
        }
    }
    right->addWidget(palaceBox);

    auto* conditionsBox = new QGroupBox(QStringLiteral("В том же доме"), queryPanel_);
    auto* conditions = new QGridLayout(conditionsBox);
    door_ = makeChooser(conditionsBox, "DoorChooser", QStringLiteral("любые"));
    for (int k = Door::kMin; k <= Door::kMax; ++k) door_->addItem(fromUtf8(doorLabel(Door(k))), k);
    star_ = makeChooser(conditionsBox, "StarChooser", QStringLiteral("любая"));
    for (int h = Palace::kMin; h <= Palace::kMax; ++h) star_->addItem(fromUtf8(starPalaceLabel(Palace(h))), h);
    deity_ = makeChooser(conditionsBox, "DeityChooser", QStringLiteral("любое"));
    for (int k = Deity::kMin; k <= Deity::kMax; ++k) deity_->addItem(fromUtf8(heavenDeityLabel(Deity(k))), k);
    conditions->addWidget(new QLabel(QStringLiteral("Врата"), conditionsBox), 0, 0);
    conditions->addWidget(door_, 0, 1);
    conditions->addWidget(new QLabel(QStringLiteral("Звезда"), conditionsBox), 1, 0);
    conditions->addWidget(star_, 1, 1);
    conditions->addWidget(new QLabel(QStringLiteral("Божество"), conditionsBox), 2, 0);
    conditions->addWidget(deity_, 2, 1);
    notVoid_ = new QCheckBox(QStringLiteral("не пусто (нет 〇 и Ｏ)"), conditionsBox);
    notVoid_->setObjectName(QStringLiteral("NotVoid"));
    noMenPo_ = new QCheckBox(QStringLiteral("без 门迫 (врата не теснят дом)"), conditionsBox);
    noMenPo_->setObjectName(QStringLiteral("NoMenPo"));
    conditions->addWidget(notVoid_, 3, 0, 1, 2);
    conditions->addWidget(noMenPo_, 4, 0, 1, 2);
    right->addWidget(conditionsBox);
    right->addStretch(1);
    query->addLayout(right, 2);
    // The query scrolls when the screen is too short for it (a large scale on a small screen): the
    // buttons and the results below it stay in reach.
    auto* queryScroll = new QueryScrollArea(this);
    queryScroll->setObjectName(QStringLiteral("QueryScroll"));
    queryScroll->setFrameShape(QFrame::NoFrame);
    queryScroll->setWidgetResizable(true);
    queryScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    queryScroll->setWidget(queryPanel_);
    queryScroll->setMinimumHeight(Scaled(kQueryMinHeight));
    column->addWidget(queryScroll);

    auto* actions = new QHBoxLayout;
    searchButton_ = new QPushButton(QStringLiteral("Искать"), this);
    searchButton_->setObjectName(QStringLiteral("SearchButton"));
    cancelButton_ = new QPushButton(QStringLiteral("Отмена"), this);
    cancelButton_->setObjectName(QStringLiteral("CancelButton"));
    cancelButton_->setEnabled(false);
    progress_ = new QProgressBar(this);
    progress_->setObjectName(QStringLiteral("SearchProgress"));
    progress_->setRange(0, 1000);
    progress_->setValue(0);
    progress_->setTextVisible(false);
    saveButton_ = new QPushButton(QStringLiteral("Сохранить CSV"), this);
    saveButton_->setObjectName(QStringLiteral("SaveCsvButton"));
    saveButton_->setEnabled(false);
    actions->addWidget(searchButton_);
    actions->addWidget(cancelButton_);
    actions->addWidget(progress_, 1);
    actions->addWidget(saveButton_);
    goalButton_ = new QPushButton(QStringLiteral("По &цели…"), this);
    goalButton_->setObjectName(QStringLiteral("GoalSearchButton"));
    goalButton_->setToolTip(QStringLiteral("Подобрать лучшее время для вопроса: деньги, брак, поездка…"));
    connect(goalButton_, &QPushButton::clicked, this, &SearchWindow::goalSearchRequested);
    actions->addWidget(goalButton_);
    column->addLayout(actions);

    status_ = new QLabel(this);
    status_->setObjectName(QStringLiteral("SearchStatus"));
    status_->setWordWrap(true);
    column->addWidget(status_);

    model_ = new SearchResultsModel(this);
    results_ = new QTableView(this);
    results_->setObjectName(QStringLiteral("SearchResults"));
    results_->setModel(model_);
    results_->setSelectionBehavior(QAbstractItemView::SelectRows);
    results_->setSelectionMode(QAbstractItemView::SingleSelection);
    results_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    results_->setWordWrap(false);
    results_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    results_->verticalHeader()->setDefaultSectionSize(results_->fontMetrics().height() + Scaled(8));
    QHeaderView* header = results_->horizontalHeader();
    header->setSectionResizeMode(QHeaderView::Interactive);
    header->setStretchLastSection(true);
    const int timeWidth = results_->fontMetrics().horizontalAdvance(QStringLiteral("0000-00-00 00:00")) + Scaled(20);
    header->resizeSection(0, timeWidth);
    header->resizeSection(1, timeWidth);
    header->resizeSection(2, results_->fontMetrics().horizontalAdvance(QStringLiteral("Дом 东南")) + Scaled(12));
    results_->installEventFilter(this);
    column->addWidget(results_, 1);

    poll_ = new QTimer(this);
    poll_->setInterval(kPollMs);
    connect(poll_, &QTimer::timeout, this, &SearchWindow::takePending);
    connect(searchButton_, &QPushButton::clicked, this, &SearchWindow::startSearch);
    connect(cancelButton_, &QPushButton::clicked, this, &SearchWindow::cancelSearch);
    connect(saveButton_, &QPushButton::clicked, this, &SearchWindow::saveCsv);
    connect(results_, &QTableView::doubleClicked, this, [this](const QModelIndex& index) { openRow(index.row()); });
    connect(filter_, &QLineEdit::textChanged, this, &SearchWindow::filterFormations);

    const QDate today = QDate::currentDate();
    setRange(QDate(today.year(), 1, 1), QDate(today.year(), 12, 31));
    // The design size, within the screen's work area (its frame counted roughly).
    QSize size(Scaled(kClientWidth), Scaled(kClientHeight));
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QSize room = screen->availableGeometry().size() - QSize(Scaled(kFrameAllowance), Scaled(kFrameAllowance) * 2);
        size = size.boundedTo(room);
    }
    resize(size);
}

SearchWindow::~SearchWindow() {
    // The thread reads the window's flag and buffer: it ends before they go.
    if (worker_) {
        cancel_ = true;
        worker_->wait();
        delete worker_;
    }
}

void SearchWindow::setRange(const QDate& from, const QDate& to) {
    from_->setDate(from);
    to_->setDate(to);
}

FormationQuery SearchWindow::query() const {
    FormationQuery q;
    for (int row = 0; row < formationList_->count(); ++row) {
        const QListWidgetItem* item = formationList_->item(row);
        if (item->checkState() == Qt::Checked) q.formations.set(static_cast<std::size_t>(item->data(Qt::UserRole).toInt()));
    }
    for (int p = 1; p <= 9; ++p)
        if (palaces_[p]->isChecked()) q.palaces |= static_cast<std::uint16_t>(1u << p);
    q.doors = chosenBit(door_);
    q.stars = chosenBit(star_);
    q.deities = chosenBit(deity_);
    q.notVoid = notVoid_->isChecked();
    q.notMenPo = noMenPo_->isChecked();
    return q;
}

void SearchWindow::filterFormations(const QString& text) {
    for (int row = 0; row < formationList_->count(); ++row) {
        QListWidgetItem* item = formationList_->item(row);
        // By the Chinese or Russian name, or by the ASCII id (tian_dun) for a keyboard without ideographs.
        const bool shown = item->text().contains(text, Qt::CaseInsensitive) ||
                           item->data(Qt::UserRole + 1).toString().contains(text, Qt::CaseInsensitive);
        item->setHidden(!text.isEmpty() && !shown);
    }
}

void SearchWindow::setQueryEnabled(bool enabled) {
    queryPanel_->setEnabled(enabled);
    searchButton_->setEnabled(enabled);
    cancelButton_->setEnabled(!enabled);
    saveButton_->setEnabled(enabled && !model_->hits().empty());
}

void SearchWindow::startSearch() {
    if (worker_) return;
    SearchRequest request;
    request.query = query();
    if (request.query.empty()) {
        status_->setText(QStringLiteral("Отметьте формацию, дом или условие дома."));
        return;
    }
    const QDate from = from_->date();
    const QDate to = to_->date();
    request.from = CivilDate{from.year(), from.month(), from.day()};
    request.to = CivilDate{to.year(), to.month(), to.day()};
    if (const auto problem = rangeProblem(request.from, request.to)) {
        status_->setText(QStringLiteral("Диапазон дат не подходит: ") + QString::fromStdString(*problem));
        return;
    }
    if (settings) request.settings = settings();
    searchedFamily_ = request.settings.familyItem;

    model_->clear();
    pending_.clear();
    cancel_ = false;
    progressPermille_ = 0;
    outcome_ = SearchOutcome{};
    progress_->setValue(0);
    status_->setText(QStringLiteral("Идёт поиск…"));
    setQueryEnabled(false);

    truncated_ = false;
    worker_ = QThread::create([this, request, limit = maxHits] {
        SearchCallbacks callbacks;
        std::size_t found = 0;
        callbacks.onHit = [this, limit, &found](const SearchHit& hit) {
            if (found >= limit) {
                truncated_ = true;
                cancel_ = true;
                return;
            }
            ++found;
            const std::lock_guard<std::mutex> lock(mutex_);
            pending_.push_back(hit);
        };
        callbacks.onProgress = [this](double fraction) { progressPermille_ = static_cast<int>(fraction * 1000); };
        callbacks.cancel = &cancel_;
        const SearchOutcome outcome = searchFormations(request, tz_, callbacks);
        const std::lock_guard<std::mutex> lock(mutex_);
        outcome_ = outcome;
    });
    connect(worker_, &QThread::finished, this, &SearchWindow::finishSearch);
    worker_->start();
    poll_->start();
}

void SearchWindow::takePending() {
    std::vector<SearchHit> hits;
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        hits.swap(pending_);
    }
    model_->append(std::move(hits));
    progress_->setValue(progressPermille_.load());
    if (worker_) status_->setText(QStringLiteral("Идёт поиск… найдено: %1").arg(model_->rowCount()));
}

void SearchWindow::cancelSearch() {
    if (!worker_) return;
    cancel_ = true;
    cancelButton_->setEnabled(false);
    status_->setText(QStringLiteral("Отмена…"));
}

void SearchWindow::finishSearch() {
    worker_->wait();
    worker_->deleteLater();
    worker_ = nullptr;
    poll_->stop();
    takePending();
    SearchOutcome outcome;
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        outcome = outcome_;
    }
    const int found = model_->rowCount();
    switch (outcome.status) {
    case SearchStatus::Finished:
        progress_->setValue(progress_->maximum());
        status_->setText(found ? QStringLiteral("Найдено: %1. Enter или двойной щелчок строит расклад.").arg(found)
                               : QStringLiteral("Ничего не найдено."));
        break;
    case SearchStatus::Cancelled:
        status_->setText(truncated_ ? QStringLiteral("Найдено больше %1 промежутков; показаны первые %1 до %2. "
                                                     "Сузьте запрос или диапазон дат.")
                                          .arg(found)
                                          .arg(found ? minuteText(model_->hits().back().end) : QString())
                                    : QStringLiteral("Поиск отменён; найдено до отмены: %1.").arg(found));
        break;
    case SearchStatus::Refused:
        status_->setText(QStringLiteral("Поиск невозможен: ") + QString::fromStdString(outcome.refusal));
        break;
    }
    setQueryEnabled(true);
    if (found && !results_->currentIndex().isValid()) results_->setCurrentIndex(model_->index(0, 0));
    emit searchFinished();
}

void SearchWindow::openRow(int row) {
    const auto& hits = model_->hits();
    if (row < 0 || row >= static_cast<int>(hits.size()) || !openMoment) return;
    const SearchHit& hit = hits[static_cast<std::size_t>(row)];
    const DateTimeParts start = partsOf(hit.start);
    openMoment(QDate(start.date.year, start.date.month, start.date.day), QTime(start.time.hour, start.time.minute),
               searchedFamily_, hit);
}

void SearchWindow::saveCsv() {
    if (model_->hits().empty() || !askSavePath) return;
    const QString proposed = QStringLiteral("поиск %1–%2.csv")
                                 .arg(from_->date().toString(QStringLiteral("yyyy-MM-dd")),
                                      to_->date().toString(QStringLiteral("yyyy-MM-dd")));
    const QString path = askSavePath(proposed);
    if (path.isEmpty()) return;
    const document::FileStatus saved = document::writeFileAtomically(path.toStdString(), searchResultsCsv(model_->hits()));
    if (!saved) {
        if (showError) showError(QString::fromStdString(document::withRussianReason(saved.message)));
        return;
    }
    status_->setText(QStringLiteral("Сохранено %1 строк в %2").arg(model_->hits().size()).arg(QDir::toNativeSeparators(path)));
}

void SearchWindow::closeEvent(QCloseEvent* event) {
    cancelSearch();
    QWidget::closeEvent(event);
}

bool SearchWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == results_ && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && results_->currentIndex().isValid()) {
            openRow(results_->currentIndex().row());
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
