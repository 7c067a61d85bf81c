// The search window's «По цели» mode: the preset «ближайшие N дней», the stretches ranked as
// `zorkan-cli find --question --best` ranks them (the same rows, the same scores), each row's points
// explained on selection, Enter opening the moment, a range too long for the window refused.
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QSpinBox>
#include <QTableWidget>
#include <QTest>
#include <QTextBrowser>

#include "GoalSearch.h"
#include "calendar/tzdb.h"
#include "support/cli_runner.h"

using namespace zorkan;
using namespace zorkan::formations;

class GoalSearchTest : public QObject {
    Q_OBJECT
private:
    static const TzDatabase& tz() {
        static const TzDatabase kTz = TzDatabase::loadFolder(ZORKAN_STAGED_TZDATA_DIR);
        return kTz;
    }
    static ChartSettings moscow() {
        ChartSettings s;
        s.session.solarTime.zoneName = "Europe/Moscow";
        s.session.solarTime.longitudeText = "37.37";
        return s;
    }

private slots:
    void ranksAsTheCommandLineDoes() {
        GoalSearchWindow window(tz());
        window.settings = moscow;
        window.today = [] { return QDate(2027, 1, 11); };
        window.daysBox()->setValue(7);
        window.applyPreset();
        QCOMPARE(window.fromEdit()->date(), QDate(2027, 1, 11));
        QCOMPARE(window.toEdit()->date(), QDate(2027, 1, 17));
        window.setQuestionId(QStringLiteral("money"));
        window.bestBox()->setValue(5);
        window.rank();
        QCOMPARE(window.resultsTable()->rowCount(), 5);

        const auto run = test_support::cli(
            "find --from 2027-01-11 --to 2027-01-17 --zone Europe/Moscow --longitude 37.37 --tzdata '" +
            std::string(ZORKAN_STAGED_TZDATA_DIR) + "' --question money --best 5");
        QCOMPARE(run.status, 0);
        const QStringList lines = QString::fromStdString(run.out).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 5);
        for (int row = 0; row < 5; ++row) {
            const QString start = window.resultsTable()->item(row, 0)->text();
            const QString score = window.resultsTable()->item(row, 3)->text();
            QVERIFY2(lines[row].startsWith(start + QLatin1Char(' ')), qPrintable(lines[row]));
            QVERIFY2(lines[row].endsWith(QLatin1Char(' ') + score), qPrintable(lines[row]));
        }

        // The first row is selected and explained point by point, with the total last.
        const RankedStretch& best = window.ranked().front();
        const QStringList explained = window.explanation()->toPlainText().split(QLatin1Char('\n'));
        QCOMPARE(explained.size(), static_cast<int>(best.score.points.size()) + 1);
        QCOMPARE(explained.front(), scorePointInWords(best.score.points.front()));
        QCOMPARE(explained.back(), QStringLiteral("Итого: %1.").arg(best.score.total));

        QDate opened;
        QTime openedAt;
        window.openMoment = [&](const QDate& d, const QTime& t, int) {
            opened = d;
            openedAt = t;
        };
        window.resultsTable()->setFocus();
        QTest::keyClick(window.resultsTable(), Qt::Key_Return);
        QCOMPARE(opened.toString(Qt::ISODate) + QLatin1Char(' ') + openedAt.toString(QStringLiteral("HH:mm")),
                 window.resultsTable()->item(window.resultsTable()->currentRow(), 0)->text());
    }
    void aDirectionAndTooLongARange() {
        GoalSearchWindow window(tz());
        window.settings = moscow;
        window.fromEdit()->setDate(QDate(2027, 1, 11));
        window.toEdit()->setDate(QDate(2027, 1, 13));
        window.setQuestionId(QStringLiteral("travel"));
        window.directionChooser()->setCurrentIndex(window.directionChooser()->findData(9));
        window.rank();
        for (const RankedStretch& r : window.ranked()) QCOMPARE(r.score.palaces, std::vector<int>{9});
        window.toEdit()->setDate(QDate(2027, 6, 1));
        window.rank();
        QCOMPARE(window.resultsTable()->rowCount(), 0);
        QVERIFY(window.statusLabel()->text().contains(QStringLiteral("92")));
    }
};

QTEST_MAIN(GoalSearchTest)
#include "goal_search_test.moc"
