// The formations line under the chart and the search window: the line names the formations of the
// chart built and is cleared by a loaded file; a search over a few days fills the table with the
// stretches the command line finds, Enter and a double click build them in the main window; a long
// search runs beside a live window and stops on "Отмена"; the hits are saved as CSV. Offscreen,
// with its own configuration and runtime folders and a fixed clock.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>

#include <memory>

#include "ChartFiles.h"
#include "ChartView.h"
#include "DateEdit.h"
#include "FormationsPanel.h"
#include "MainUnit.h"
#include "SearchWindow.h"
#include "SettingsStore.h"
#include "Startup.h"
#include "document/plain_text.h"
#include "support/program_fixture.h"

using namespace zorkan;

namespace {

const QDateTime kNow(QDate(2021, 5, 14), QTime(12, 0, 0)); // the test's fixed "now"

} // namespace

class SearchWindowTest : public QObject {
    Q_OBJECT

private:
    zorkan::test_support::ProgramFixture fixture_;
    QTemporaryDir files_;
    std::unique_ptr<ZorkanProgram> program_;
    QStringList errors_;

    TMainForm* form() const { return program_->mainForm(); }
    SearchWindow* search() const { return form()->searchWindow(); }
    QStringList panelLines() const { return form()->formationsPanel()->lines(); }


