// The search window's «По цели» mode: the stretches of a range ranked for a question by the score of
// formations/ranking.h, the same as `zorkan-cli find --question --best`. A question, a direction
// (any, or one palace), the range or the preset «ближайшие N дней», how many of the best to show;
// the rows best first, each row's points explained in words when it is selected, Enter or a double
// click opens its moment in the main window.
#pragma once

#include <QDate>
#include <QTime>
#include <QWidget>

#include <functional>
#include <vector>

#include "formations/ranking.h"

class QComboBox;
class QDateEdit;
class QLabel;
class QPushButton;
class QSpinBox;
class QTableWidget;
class QTextBrowser;

namespace zorkan {
class TzDatabase;
}

// A point of the score in words: "дом 8 (северо-восток): благие врата 生门, +2".
QString scorePointInWords(const zorkan::formations::ScorePoint& point);

class GoalSearchWindow : public QWidget {
    Q_OBJECT
public:
    explicit GoalSearchWindow(const zorkan::TzDatabase& tz, QWidget* parent = nullptr);

    // The main window's family and settings, read when a search starts.
    std::function<zorkan::formations::ChartSettings()> settings;
    // Builds the chart of a moment in the main window, in the family the search used.
    std::function<void(const QDate&, const QTime&, int familyItem)> openMoment;
    // The first day of the preset «ближайшие N дней»; today unless a test says otherwise.
    std::function<QDate()> today = [] { return QDate::currentDate(); };

    // The longest range searched here: a quarter of a year, so that the window answers at once.
    static constexpr int kMaxDays = 92;

    QComboBox* questionChooser() const { return question_; }
    QComboBox* directionChooser() const { return direction_; }
    QDateEdit* fromEdit() const { return from_; }
    QDateEdit* toEdit() const { return to_; }
    QSpinBox* daysBox() const { return days_; }
    QSpinBox* bestBox() const { return best_; }
    QTableWidget* resultsTable() const { return table_; }
    QTextBrowser* explanation() const { return explanation_; }
    QLabel* statusLabel() const { return status_; }
    const std::vector<zorkan::formations::RankedStretch>& ranked() const { return ranked_; }

    void setQuestionId(const QString& id);

public slots:
    void applyPreset(); // from today for the number of days given
    void rank();
    void openRow(int row);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void explainRow(int row);

    const zorkan::TzDatabase& tz_;
    QComboBox* question_ = nullptr;
    QComboBox* direction_ = nullptr;
    QDateEdit* from_ = nullptr;
    QDateEdit* to_ = nullptr;
    QSpinBox* days_ = nullptr;
    QSpinBox* best_ = nullptr;
    QPushButton* rankButton_ = nullptr;
    QLabel* status_ = nullptr;
    QTableWidget* table_ = nullptr;
    QTextBrowser* explanation_ = nullptr;
    std::vector<zorkan::formations::RankedStretch> ranked_;
    int rankedFamily_ = 0;
};
