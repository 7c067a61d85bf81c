// The chart view adapter: a grid loaded into the view reads back unchanged, and document positions
// address the same characters and colours as grid offsets.
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>

#include "ChartView.h"
#include "chart/build.h"

using namespace zorkan;

namespace {

// A built chart: many colours, highlight backgrounds and a full header.
ChartGrid builtChart() {
    BuildRequest request;
    request.family = ChartFamily::ChaiBu;
    request.pillarItem = 43;
    request.juItem = 7;
    request.destinyItem = 11;
    request.pillarsText = "日壬戌 月癸巳 年辛丑";
    request.day = DayIndex(58);
    request.term = SolarTerm(7);
    const BuildResult result = buildChart(request);
    return result.grid;
}

QColor qcolor(Rgb c) { return QColor(c.red, c.green, c.blue); }

} // namespace

class ChartViewTest : public QObject {
    Q_OBJECT

private slots:
    void gridRoundTrip_data() {
        QTest::addColumn<bool>("built");
        QTest::newRow("empty template") << false;
        QTest::newRow("built chart") << true;
    }
    void gridRoundTrip() {
        QFETCH(bool, built);
        const ChartGrid grid = built ? builtChart() : ChartGrid::emptyTemplate();
        QVERIFY(grid.size() > 300);
        ChartView view;
        view.loadGrid(grid);
        QVERIFY(view.toGrid() == grid);
        QCOMPARE(view.toPlainText(), QString::fromStdString(grid.text()));
        QCOMPARE(view.document()->blockCount(), 14);
        QCOMPARE(view.textCursor().position(), 0);
    }

    void positionsAreGridOffsets() {
        const ChartGrid grid = builtChart();
        bool sawBackground = false;
        ChartView view;
        view.loadGrid(grid);
        for (int offset = 0; offset < grid.size(); ++offset) {
            QTextCursor cursor(view.document());
            cursor.setPosition(offset);
            cursor.setPosition(offset + 1, QTextCursor::KeepAnchor);
            if (grid.at(offset) == U'\n') {
                QCOMPARE(cursor.selectedText(), QString(QChar::ParagraphSeparator));
                continue;
            }
            QCOMPARE(cursor.selectedText(), QString::fromStdString(grid.read(offset, 1)));
            const QTextCharFormat format = cursor.charFormat(); // of the character before the cursor
            QCOMPARE(format.foreground().color(), qcolor(grid.font(offset)));
            if (const auto background = grid.background(offset)) {
                sawBackground = true;
                QCOMPARE(format.background().color(), qcolor(*background));
            }
        }
        QVERIFY(sawBackground); // the lead star and door are highlighted
    }

    void zoomFactor_data() {
        QTest::addColumn<double>("factor");
        QTest::addColumn<double>("stored");
        QTest::newRow("1.2") << 1.2 << 1.2;
        QTest::newRow("0 is taken as 1") << 0.0 << 1.0;
        QTest::newRow("negative is taken as 1") << -0.5 << 1.0;
    }
    void zoomFactor() {
        QFETCH(double, factor);
        QFETCH(double, stored);
        ChartView view;
        view.loadGrid(ChartGrid::emptyTemplate());
        view.setZoomFactor(factor);
        QCOMPARE(view.zoomFactor(), stored);
        QCOMPARE(view.document()->defaultFont().pointSizeF(), ChartView::chartFont(stored).pointSizeF());
        QVERIFY(view.toGrid() == ChartGrid::emptyTemplate()); // zoom changes no character or colour
    }
};

QTEST_MAIN(ChartViewTest)
#include "chart_view_test.moc"