    // 天遁 in the south, over the dates given.
    void searchTianDunInTheSouth(const QDate& from, const QDate& to) {
        search()->setRange(from, to);
        QListWidget* list = search()->formationList();
        for (int row = 0; row < list->count(); ++row) {
            QListWidgetItem* item = list->item(row);
            item->setCheckState(item->text().startsWith(QStringLiteral("天遁 ")) ? Qt::Checked : Qt::Unchecked);
        }
        search()->palaceBox(9)->setChecked(true);
        QTest::mouseClick(search()->searchButton(), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(!search()->running(), 20000);
    }

    QString cell(int row, int column) const {
        return search()->resultsModel()->index(row, column).data().toString();
    }

private slots:
    void initTestCase() {
        fixture_.initTestCase();
        QVERIFY(files_.isValid());
    }

    void init() {
        fixture_.newConfiguration();
        program_ = fixture_.startProgram(kNow); // the computer's zone is UTC: civil time, no correction
        errors_.clear();
        form()->showError = [this](const QString& text) { errors_ << QStringLiteral("main: ") + text; };
        search()->showError = [this](const QString& text) { errors_ << text; };
        form()->show();
        QVERIFY(QTest::qWaitForWindowExposed(form()));
        form()->ButtonBuildClick();
    }

    void cleanup() { program_.reset(); }

    // 2021-05-14 12:00 UTC, 拆补法, as `zorkan-cli chart --formations` lists it.
    void lineNamesTheFormationsOfTheChartBuilt() {
        const QStringList expected = {
            QStringLiteral("全局: 星伏吟"),
            QStringLiteral("1 北: 宫生门"),
            QStringLiteral("2 西南: 宫生门 悖格 欢怡 值符伏吟"), // the lodged 丙 over 壬, the 仪 of 甲辰
            QStringLiteral("3 东: 宫生门"),
            QStringLiteral("4 东南: 玉女守门 鬼假 宫迫门 门入墓"),
            QStringLiteral("6 西北: 门生宫 真诈 三奇受制"),
            QStringLiteral("7 西: 宫生门"),
            QStringLiteral("8 东北: 门迫"),
            QStringLiteral("9 南: 宫迫门"),
        };
        QCOMPARE(panelLines(), expected);

        // Each name in its nature's colour, with the Russian name and meaning as its tooltip.
        FormationsPanel* panel = form()->formationsPanel();
        const auto* good = panel->findChild<QLabel*>(QStringLiteral("Formation_yunu_shoumen"));
        const auto* bad = panel->findChild<QLabel*>(QStringLiteral("Formation_men_po"));
        QVERIFY(good && bad);
        QVERIFY(good->toolTip().startsWith(QStringLiteral("玉女守门 — ")));
        QVERIFY(good->toolTip().contains(QStringLiteral("(благоприятная)")));
        QVERIFY(bad->toolTip().contains(QStringLiteral("(неблагоприятная)")));
        QVERIFY(good->palette().color(QPalette::WindowText) != bad->palette().color(QPalette::WindowText));

        // The line keeps its font and height at every zoom; the first names stay in view.
        const QFont font = good->font();
        const int height = panel->height();
        for (int percent : {20, 200}) {
            form()->zoomField()->setValue(percent);
            QCOMPARE(good->font(), font);
            QCOMPARE(panel->height(), height);
            const QLabel* first = panel->findChild<QLabel*>(QStringLiteral("Formation_xing_fuyin"));
            QVERIFY(first && first->isVisible());
            QVERIFY(panel->rect().contains(first->geometry()));
        }

        // A step of the arrows builds another chart: the line follows it.
        form()->TimeUpDownChangingEx(true);
        QVERIFY(panelLines() != expected);

        // A chart loaded from a file has no formations the program computed.
        const QString path = files_.filePath(QStringLiteral("chart.txt"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QByteArray::fromStdString(document::plainTextBytes(
            [&] {
                std::vector<std::string> lines;
                for (const QString& line : form()->mainRichMemo()->toPlainText().split(QLatin1Char('\n')))
                    lines.push_back(line.toStdString());
                return lines;
            }())));
        file.close();
        form()->chartFiles()->chooseFile = [&](const FileDialogRequest&) { return path; };
        form()->chartFiles()->MenuItemLoadTxtClick();
        QVERIFY(errors_.isEmpty());
        QVERIFY(!form()->formationsPanel()->formations());
        QVERIFY(panelLines().isEmpty());
        QVERIFY(form()->formationsPanel()->listing().isEmpty());
    }

    // The stretches `zorkan-cli find --from 2027-01-28 --to 2027-02-05 --zone Etc/UTC --formation 天遁
    // --palace 南` prints; each opens a chart with 天遁 in the south.
    void searchFillsTheTableAndOpensTheCharts() {
        auto* action = form()->findChild<QAction*>(QStringLiteral("MenuItemSearch"));
        QVERIFY(action);
        QCOMPARE(action->text().remove(QLatin1Char('&')), QStringLiteral("Поиск времени"));
        QCOMPARE(action->shortcut(), QKeySequence(QStringLiteral("Ctrl+F")));
        QCOMPARE(qobject_cast<QMenu*>(action->parent())->title().remove(QLatin1Char('&')), QStringLiteral("Дополнительно"));
        action->trigger();
        QVERIFY(search()->isVisible());

        searchTianDunInTheSouth(QDate(2027, 1, 28), QDate(2027, 2, 5));
        QCOMPARE(search()->resultsModel()->rowCount(), 2);
        const QStringList rows = {
            cell(0, 0) + ' ' + cell(0, 1) + ' ' + cell(0, 2) + ' ' + cell(0, 3),
            cell(1, 0) + ' ' + cell(1, 1) + ' ' + cell(1, 2) + ' ' + cell(1, 3),
        };
        QCOMPARE(rows, QStringList({QStringLiteral("30.01.2027 15:00 30.01.2027 17:00 9 南 天遁"),
                                    QStringLiteral("03.02.2027 05:00 03.02.2027 07:00 9 南 天遁")}));
        QVERIFY(search()->statusLabel()->text().contains(QStringLiteral("Найдено: 2")));
        QCOMPARE(search()->progressBar()->value(), search()->progressBar()->maximum());

        // A double click on the first row, Enter on the second: the main window builds that moment.
        QTableView* view = search()->resultsView();
        const QRect first = view->visualRect(search()->resultsModel()->index(0, 1));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, first.center());
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, first.center());
        QCOMPARE(form()->dateEdit()->date(), QDate(2027, 1, 30));
        QCOMPARE(form()->timeEdit()->time(), QTime(15, 0));
        QVERIFY(panelLines().last().startsWith(QStringLiteral("9 南: ")));
        QVERIFY(panelLines().last().contains(QStringLiteral("天遁")));
        // What was searched for shows: palace 9 outlined on the chart, first on the line with 天遁 leading.
        QCOMPARE(form()->mainRichMemo()->markedPalace(), 9);
        QVERIFY(form()->mainRichMemo()->findChild<QWidget*>(QStringLiteral("PalaceMark"))->isVisible());
        QCOMPARE(form()->formationsPanel()->itemTexts().mid(0, 2), QStringList({QStringLiteral("9 南:"), QStringLiteral("天遁")}));
        const QRect cell = form()->mainRichMemo()->palaceRect(9);
        const QRect chart = form()->mainRichMemo()->viewport()->rect();
        QVERIFY(cell.center().x() > chart.center().x() - cell.width() / 2 && cell.center().x() < chart.center().x() + cell.width() / 2);
        QVERIFY(cell.top() > 0 && cell.bottom() < chart.center().y()); // the south is drawn at the top
        // The line is a tab stop: Enter (or a click) opens the formations with their meanings.
        FormationsPanel* line = form()->formationsPanel();
        QCOMPARE(line->focusPolicy(), Qt::StrongFocus);
        line->setFocus();
        QTest::keyClick(line, Qt::Key_Return);
        QVERIFY(line->details() && line->details()->isVisible());
        const QString meanings = line->details()->findChild<QTextBrowser*>()->toPlainText();
        QVERIFY2(meanings.startsWith(QStringLiteral("9 南 — юг (дом 9)")), qPrintable(meanings));
        QVERIFY2(meanings.section(QLatin1Char('\n'), 1, 1).trimmed().startsWith(QStringLiteral("天遁 — Небесный проход (благоприятная): ")),
                 qPrintable(meanings));
        QTest::keyClick(line->details(), Qt::Key_Escape);
        QVERIFY(!line->details()->isVisible());
        QTest::mouseClick(line, Qt::LeftButton, {}, QPoint(2, 2));
        QVERIFY(line->details()->isVisible());
        line->details()->close();

        // The family chosen since is put back to the one searched with.
        form()->familyChooser()->setCurrentIndex(7);
        view->setCurrentIndex(search()->resultsModel()->index(1, 0));
        QTest::keyClick(view, Qt::Key_Return);
        QCOMPARE(form()->familyChooser()->currentIndex(), 0);
        QCOMPARE(form()->dateEdit()->date(), QDate(2027, 2, 3));
        QCOMPARE(form()->timeEdit()->time(), QTime(5, 0));
        QVERIFY(panelLines().last().contains(QStringLiteral("天遁")));
        QVERIFY(errors_.isEmpty());
    }

