// Saving and loading charts from the main window: the menu, the proposed name, the text, RTF, PNG
// and twelve-chart files, loading a text chart, and failed saves. File dialogs are answered by the
// test; files go to a temporary folder; the clipboard must never change.
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include "DateEdit.h"

#include <memory>

#include "ChartDocument.h"
#include "ChartFiles.h"
#include "ChartPrinting.h"
#include "ChartView.h"
#include "MainUnit.h"
#include "Navigation.h"
#include "OptionsUnit.h"
#include "gui/Scaled.h"
#include "SettingsStore.h"
#include "Startup.h"
#include "calendar/tzdb.h"
#include "chart/chart_document.h"
#include "session/chart_session.h"
#include "document/file_io.h"

#include <sys/stat.h>
#include "document/plain_text.h"
#include "document/rtf.h"
#include "support/program_fixture.h"

using namespace zorkan;

namespace {

const QDateTime kNow(QDate(2021, 5, 14), QTime(12, 0, 0)); // the test's fixed "now"
const QString kUserClipboard = QStringLiteral("the user's own clipboard text");

QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The text of a PDF as poppler's pdftotext reads it.
QString pdfText(const QString& path) {
    QProcess process;
    process.start(QStringLiteral("pdftotext"), {QStringLiteral("-enc"), QStringLiteral("UTF-8"), path, QStringLiteral("-")});
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        qWarning("pdftotext (poppler-utils, scripts/install-deps.sh) failed on %s", qPrintable(path));
    return QString::fromUtf8(process.readAllStandardOutput());
}

void writeAll(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

} // namespace

class ChartFilesTest : public QObject {
    Q_OBJECT

private:
    zorkan::test_support::ProgramFixture fixture_;
    std::unique_ptr<QTemporaryDir> files_;
    std::unique_ptr<ZorkanProgram> program_;
    QStringList errors_;
    QList<FileDialogRequest> dialogs_;
    QString answer_; // the name the next dialog returns; "" cancels
    QStringList replaceQuestions_; // the files the user was asked about before replacing them
    bool replaceAnswer_ = true;

    TMainForm* form() const { return program_->mainForm(); }
    ChartFiles* files() const { return form()->chartFiles(); }
    QString path(const QString& name) const { return files_->filePath(name); }

    void buildAt(const QDate& date, const QTime& time) {
        form()->dateEdit()->setDate(date);
        form()->timeEdit()->setTime(time);
        form()->ButtonBuildClick();
    }

    QAction* action(const char* name) const { return form()->findChild<QAction*>(QString::fromLatin1(name)); }

private slots:
    void initTestCase() {
        fixture_.initTestCase();
    }

    void init() {
        fixture_.newConfiguration();
        files_ = std::make_unique<QTemporaryDir>();
        errors_.clear();
        dialogs_.clear();
        answer_.clear();
        program_ = fixture_.startProgram(kNow);
        form()->showError = [this](const QString& text) { errors_ << text; };
        files()->chooseFile = [this](const FileDialogRequest& request) {
            dialogs_ << request;
            return answer_;
        };
        replaceQuestions_.clear();
        replaceAnswer_ = true;
        files()->confirmReplace = [this](const QString& name, QWidget*) {
            replaceQuestions_ << name;
            return replaceAnswer_;
        };
        form()->show();
        QVERIFY(QTest::qWaitForWindowExposed(form()));
        QGuiApplication::clipboard()->setText(kUserClipboard);
    }

    void cleanup() {
        QCOMPARE(QGuiApplication::clipboard()->text(), kUserClipboard);
        program_.reset();
    }

