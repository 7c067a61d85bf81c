// The «Вопрос» panel: the chooser lists every question, a chosen question names its use palaces
// with their state in words and marks them on the chart view without touching the chart's text,
// the destiny palace is marked, and both parts take the keyboard focus.
#include <QComboBox>
#include <QTest>
#include <QTextBrowser>
#include <QTextEdit>

#include "app/ChartView.h"
#include "app/QuestionPanel.h"
#include "chart/build.h"
#include "chart/layout.h"

using namespace zorkan;

class QuestionPanelTest : public QObject {
    Q_OBJECT
private slots:
    void marksTheUsePalacesAndTheDestiny() {
        LayoutInput in;
        in.workingPillar = JiaZi(3);
        in.ju = Ju{Polarity::Yang, 3};
        in.term = SolarTerm(1);
        const Chart chart = layoutRotatingPlate(in, RingOptions{}); // 生门 in 9, 戊 over palace 1
        const FourPillars pillars{JiaZi(3), JiaZi(1), JiaZi(4), JiaZi(38)};
        ChartView view;
        view.loadGrid(ChartGrid::emptyTemplate());
        const ChartGrid before = view.toGrid();
        QuestionPanel panel(&view);
        QCOMPARE(panel.chooser()->count(), static_cast<int>(formations::questions().size()) + 1);
        QVERIFY(panel.question() == nullptr);

        panel.showChart(chart, pillars, 0);
        QVERIFY(view.extraSelections().isEmpty());
        panel.setQuestionId(QStringLiteral("money"));
        QCOMPARE(panel.usePalaces(), (std::vector<int>{9, 1}));
        QCOMPARE(view.extraSelections().size(), 2 * 3); // three lines of each palace's cell
        const QStringList lines = panel.lines();
        QVERIFY(lines.size() >= 4);
        QVERIFY2(lines[0].startsWith(QStringLiteral("Деньги: 生门 — юг (дом 9)")), qPrintable(lines[0]));
        QVERIFY2(lines[1].startsWith(QStringLiteral("юг (дом 9): врата 生门")), qPrintable(lines[1]));
        QVERIFY(view.toGrid() == before); // marks, not text

        panel.setDestinyItem(1); // 甲子: 戊 in palace 1
        QCOMPARE(view.extraSelections().size(), 2 * 3 + 1);
        QVERIFY(panel.lines().last().contains(QStringLiteral("север (дом 1)")));

        panel.clear();
        QVERIFY(view.extraSelections().isEmpty());
        QVERIFY(panel.usePalaces().empty());
    }
    void stateInWords() {
        formations::PalaceState s;
        s.door = formations::Vigour::Strong;
        s.dayVoid = true;
        s.doorRelation = formations::DoorRelation::DoorOvercomes;
        PalaceRings rings;
        rings.door = Door(2);
        QCOMPARE(palaceStateInWords(s, rings),
                 QStringLiteral("врата 生门 в силе (相); пустота (空); врата теснят дом (门迫)"));
    }
    void keyboardReachesBothParts() {
        ChartView view;
        QuestionPanel panel(&view);
        QCOMPARE(panel.chooser()->focusPolicy() & Qt::TabFocus, Qt::TabFocus);
        QCOMPARE(panel.text()->focusPolicy(), Qt::StrongFocus);
    }
};

QTEST_MAIN(QuestionPanelTest)
#include "question_panel_test.moc"