    void badQueriesAreNamedNotSearched_data() {
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        QTest::addColumn<bool>("withQuery");
        QTest::addColumn<QString>("said");
        QTest::newRow("nothing asked") << QDate(2027, 1, 1) << QDate(2027, 1, 2) << false << "Отметьте";
        QTest::newRow("ends before it starts") << QDate(2027, 1, 2) << QDate(2027, 1, 1) << true << "Диапазон";
        QTest::newRow("over 100 years") << QDate(2000, 1, 1) << QDate(2100, 1, 1) << true << "Диапазон";
    }
    void badQueriesAreNamedNotSearched() {
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        QFETCH(bool, withQuery);
        QFETCH(QString, said);
        search()->setRange(from, to);
        search()->notVoidBox()->setChecked(withQuery);
        search()->startSearch();
        QVERIFY(!search()->running());
        QVERIFY2(search()->statusLabel()->text().startsWith(said), qPrintable(search()->statusLabel()->text()));
        QCOMPARE(search()->resultsModel()->rowCount(), 0);
    }

    // A hundred years of every palace that is not void: the window keeps taking hits and moving
    // the bar while the search runs, and "Отмена" ends it.
    void cancelStopsALongSearch() {
        search()->maxHits = std::size_t(-1); // no stop at a number of rows
        search()->show();
        search()->setRange(QDate(1950, 1, 1), QDate(2049, 12, 31));
        search()->notVoidBox()->setChecked(true);
        search()->searchButton()->click();
        QVERIFY(search()->running());
        QVERIFY(!search()->searchButton()->isEnabled());
        QVERIFY(search()->cancelButton()->isEnabled());
        QTRY_VERIFY_WITH_TIMEOUT(search()->resultsModel()->rowCount() > 0 && search()->progressBar()->value() > 0, 10000);
        QVERIFY(search()->running());
        // The main window answers meanwhile.
        form()->zoomField()->setValue(120);
        QCOMPARE(form()->mainRichMemo()->zoomFactor(), 1.2);

        QTest::mouseClick(search()->cancelButton(), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(!search()->running(), 5000);
        QVERIFY(search()->statusLabel()->text().contains(QStringLiteral("отменён")));
        QVERIFY(search()->progressBar()->value() < search()->progressBar()->maximum());
        QVERIFY(search()->searchButton()->isEnabled());
        QVERIFY(search()->saveButton()->isEnabled());
        const int rows = search()->resultsModel()->rowCount();
        QTest::qWait(300);
        QCOMPARE(search()->resultsModel()->rowCount(), rows);

        // Closing the window stops a search too.
        search()->searchButton()->click();
        QVERIFY(search()->running());
        search()->close();
        QTRY_VERIFY_WITH_TIMEOUT(!search()->running(), 5000);
    }

    // A loose query stops at the window's number of rows, and says so.
    void looseQueryStopsAtTheRowLimit() {
        search()->maxHits = 5;
        search()->setRange(QDate(2027, 1, 1), QDate(2027, 12, 31));
        search()->notVoidBox()->setChecked(true);
        search()->startSearch();
        QTRY_VERIFY_WITH_TIMEOUT(!search()->running(), 10000);
        QCOMPARE(search()->resultsModel()->rowCount(), 5);
        QVERIFY2(search()->statusLabel()->text().startsWith(QStringLiteral("Найдено больше 5 промежутков")),
                 qPrintable(search()->statusLabel()->text()));
    }

    void savesTheHitsAsCsv() {
        searchTianDunInTheSouth(QDate(2027, 1, 28), QDate(2027, 2, 5));
        const QString path = files_.filePath(QStringLiteral("hits.csv"));
        QString proposed;
        search()->askSavePath = [&](const QString& name) {
            proposed = name;
            return path;
        };
        QTest::mouseClick(search()->saveButton(), Qt::LeftButton);
        QCOMPARE(proposed, QStringLiteral("поиск 2027-01-28–2027-02-05.csv"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("\xEF\xBB\xBF"
                                            "start,end,palace,formations,formations_ru\r\n"
                                            "2027-01-30 15:00,2027-01-30 17:00,9,天遁,\"Небесный проход\"\r\n"
                                            "2027-02-03 05:00,2027-02-03 07:00,9,天遁,\"Небесный проход\"\r\n"));
        QVERIFY(errors_.isEmpty());
        QVERIFY2(search()->statusLabel()->text().startsWith(QStringLiteral("Сохранено 2 строк")),
                 qPrintable(search()->statusLabel()->text()));

        // A folder that does not exist: the error names the file, nothing is written.
        const QString missing = files_.filePath(QStringLiteral("no such folder/hits.csv"));
        search()->askSavePath = [&](const QString&) { return missing; };
        search()->saveCsv();
        QCOMPARE(errors_.size(), 1);
        QVERIFY2(errors_.first().contains(QStringLiteral("hits.csv")), qPrintable(errors_.first()));
        QVERIFY(!QFile::exists(missing));
    }
};

QTEST_MAIN(SearchWindowTest)
#include "search_window_test.moc"