    void menuHoldsTheCommands() {
        QMenu* file = form()->menuBar()->findChildren<QMenu*>().value(0);
        QVERIFY(file);
        QStringList captions;
        for (QAction* a : file->actions()) captions << a->text().remove(QLatin1Char('&')); // less the mnemonics
        QCOMPARE(captions, (QStringList{"Сохранить", "Загрузить", "Печать…", "Печать раскладов дня…",
                                        "Сохранить как PDF", "Выход"}));
        struct Item {
            const char* name;
            const char* caption;
            QKeySequence shortcut;
        };
        const Item items[] = {
            {"MenuItemSaveBmp", "Как избражение", QKeySequence(Qt::CTRL | Qt::Key_I)},
            {"MenuItemSaveTxt", "Как текст txt", QKeySequence(Qt::CTRL | Qt::Key_T)},
            {"MenuItemSaveRtf", "Как цветной текст rtf", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C)},
            {"MenuItemSave12ToRtf", "Все часовые расклады дня", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_D)},
            {"MenuItemLoadTxt", "Загрузить txt", QKeySequence(Qt::CTRL | Qt::Key_L)},
            {"MenuItemLoadRtf", "Загрузить rtf", QKeySequence()},
            {"MenuItemPrint", "Печать…", QKeySequence(Qt::CTRL | Qt::Key_P)},
            {"MenuItemPrintDay", "Печать раскладов дня…", QKeySequence()},
            {"MenuItemSavePdf", "Расклад", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_P)},
            {"MenuItemSaveDayPdf", "Все часовые расклады дня", QKeySequence()},
        };
        for (const Item& item : items) {
            QAction* a = action(item.name);
            QVERIFY2(a, item.name);
            QCOMPARE(a->text().remove(QLatin1Char('&')), QString::fromUtf8(item.caption));
            QCOMPARE(a->shortcut(), item.shortcut);
        }
        QCOMPARE(file->actions()[0]->menu()->defaultAction(), action("MenuItemSaveBmp"));
        QCOMPARE(file->actions()[1]->menu()->defaultAction(), action("MenuItemLoadTxt"));
        QVERIFY(!action("MenuItemLoadRtf")->isVisible());
        QVERIFY(!action("MenuItemLoadRtf")->isEnabled());
    }

    void proposedName_data() {
        QTest::addColumn<QTime>("time");
        QTest::addColumn<QString>("name");
        QTest::newRow("afternoon") << QTime(15, 30) << "21.03.2021 1530";
        QTest::newRow("midnight") << QTime(0, 0) << "21.03.2021";
        QTest::newRow("a minute past") << QTime(0, 1) << "21.03.2021 0001";
    }
    void proposedName() {
        QFETCH(QTime, time);
        QFETCH(QString, name);
        form()->dateEdit()->setDate(QDate(2021, 3, 21));
        form()->timeEdit()->setTime(time);
        files()->MenuItemSaveTxtClick(); // cancelled: writes nothing
        QCOMPARE(dialogs_.size(), 1);
        QCOMPARE(dialogs_[0].proposedName, name);
        QCOMPARE(QDir(files_->path()).entryList(QDir::Files).size(), 0);
    }

    void chosenNameGetsTheFilterExtension_data() {
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<int>("filter");
        QTest::addColumn<QString>("written");
        QTest::newRow("proposed, rtf") << "/d/21.03.2021 1530" << 2 << "/d/21.03.2021 1530.rtf";
        QTest::newRow("proposed at midnight, txt") << "/d/21.03.2021" << 1 << "/d/21.03.2021.txt";
        QTest::newRow("own extension kept") << "/d/chart.dat" << 2 << "/d/chart.dat";
        QTest::newRow("jpg kept with the png filter") << "/d/a.jpg" << 3 << "/d/a.jpg";
        QTest::newRow("no extension") << "/d/chart" << 3 << "/d/chart.png";
    }
    void chosenNameGetsTheFilterExtension() {
        QFETCH(QString, chosen);
        QFETCH(int, filter);
        QFETCH(QString, written);
        QCOMPARE(ChartFiles::withFilterExtension(chosen, ChartFiles::saveFilters().at(filter - 1)), written);
    }

    // The program's own save dialog: a typed name without an extension gets the chosen filter's,
    // whichever filter that is (never the plain-text one by default).
    void dialogAddsTheChosenFiltersExtension_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("preselected");
        QTest::addColumn<int>("chosen"); // 0: the preselected filter stays
        QTest::addColumn<QString>("written");
        QTest::newRow("image") << "Иванов" << 3 << 0 << "Иванов.png";
        QTest::newRow("rich text") << "chart_rtf" << 2 << 0 << "chart_rtf.rtf";
        QTest::newRow("proposed moment") << "21.03.2021 1530" << 2 << 0 << "21.03.2021 1530.rtf";
        QTest::newRow("filter changed to plain text") << "Иванов" << 3 << 1 << "Иванов.txt";
        QTest::newRow("own extension kept") << "Иванов.jpg" << 3 << 0 << "Иванов.jpg";
    }
    void dialogAddsTheChosenFiltersExtension() {
        QFETCH(QString, typed);
        QFETCH(int, preselected);
        QFETCH(int, chosen);
        QFETCH(QString, written);
        QFileDialog dialog;
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        FileDialogRequest request;
        request.filters = ChartFiles::saveFilters();
        request.filterIndex = preselected;
        request.proposedName = typed;
        request.folder = files_->path();
        ChartFiles::configureFileDialog(dialog, request);
        if (chosen > 0) dialog.selectNameFilter(request.filters.at(chosen - 1));
        QCOMPARE(ChartFiles::chosenFileName(dialog, true), path(written));
        QCOMPARE(QDir(dialog.directory()).absolutePath(), QDir(files_->path()).absolutePath());
    }

    // An existing file is replaced only when the user says so; "no" returns to the dialog. Every
    // dialog opens in the folder last used.
    void replacingAFileAsksFirst() {
        buildAt(QDate(2021, 3, 21), QTime(15, 30));
        const QString target = path("Иванов.png");
        writeAll(target, "the user's picture");
        replaceAnswer_ = false;
        int dialogs = 0;
        files()->chooseFile = [&](const FileDialogRequest& request) {
            dialogs_ << request;
            return ++dialogs == 1 ? target : QString(); // then cancelled
        };
        files()->MenuItemSaveTxtClick();
        QCOMPARE(replaceQuestions_, QStringList{target});
        QCOMPARE(dialogs_.size(), 2);
        QCOMPARE(dialogs_[1].proposedName, QStringLiteral("Иванов.png"));
        QCOMPARE(dialogs_[1].folder, files_->path());
        QCOMPARE(readAll(target), QByteArray("the user's picture"));

        replaceAnswer_ = true;
        answer_ = target;
        files()->chooseFile = [this](const FileDialogRequest& request) {
            dialogs_ << request;
            return answer_;
        };
        files()->MenuItemSaveTxtClick();
        QCOMPARE(replaceQuestions_.size(), 2);
        QVERIFY(readAll(target).startsWith("干支"));
        QCOMPARE(dialogs_.last().folder, files_->path());
        // A new name is not asked about; the folder is remembered for loading too.
        answer_ = path("new.rtf");
        files()->MenuItemSaveRtfClick();
        QCOMPARE(replaceQuestions_.size(), 2);
        answer_.clear();
        files()->MenuItemLoadTxtClick();
        QCOMPARE(dialogs_.last().folder, files_->path());
    }

    void dialogsPreselectTheirFilter() {
        files()->MenuItemSaveTxtClick();
        files()->MenuItemSaveRtfClick();
        files()->MenuItemSaveBmpClick();
        files()->MenuItemSave12ToRtfClick();
        files()->MenuItemLoadTxtClick();
        QCOMPARE(dialogs_.size(), 5);
        const int expected[] = {1, 2, 3, 2, 1};
        for (int i = 0; i < 5; ++i) QCOMPARE(dialogs_[i].filterIndex, expected[i]);
        QCOMPARE(dialogs_[0].filters, ChartFiles::saveFilters());
        QVERIFY(dialogs_[0].save && !dialogs_[4].save);
        QCOMPARE(dialogs_[4].filters.value(2), QStringLiteral("Все файлы (*)")); // names without a dot too
        QCOMPARE(form()->dateEdit()->date(), kNow.date()); // the cancelled day export changed nothing
    }

    // Saved as text and loaded again: the same characters, coloured as the build at every offset;
    // then the choosers refuse a build until a recomputation sets them.
    void textSaveAndLoadRoundTrip() {
        buildAt(QDate(2021, 3, 21), QTime(15, 30));
        const ChartGrid built = form()->mainRichMemo()->toGrid();
        answer_ = path("chart.txt");
        files()->MenuItemSaveTxtClick();
        const QByteArray bytes = readAll(answer_);
        QVERIFY(!bytes.startsWith("\xEF\xBB\xBF"));
        QVERIFY(bytes.endsWith("┛\r\n"));
        QCOMPARE(bytes.count("\r\n"), 14);
        QCOMPARE(bytes.count('\n'), 14);
        QCOMPARE(bytes, QByteArray::fromStdString(document::plainTextBytes(built.lines())));

        // Another chart is shown when the file is loaded: its lead star and door must not stay in
        // the status bar over the loaded chart.
        buildAt(QDate(2021, 3, 22), QTime(9, 30));
        const QString leadOfTheOther = form()->statusPanelText(0);
        QVERIFY(leadOfTheOther.contains(QStringLiteral("值符星")));
        const QString labelBefore = form()->labelInfo()->text();
        files()->MenuItemLoadTxtClick();
        QCOMPARE(form()->statusPanelText(0), program_->optionsForm()->correctionStatusText());
        const ChartGrid loaded = form()->mainRichMemo()->toGrid();
        QCOMPARE(loaded.text(), built.text());
        for (int p = 0; p < built.size(); ++p) QVERIFY2(loaded.font(p) == built.font(p), qPrintable(QString::number(p)));
        QCOMPARE(form()->juChooser()->currentIndex(), 0);
        QCOMPARE(form()->pillarChooser()->currentIndex(), 0);
        QCOMPARE(form()->labelInfo()->text(), labelBefore);
        QCOMPARE(form()->dateEdit()->date(), QDate(2021, 3, 22));
        form()->ButtonBuildClick();
        QCOMPARE(form()->statusPanelText(0), QStringLiteral("расклад не выбран"));
        QCOMPARE(form()->mainRichMemo()->toGrid().text(), built.text());
        QVERIFY(errors_.isEmpty());
    }

    void narrowWindowWritesWrappedLines() {
        buildAt(QDate(2021, 3, 21), QTime(15, 30));
        const std::vector<std::string> lines = form()->mainRichMemo()->toGrid().lines();
        // The window is never narrower than its control panel; a narrowed view wraps the same way.
        form()->mainRichMemo()->setFixedWidth(form()->mainRichMemo()->width() / 2);
        QTest::qWait(10);
        answer_ = path("narrow.txt");
        files()->MenuItemSaveTxtClick();
        const std::vector<std::string> written = document::splitLines(readAll(answer_).toStdString());
        QVERIFY(written.size() > lines.size());
        std::string joinedWritten, joinedLines;
        for (const auto& l : written) joinedWritten += l;
        for (const auto& l : lines) joinedLines += l;
        QCOMPARE(joinedWritten, joinedLines); // broken where the view wraps, nothing lost
    }

    void loadDropsByteOrderMarkAndShowsAnyFile() {
        writeAll(path("bom.txt"), "\xEF\xBB\xBF" "干支\r\n┏━┓");
        answer_ = path("bom.txt");
        files()->MenuItemLoadTxtClick();
        QCOMPARE(form()->mainRichMemo()->toPlainText(), QStringLiteral("干支\n┏━┓"));
        QByteArray binary;
        for (int i = 0; i < 4096; ++i) binary.append(i % 32 == 31 ? '\n' : static_cast<char>((i * 37) & 0xFF));
        writeAll(path("binary.bin"), binary);
        answer_ = path("binary.bin");
        files()->MenuItemLoadTxtClick();
        QVERIFY(!form()->mainRichMemo()->toPlainText().isEmpty());
        QCOMPARE(errors_.size(), 1); // its bytes that are no UTF-8 are said
        errors_.clear();
        writeAll(path("empty.txt"), "");
        answer_ = path("empty.txt");
        files()->MenuItemLoadTxtClick();
        QCOMPARE(form()->mainRichMemo()->toPlainText(), QString());
        QVERIFY(errors_.isEmpty());
    }

    // Bytes that are no UTF-8, NUL bytes and bidirectional controls (U+202E would mirror the rest of
    // its line) are each shown as U+FFFD, the grid keeps its columns, and the user is told.
    void loadShowsUnreadableCharactersAsReplacements_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("invalid UTF-8") << QByteArray("干\xFF" "支");
        QTest::newRow("NUL") << QByteArray("干\0支", 7);
        QTest::newRow("right-to-left override") << QByteArray("干\xE2\x80\xAE" "支");
        QTest::newRow("isolate") << QByteArray("干\xE2\x81\xA7" "支");
    }
    void loadShowsUnreadableCharactersAsReplacements() {
        QFETCH(QByteArray, bytes);
        writeAll(path("odd.txt"), bytes + "\r\n┏━┓");
        answer_ = path("odd.txt");
        files()->MenuItemLoadTxtClick();
        QCOMPARE(form()->mainRichMemo()->toPlainText(), QStringLiteral("干\uFFFD支\n┏━┓"));
        QCOMPARE(errors_.size(), 1);
        QVERIFY2(errors_[0].contains(path("odd.txt")) && errors_[0].contains(QChar(0xFFFD)), qPrintable(errors_[0]));
        errors_.clear();
    }

    void loadRefusesBeforeAnythingChanges() {
        buildAt(QDate(2021, 3, 21), QTime(15, 30));
        const ChartGrid built = form()->mainRichMemo()->toGrid();
        const int ju = form()->juChooser()->currentIndex();
        writeAll(path("big.txt"), QByteArray(static_cast<int>(document::kMaxLoadedFileBytes) + 1, 'x'));
        // More or longer lines than any saved chart: laying out 300 000 empty lines took minutes.
        writeAll(path("breaks.txt"), QByteArray(300000, '\n'));
        writeAll(path("wide.txt"), QByteArray(65, 'x'));
        QVERIFY(mkfifo(QFile::encodeName(path("fifo.txt")).constData(), 0644) == 0); // would block for ever
        for (const QString& name : {path("big.txt"), path("missing.txt"), files_->path(), path("breaks.txt"),
                                    path("wide.txt"), path("fifo.txt")}) {
            answer_ = name;
            files()->MenuItemLoadTxtClick();
            QVERIFY(form()->mainRichMemo()->toGrid() == built);
            QCOMPARE(form()->juChooser()->currentIndex(), ju);
        }
        QByteArray manyParagraphs = "{\\rtf1 ";
        for (int i = 0; i < 200; ++i) manyParagraphs += "x\\par ";
        writeAll(path("many.rtf"), manyParagraphs + "}");
        answer_ = path("many.rtf");
        files()->MenuItemLoadRtfClick();
        QVERIFY(form()->mainRichMemo()->toGrid() == built);
        QCOMPARE(errors_.size(), 7);
        for (const QString& e : errors_) QVERIFY2(e.contains(files_->path()), qPrintable(e));
        QVERIFY2(errors_[3].contains("300000 строк"), qPrintable(errors_[3]));
        QVERIFY2(errors_[4].contains("строка из 65 знаков"), qPrintable(errors_[4]));
        QVERIFY2(errors_[5].contains("не обычный файл"), qPrintable(errors_[5]));
        QVERIFY2(errors_[6].contains("200 строк"), qPrintable(errors_[6]));
    }

    // RTF of the view: our reader gets back every character with its colour, background, size and
    // bold, the same styled text the command line writes for the grid.
    void rtfSaveRoundTrip() {
        buildAt(QDate(2021, 3, 21), QTime(15, 30));
        const ChartGrid built = form()->mainRichMemo()->toGrid();
        bool highlighted = false;
        for (int p = 0; p < built.size(); ++p) highlighted = highlighted || built.background(p).has_value();
        QVERIFY(highlighted);
        answer_ = path("chart.jpg.rtf");
        files()->MenuItemSaveRtfClick();
        const QByteArray rtf = readAll(answer_);
        const document::RtfReadResult read = document::readRtf(rtf.toStdString());
        QVERIFY2(read.text.has_value(), read.error.c_str());
        // The chart under its caption: when, where and how it reads.
        const auto caption = shownChartCaption(*form());
        QVERIFY(caption);
        document::StyledText expected = formations::chartCaption(*caption);
        QVERIFY(QString::fromStdString(expected.paragraphs[0].text()).startsWith(QStringLiteral("21.03.2021 15:30 · ")));
        QVERIFY(QString::fromStdString(expected.paragraphs[1].text()).startsWith(QStringLiteral("拆补法 · 春分 · ")));
        expected.append(styledChart(built));
        QVERIFY(*read.text == expected);
        QCOMPARE(rtf, QByteArray::fromStdString(document::writeRtf(expected)));

        // Loaded again with the hidden loader, the view shows the same chart.
        form()->mainRichMemo()->loadGrid(ChartGrid::emptyTemplate());
        files()->MenuItemLoadRtfClick();
        QVERIFY(form()->mainRichMemo()->toGrid() == built);
        QVERIFY(styledTextOf(*form()->mainRichMemo()) == styledChart(built));
    }

    void imageIsPngWhateverTheName() {
        buildAt(QDate(2021, 3, 21), QTime(15, 30));
        QTextCursor typed(form()->mainRichMemo()->document());
        typed.movePosition(QTextCursor::End);
        typed.insertText(QStringLiteral("\nline 15\nline 16\nline 17"));
        answer_ = path("chart.jpg");
        files()->MenuItemSaveBmpClick();
        const QByteArray bytes = readAll(answer_);
        QVERIFY(bytes.startsWith("\x89PNG\r\n\x1a\n"));
        const QImage image = QImage::fromData(bytes, "PNG");
        // The window's width; its height less the margin, and a band below for the caption.
        QCOMPARE(image.width(), form()->width());
        const int chartHeight = form()->height() - Scaled(60);
        QVERIFY(image.height() > chartHeight + Scaled(30));
        // Below the view the chart's own background, not a black band; the caption's band is
        // white with dark letters.
        QCOMPARE(image.pixelColor(image.width() - 1, chartHeight - 1), form()->mainRichMemo()->palette().color(QPalette::Base));
        QCOMPARE(image.pixelColor(image.width() - 1, image.height() - 1), QColor(Qt::white));
        int dark = 0;
        for (int y = chartHeight; y < image.height(); ++y)
            for (int x = 0; x < image.width() / 2; ++x) dark += image.pixelColor(x, y).lightness() < 128;
        QVERIFY(dark > 100);
        const QStringList lines = form()->mainRichMemo()->toPlainText().split(QLatin1Char('\n'));
        QCOMPARE(lines.size(), 17);
        QCOMPARE(lines[14], QString());
        QCOMPARE(lines[15], QString());
        QCOMPARE(lines[16], QStringLiteral("line 17"));

        answer_ = QStringLiteral("   ");
        files()->MenuItemSaveBmpClick(); // a blank name writes nothing
        QVERIFY(errors_.isEmpty());
    }

    // The chart and the day's charts as PDF, read back by pdftotext: each chart under its caption.
    // Printing shows the same document in the preview.
    void pdfOfTheChartAndOfTheDay() {
        buildAt(QDate(2021, 3, 21), QTime(15, 30));
        answer_ = path("chart.pdf");
        action("MenuItemSavePdf")->trigger();
        QCOMPARE(dialogs_.last().filterIndex, 5);
        QCOMPARE(dialogs_.last().proposedName, QStringLiteral("21.03.2021 1530"));
        QVERIFY(readAll(answer_).startsWith("%PDF-"));
        const QString chart = pdfText(answer_);
        for (const QString& expected : {QStringLiteral("21.03.2021 15:30"), QStringLiteral("拆补法"), QStringLiteral("春分"),
                                        QStringLiteral("上元"), QStringLiteral("阳遁 3 局"), QStringLiteral("格局"),
                                        QStringLiteral("门反吟"), QStringLiteral("干支")})
            QVERIFY2(chart.contains(expected), qPrintable(expected + "\n" + chart));

        answer_ = path("day.pdf");
        action("MenuItemSaveDayPdf")->trigger();
        const QString day = pdfText(answer_);
        for (int k = 0; k < 12; ++k) {
            const QString time = QStringLiteral("21.03.2021 %1:10").arg(2 * k, 2, 10, QLatin1Char('0'));
            QVERIFY2(day.contains(time), qPrintable(time + "\n" + day.left(2000)));
        }
        QVERIFY(errors_.isEmpty());

        document::StyledText previewed;
        QString title;
        form()->chartPrinting()->preview = [&](const document::StyledText& text, const QString& t) {
            previewed = text;
            title = t;
        };
        action("MenuItemPrint")->trigger();
        QVERIFY(previewed == form()->chartPrinting()->chartDocument());
        QCOMPARE(title, QStringLiteral("Расклад 21.03.2021 1530"));
        QVERIFY(previewed.paragraphs.size() == 4 + 14);
    }

    // The twelve charts: 00:10 ... 22:10 of the chosen date, exactly as a chart session builds them
    // for the same inputs (so the command line writes the same bytes); the window keeps its moment.
    void twelveChartsOfADay() {
        form()->dateEdit()->setDate(QDate(2021, 3, 21));
        form()->timeEdit()->setTime(QTime(15, 30));
        TOptionsForm* options = program_->optionsForm();
        QVERIFY(options);
        const TzDatabase tz = TzDatabase::loadFolder(ZORKAN_STAGED_TZDATA_DIR);
        ChartSession session(tz);
        session.setFamilyItem(form()->familyChooser()->currentIndex());
        session.setSettings(options->sessionSettings());
        const DayChartsResult day = session.dayCharts(CivilDate{2021, 3, 21}, form()->destinyChooser()->currentIndex());
        QVERIFY(!day.error);

        answer_ = path("day.rtf");
        QElapsedTimer timer;
        timer.start();
        files()->MenuItemSave12ToRtfClick();
        qInfo("twelve-chart export in the window: %lld ms", static_cast<long long>(timer.elapsed()));
        // Each chart under its caption, which names its own time.
        const document::StyledText expected =
            formations::captionedDayCharts(day, CivilDate{2021, 3, 21}, options->sessionSettings(),
                                           form()->familyChooser()->currentIndex());
        const QByteArray rtf = readAll(answer_);
        QCOMPARE(rtf, QByteArray::fromStdString(document::writeRtf(expected)));

        const document::RtfReadResult read = document::readRtf(rtf.toStdString());
        QVERIFY(read.text.has_value());
        const std::vector<std::string> lines = read.text->lines();
        constexpr size_t kCaptionLines = 4; // three lines and an empty one
        QCOMPARE(lines.size(), size_t{12 * (kCaptionLines + 14)});
        QStringList hourPillars;
        for (size_t k = 0; k < 12; ++k) {
            const QString caption = QString::fromStdString(lines[k * (kCaptionLines + 14)]);
            QVERIFY2(caption.startsWith(QStringLiteral("21.03.2021 %1:10").arg(2 * k, 2, 10, QLatin1Char('0'))), qPrintable(caption));
            const QString header = QString::fromStdString(lines[k * (kCaptionLines + 14) + kCaptionLines]);
            QVERIFY(header.startsWith(QStringLiteral("干支：时")));
            hourPillars << header.mid(4, 2);
        }
        // 21.03.2021 is a 戊辰 day: its hours run 壬子 ... 癸亥.
        QCOMPARE(hourPillars.join(' '),
                 QStringLiteral("壬子 癸丑 甲寅 乙卯 丙辰 丁巳 戊午 己未 庚申 辛酉 壬戌 癸亥"));
        QCOMPARE(form()->dateEdit()->date(), QDate(2021, 3, 21));
        QCOMPARE(form()->timeEdit()->time(), QTime(15, 30));
    }

    // A day on which the zone skips an hour: the 02:10 chart has no moment, so the export shows the
    // refusal and writes nothing, as the command line's day charts do; the chart shown stays.
    void twelveChartsRefuseASkippedHour() {
        TOptionsForm* options = program_->optionsForm();
        QVERIFY(options);
        auto* zone = options->findChild<QComboBox*>(QStringLiteral("ComboBoxTZ"));
        QVERIFY(zone);
        zone->setEditText(QStringLiteral("Europe/Moscow"));
        options->ButtonOkClick();
        buildAt(QDate(2010, 3, 28), QTime(15, 30));
        const ChartGrid shown = form()->mainRichMemo()->toGrid();
        errors_.clear();
        answer_ = path("dst-day.rtf");
        files()->MenuItemSave12ToRtfClick();
        QCOMPARE(errors_.size(), 1);
        QVERIFY(!QFile::exists(answer_));
        QVERIFY(form()->mainRichMemo()->toGrid() == shown);
        QCOMPARE(form()->timeEdit()->time(), QTime(15, 30));
    }

    // A failed save leaves the existing file byte for byte, shows the name and the reason, and the
    // twelve-chart export leaves the window's moment as it was.
    void failedSaveKeepsTheOldFile() {
        buildAt(QDate(2021, 3, 21), QTime(15, 30));
        const QString keep = path("keep.txt");
        writeAll(keep, "old content");
        QFile::setPermissions(keep, QFile::ReadOwner | QFile::ReadGroup);
        const QString names[] = {files_->path(), path("no-such-folder/x.rtf"), keep};
        for (const QString& name : names) {
            answer_ = name;
            errors_.clear();
            files()->MenuItemSaveTxtClick();
            files()->MenuItemSaveRtfClick();
            files()->MenuItemSaveBmpClick();
            files()->MenuItemSave12ToRtfClick();
            QCOMPARE(errors_.size(), 4);
            for (const QString& e : errors_) QVERIFY2(e.contains(name), qPrintable(e));
            QCOMPARE(form()->dateEdit()->date(), QDate(2021, 3, 21));
        }
        QCOMPARE(readAll(keep), QByteArray("old content"));
        QCOMPARE(QDir(files_->path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
    }
};

QTEST_MAIN(ChartFilesTest)
#include "chart_files_test.moc"
