// The question the chart is read for («Вопрос»): a chooser of the questions of resources/
// questions.tsv, and under it, in words, the use palaces (用神) of the chart shown with their state
// (旺相休囚死 of door and star, 十二长生 of the stems, void, horse, tomb, 击刑, 门迫) and the destiny
// year's palace. The panel marks those palaces on the chart view with extra selections, which
// leave the chart's document (and so every save) as it is. Keyboard: the chooser and the text take
// the focus in turn (Tab), and the text can be selected and read line by line.
#pragma once

#include <QWidget>

#include <optional>
#include <vector>

#include "chart/chart.h"
#include "formations/palace_state.h"
#include "formations/question.h"

class QComboBox;
class QTextBrowser;
class QTextEdit;

class QuestionPanel : public QWidget {
    Q_OBJECT
public:
    QuestionPanel(QTextEdit* chartView, QWidget* parent = nullptr);

    QComboBox* chooser() const { return chooser_; }
    QTextBrowser* text() const { return text_; }
    // The question chosen, none for «—».
    const zorkan::formations::Question* question() const;
    void setQuestionId(const QString& id);

    // The chart shown with its header pillars and destiny item (0 none); clear() when the view holds
    // no built chart.
    void showChart(const zorkan::Chart& chart, const zorkan::FourPillars& pillars, int destinyItem);
    void clear();
    // The destiny chooser changed: the chart stays, its destiny palace moves.
    void setDestinyItem(int destinyItem);
    // Marks the use palaces and the destiny palace on the chart view again, after its text was
    // loaded afresh (a header update).
    void markChart();

    // The use palaces of the chart shown, each once; empty without a question or a chart.
    std::vector<int> usePalaces() const;
    // The lines the text shows.
    QStringList lines() const;

signals:
    void questionChanged();

private:
    void refresh();

    QTextEdit* chartView_;
    QComboBox* chooser_ = nullptr;
    QTextBrowser* text_ = nullptr;
    std::optional<zorkan::Chart> chart_;
    zorkan::FourPillars pillars_{};
    int destinyItem_ = 0;
    QStringList lines_;
};

// The state of a palace in Russian words, Chinese terms as the chart shows them: "врата 生门 — в
// силе (相), звезда 天任 — в заточении (囚), 戊: 长生, пустота, 门迫 — врата теснят дом".
QString palaceStateInWords(const zorkan::formations::PalaceState& state, const zorkan::PalaceRings& rings);
