// The window "Поиск времени": over a range of dates, every stretch of local civil time whose chart
// (with the main window's family and settings) answers a query of formations, palaces, door, star,
// deity, "not void" and "without 门迫". The search runs on a thread of its own with a progress bar
// and a cancel; the hits fill a table, open in the main window (Enter, double click) and are saved
// as CSV.
#pragma once

#include <QAbstractTableModel>
#include <QDate>
#include <QTime>
#include <QWidget>

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "formations/search.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;
class QTableView;
class QThread;
class QTimer;

namespace zorkan {
class TzDatabase;
}

// The hits as the table shows them: start, end, palace, formations.
class SearchResultsModel : public QAbstractTableModel {
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    void clear();
    void append(std::vector<zorkan::formations::SearchHit> hits);
    const std::vector<zorkan::formations::SearchHit>& hits() const { return hits_; }

private:
    std::vector<zorkan::formations::SearchHit> hits_;
};

// The hits as CSV (UTF-8 with a byte-order mark, so that spreadsheets read the ideographs): a
// header line, then "start,end,palace,formations,formations_ru" with the times "YYYY-MM-DD HH:MM"
// in local civil time (the form spreadsheets sort), the end not included, the Chinese names
// separated by spaces and the Russian names, quoted, separated by "; ".
std::string searchResultsCsv(const std::vector<zorkan::formations::SearchHit>& hits);

class SearchWindow : public QWidget {
    Q_OBJECT
public:
    explicit SearchWindow(const zorkan::TzDatabase& tz, QWidget* parent = nullptr);
    ~SearchWindow() override;

    // The main window's family and settings, read when a search starts.
    std::function<zorkan::formations::ChartSettings()> settings;
    // Builds the chart of a moment in the main window, in the family the search used, and shows
    // the hit's palace and formations there.
    std::function<void(const QDate&, const QTime&, int familyItem, const zorkan::formations::SearchHit& hit)> openMoment;
    // The save dialog (a path, empty when cancelled) and the error box, so that tests can answer them.
    std::function<QString(const QString& proposedName)> askSavePath;
    std::function<void(const QString&)> showError;

    // The search stops at this many rows: a loose query over a century would fill the memory.
    std::size_t maxHits = 100000;

    void setRange(const QDate& from, const QDate& to);
    zorkan::formations::FormationQuery query() const;
    bool running() const { return worker_ != nullptr; }

    QDateEdit* fromEdit() const { return from_; }
    QDateEdit* toEdit() const { return to_; }
    QListWidget* formationList() const { return formationList_; }
    QCheckBox* palaceBox(int palace) const { return palaces_[palace]; }
    QCheckBox* notVoidBox() const { return notVoid_; }
    QTableView* resultsView() const { return results_; }
    SearchResultsModel* resultsModel() const { return model_; }
    QProgressBar* progressBar() const { return progress_; }
    QPushButton* searchButton() const { return searchButton_; }
    QPushButton* cancelButton() const { return cancelButton_; }
    QPushButton* saveButton() const { return saveButton_; }
    QLabel* statusLabel() const { return status_; }

public slots:
    void startSearch();
    void cancelSearch();
    void saveCsv();
    void openRow(int row);


signals:
    void searchFinished();
    void goalSearchRequested();

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void takePending();
    void finishSearch();
    void setQueryEnabled(bool enabled);
    void filterFormations(const QString& text);

    const zorkan::TzDatabase& tz_;
    QDateEdit* from_ = nullptr;
    QDateEdit* to_ = nullptr;
    QLineEdit* filter_ = nullptr;
    QListWidget* formationList_ = nullptr;
    QCheckBox* palaces_[10] = {};
    QComboBox* door_ = nullptr;
    QComboBox* star_ = nullptr;
    QComboBox* deity_ = nullptr;
    QCheckBox* notVoid_ = nullptr;
    QCheckBox* noMenPo_ = nullptr;
    QWidget* queryPanel_ = nullptr;
    QPushButton* searchButton_ = nullptr;
    QPushButton* cancelButton_ = nullptr;
    QPushButton* saveButton_ = nullptr;
    QPushButton* goalButton_ = nullptr;
    QProgressBar* progress_ = nullptr;
    QLabel* status_ = nullptr;
    QTableView* results_ = nullptr;
    SearchResultsModel* model_ = nullptr;

    // The running search: its thread, the cancel flag it reads, and what it hands over, taken by
    // the window's timer.
    QThread* worker_ = nullptr;
    QTimer* poll_ = nullptr;
    std::atomic<bool> cancel_{false};
    std::atomic<bool> truncated_{false}; // stopped at maxHits
    int searchedFamily_ = 0; // the family item of the charts in the table
    std::atomic<int> progressPermille_{0};
    std::mutex mutex_;
    std::vector<zorkan::formations::SearchHit> pending_;
    zorkan::formations::SearchOutcome outcome_;
};
