// The interpretation window driven from the main window: opening from the menu and the control
// panel, hour and day modes against the core's lines, a loaded chart, a missing data file, the two
// saves and the copy to the clipboard. Offscreen, with its own configuration and runtime folders,
// a fixed clock and the fixture data files.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QScrollBar>
#include <QProcess>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>
#include <QTextEdit>
#include "DateEdit.h"

#include <memory>

#include "ChartFiles.h"
#include "ChartView.h"
#include "FormationsPanel.h"
#include "MainUnit.h"
#include "QuestionPanel.h"
#include "Navigation.h"
#include "OptionsUnit.h"
#include "RadioGroup.h"
#include "gui/Scaled.h"
#include "SettingsStore.h"
#include "Startup.h"
#include "document/plain_text.h"
#include "document/rtf.h"
#include "app/InterpritationUnit.h"
#include "interpretation/generator.h"
#include "formations/catalogue.h"
#include "support/program_fixture.h"

using namespace zorkan;

namespace {

const QDateTime kNow(QDate(2021, 5, 14), QTime(12, 0, 0)); // the test's fixed "now"
const QString kData = QStringLiteral(ZORKAN_FIXTURES_DIR "/interpretation");

std::vector<std::string> linesOf(const QString& text) {
    std::vector<std::string> lines;
    for (const QString& line : text.split(QLatin1Char('\n'))) lines.push_back(line.toStdString());
    return lines;
}

} // namespace

class InterpretationWindowTest : public QObject {
    Q_OBJECT

private:
    zorkan::test_support::ProgramFixture fixture_;
    QTemporaryDir files_;
    std::unique_ptr<ZorkanProgram> program_;
    QStringList errors_;
    QList<QPair<int, QString>> dialogs_; // filter index and proposed name of every save dialog
    QString saveAnswer_;
    int replaceQuestions_ = 0;

    TMainForm* mainForm() const { return program_->mainForm(); }
    TInterpritationForm* window() const { return program_->interpretationForm(); }
    QTextEdit* memo() const { return window()->interpRichMemo(); }
    QString viewText() const { return memo()->toPlainText(); }
    QString chartText() const { return mainForm()->mainRichMemo()->toPlainText(); }
    template <class T> T* option(const char* name) const {
        return mainForm()->optionsForm()->findChild<T*>(QString::fromLatin1(name));
    }


    // The formations the main window lists for the chart it shows, which head the text.
    std::vector<std::string> formationLines() const {
        return linesOf(mainForm()->formationsPanel()->listing().toPlainText());
    }
    int top() const { return static_cast<int>(formationLines().size()); }
    static std::vector<std::string> headed(std::vector<std::string> head, const std::vector<std::string>& lines) {
        head.insert(head.end(), lines.begin(), lines.end());
        return head;
    }

    // What the window must show for the charts now in the main view: the formations, then the core's lines.
    std::vector<std::string> expectedHourView() const {
        const QString chart = chartText();
        const Interpretation r = interpretHourChart(chart.toStdU32String(), kData.toStdString());
        return headed(formationLines(), interpretationViewLines(linesOf(chart), nullptr, r.lines));
    }

private slots:
    void initTestCase() {
        fixture_.initTestCase();
        QVERIFY(files_.isValid());
    }

    void init() {
        fixture_.newConfiguration();
        program_ = fixture_.startProgram(kNow);
        errors_.clear();
        dialogs_.clear();
        replaceQuestions_ = 0;
        QVERIFY(window());
        // Error boxes of the interpretation window are its own, not the main window's.
        mainForm()->showError = [this](const QString& text) { errors_ << QStringLiteral("main: ") + text; };
        window()->showError = [this](const QString& text) { errors_ << text; };
        window()->dataFolder = kData;
        // The main window's save dialog, answered by the test; it belongs to the interpretation window.
        mainForm()->chartFiles()->chooseFile = [this](const FileDialogRequest& request) {
            [&] {
                QVERIFY(request.save);
                QCOMPARE(request.filters, ChartFiles::saveFilters());
                QCOMPARE(request.parent, static_cast<QWidget*>(window()));
            }();
            dialogs_ << qMakePair(request.filterIndex, request.proposedName);
            return saveAnswer_;
        };
        mainForm()->chartFiles()->confirmReplace = [this](const QString&, QWidget* parent) {
            [&] { QCOMPARE(parent, static_cast<QWidget*>(window())); }();
            ++replaceQuestions_;
            return true;
        };
        mainForm()->show();
        QVERIFY(QTest::qWaitForWindowExposed(mainForm()));
        mainForm()->ButtonBuildClick();
    }

    void cleanup() { program_.reset(); }

    void windowLayout() {
        TInterpritationForm* w = window();
        QVERIFY(w->isHidden()); // created at start-up, hidden until opened
        QCOMPARE(w->windowTitle(), QStringLiteral("Толкования сочетаний"));
        QVERIFY(w->isWindow() && !w->isModal());
        QVERIFY(memo()->toPlainText().isEmpty());
        const struct {
            const char* name;
            const char* caption;
            int x, width;
        } buttons[] = {{"InterpButton", "Получить толкования", 7, 176},
                       {"ButtonRtf", "Сохранить цветной текст", 189, 185},
                       {"ButtonTxt", "Сохранить простой текст", 378, 185},
                       {"ButtonRtf2Buffer", "Скопировать в буфер", 567, 185}};
        for (const auto& b : buttons) {
            const auto* button = w->findChild<QPushButton*>(QString::fromLatin1(b.name));
            QVERIFY(button);
            QCOMPARE(button->text(), QString::fromUtf8(b.caption));
            QCOMPARE(button->geometry(), QRect(Scaled(b.x), Scaled(12), Scaled(b.width), Scaled(31)));
        }
        QCOMPARE(w->findChild<QWidget*>(QStringLiteral("BtnPanel"))->height(), Scaled(57));
        QCOMPARE(w->statusBar1()->height(), Scaled(28));
        QCOMPARE(w->size(), QSize(Scaled(757), Scaled(708)));

        // Closing only hides; the content stays.
        mainForm()->MenuItemInterpritationClick();
        QVERIFY(w->isVisible());
        const QString content = viewText();
        w->close();
        QVERIFY(w->isHidden());
        QCOMPARE(viewText(), content);
    }

    void menuAndControlPanelOpenAndGenerate() {
        // "Дополнительно" › "Толкования сочетаний" (Ctrl+Shift+T), before "Настройки".
        auto* action = mainForm()->findChild<QAction*>(QStringLiteral("MenuItemInterpritation"));
        QVERIFY(action);
        QCOMPARE(action->text().remove(QLatin1Char('&')), QStringLiteral("Толкования сочетаний"));
        QCOMPARE(action->shortcut(), QKeySequence(QStringLiteral("Ctrl+Shift+T")));
        const auto* extra = qobject_cast<QMenu*>(action->parent());
        QVERIFY(extra);
        QCOMPARE(extra->title().remove(QLatin1Char('&')), QStringLiteral("Дополнительно"));
        const QList<QAction*> items = extra->actions();
        const qsizetype at = items.indexOf(action);
        const qsizetype wisdom = items.indexOf(mainForm()->findChild<QAction*>(QStringLiteral("MenuItemChaiBuTable")));
        QCOMPARE(at, wisdom + 1); // right after "Припасть к источнику мудрости", or first
        QVERIFY(at < items.indexOf(mainForm()->findChild<QAction*>(QStringLiteral("MenuItemOptions"))));

        action->trigger();
        QVERIFY(window()->isVisible());
        QCOMPARE(linesOf(viewText()), expectedHourView());
        // The chart's formations head the text, with their Russian names, names in their nature's colours.
        const std::vector<std::string> view = linesOf(viewText());
        QCOMPARE(view.at(0), std::string("Формации (格局):"));
        QCOMPARE(view.at(1), std::string("全局 (весь расклад): 星伏吟 (") +
                                 formations::formationEntries()[*formations::formationByName("星伏吟")].russian + ")");
        QCOMPARE(top(), 11); // the heading, 9 lines of palaces, a blank line
        QTextCursor name(memo()->document()->findBlockByNumber(9)); // "9 南 (юг): 宫迫门 (...)"
        name.setPosition(name.position() + viewText().split('\n').at(9).indexOf(QStringLiteral("宫迫门")) + 1);
        // 离 curbs 惊门 there: 凶门被克凶不起, a favourable 宫迫门.
        QCOMPARE(name.charFormat().foreground().color(), natureColour(formations::Nature::Favourable));
        QCOMPARE(memo()->textCursor().position(), 0);
        QVERIFY(!memo()->textCursor().hasSelection());
        QVERIFY(errors_.isEmpty());

        // The chart copy keeps the chart's colours and font; the appended lines have none of their own.
        const ChartGrid grid = mainForm()->mainRichMemo()->toGrid();
        QTextCursor c(memo()->document());
        const int chartStart = memo()->document()->findBlockByNumber(top()).position();
        for (int p : {3, 65, 88, 111, 291}) {
            c.setPosition(chartStart + p + 1);
            const QColor colour = c.charFormat().foreground().color();
            QCOMPARE(QColor(colour.red(), colour.green(), colour.blue()),
                     QColor(grid.font(p).red, grid.font(p).green, grid.font(p).blue));
            QCOMPARE(c.charFormat().font().families().value(0), QStringLiteral("SimHei"));
        }
        // The outer ring of stems is off: its general text once, under a heading of its own, above
        // the palaces. Headings are bold, texts plain, neither with a colour of its own.
        const QTextBlock heading = memo()->document()->findBlockByNumber(top() + 16);
        QCOMPARE(heading.text(), QStringLiteral("       Пустые места схемы:"));
        QCOMPARE(heading.begin().fragment().charFormat().foreground().style(), Qt::NoBrush);
        QCOMPARE(heading.begin().fragment().charFormat().fontWeight(), int(QFont::Bold));
        const QTextBlock general = heading.next();
        QVERIFY(general.text().startsWith(QStringLiteral("Общее толкование")));
        QVERIFY(general.begin().fragment().charFormat().fontWeight() != int(QFont::Bold));
        QVERIFY(!memo()->font().bold());
        QCOMPARE(heading.next().next().next().text(), QStringLiteral("       Первый дом знака Кань:"));

        // Hidden, then opened by a double click on the control panel: shown and generated anew.
        window()->hide();
        memo()->clear();
        QWidget* panel = mainForm()->controlPanel();
        QTest::mouseDClick(panel, Qt::LeftButton, Qt::NoModifier, QPoint(Scaled(740), Scaled(80)));
        QVERIFY(window()->isVisible());
        QCOMPARE(linesOf(viewText()), expectedHourView());
    }

    // The chart copy's frame reads as one figure, as in the main view: the left stroke runs without
    // a blank pixel from the top border to the bottom one, across the gaps between the rows.
    void chartCopyFrameJoins() {
        mainForm()->MenuItemInterpritationClick();
        QVERIFY(QTest::qWaitForWindowExposed(window()));
        QTextBlock top, bottom;
        for (QTextBlock b = memo()->document()->begin(); b.isValid(); b = b.next()) {
            if (!top.isValid() && b.text().startsWith(QChar(0x250F))) top = b;     // ┏
            if (!bottom.isValid() && b.text().startsWith(QChar(0x2517))) bottom = b; // ┗
        }
        QVERIFY(top.isValid() && bottom.isValid());
        // The formations listed above the chart move it down: the chart's top row is scrolled to
        // the top of the view.
        QScrollBar* scroll = memo()->verticalScrollBar();
        scroll->setValue(qFloor(top.layout()->position().y()));
        const int offset = scroll->value();
        const auto rowsOf = [offset](const QTextBlock& b) {
            const QRectF area = b.layout()->boundingRect().translated(b.layout()->position() - QPointF(0, offset));
            return std::make_pair(qFloor(area.top()), qCeil(area.bottom()));
        };
        const QImage image = memo()->viewport()->grab().toImage().scaled(memo()->viewport()->size());
        const auto isFrame = [&](int x, int y) {
            const QColor c = image.pixelColor(x, y);
            return c.blue() > 150 && c.blue() - std::max(c.red(), c.green()) > 80;
        };
        // The borders: the first and last rows of the chart drawn in the frame's blue across a third of the view.
        int first = -1, last = -1;
        for (int y = rowsOf(top).first; y < std::min(image.height(), rowsOf(bottom).second); ++y) {
            int run = 0;
            for (int x = 0; x < image.width(); ++x) run += isFrame(x, y);
            if (run > image.width() / 3) {
                if (first < 0) first = y;
                last = y;
            }
        }
        QVERIFY(first >= 0 && last - first > 10 * ChartView::lineHeightFor(1.0) * 0.8);
        int stroke = -1, most = 0;
        for (int x = 0; x < image.width() / 3; ++x) {
            int count = 0;
            for (int y = first; y <= last; ++y) count += isFrame(x, y);
            if (count > most) {
                most = count;
                stroke = x;
            }
        }
        QVERIFY(stroke >= 0);
        QCOMPARE(most, last - first + 1);
    }

    void hourModeOptions_data() {
        QTest::addColumn<int>("family");
        QTest::addColumn<bool>("gates");
        QTest::newRow("拆补法 with gates and doorways") << 0 << true;
        QTest::newRow("阴阳法 is interpreted in hour mode") << 6 << false;
        QTest::newRow("茅山法") << 7 << false;
    }
    void hourModeOptions() {
        QFETCH(int, family);
        QFETCH(bool, gates);
        option<QCheckBox>("DeSiShuCheckBox")->setChecked(gates);
        mainForm()->familyChooser()->setCurrentIndex(family);
        mainForm()->TypeComboBoxChange();
        mainForm()->ButtonBuildClick();
        window()->showAndGenerate();
        QCOMPARE(linesOf(viewText()), expectedHourView());
        QCOMPARE(mainForm()->familyChooser()->currentIndex(), family); // hour mode leaves the family
        QCOMPARE(viewText().count(QStringLiteral(" дом знака ")), 8); // the centre reads only the hidden outer ring
    }

    // A question chosen: its lines come first, and the blocks of its use palaces lead the palaces.
    void aQuestionLeadsTheInterpretation() {
        mainForm()->ButtonBuildClick();
        mainForm()->questionPanel()->setQuestionId(QStringLiteral("money"));
        const std::vector<int> use = mainForm()->questionPanel()->usePalaces();
        QVERIFY(!use.empty());
        window()->showAndGenerate();
        const QStringList text = viewText().split(QLatin1Char('\n'));
        QVERIFY2(text.front().startsWith(QStringLiteral("Деньги: 生门")), qPrintable(text.front()));
        QStringList headings;
        for (const QString& line : text)
            if (line.contains(QStringLiteral(" дом знака "))) headings << line;
        QCOMPARE(headings.size(), 8); // the centre says nothing with the outer ring of stems off
        for (std::size_t i = 0; i < use.size(); ++i)
            QCOMPARE(headings[static_cast<int>(i)], QString::fromUtf8(std::string(palaceHeading(Palace(use[i]))).c_str()));
        mainForm()->questionPanel()->setQuestionId(QString());
    }

    void dayMode_data() {
        QTest::addColumn<int>("dayOption");
        QTest::addColumn<bool>("withHour");
        QTest::addColumn<int>("hourFamily");
        QTest::newRow("拆补法, doors only") << 0 << false << 0;
        QTest::newRow("阴盘法 with the hour entries") << 1 << true << 4;
        QTest::newRow("置闰法, doors only") << 2 << false << 5;
        QTest::newRow("茅山法 with the hour entries") << 3 << true << 7;
    }
    void dayMode() {
        QFETCH(int, dayOption);
        QFETCH(bool, withHour);
        QFETCH(int, hourFamily);
        option<RadioGroup>("RadioGroupDayOption")->setItemIndex(dayOption);
        option<QCheckBox>("CheckBoxHouerInDayInterp")->setChecked(withHour);
        mainForm()->optionsForm()->ButtonOkClick(); // settings apply when their window closes
        mainForm()->familyChooser()->setCurrentIndex(1);
        mainForm()->TypeComboBoxChange();
        mainForm()->ButtonBuildClick();
        const QString dayChart = chartText();
        const std::vector<std::string> dayFormations = formationLines();

        window()->showAndGenerate();
        // The main window now shows the hour chart of the chosen family, and stays there.
        QCOMPARE(mainForm()->familyChooser()->currentIndex(), hourFamily);
        const QString hourChart = chartText();
        QVERIFY(hourChart != dayChart);
        const Interpretation r =
            interpretDayChart(dayChart.toStdU32String(), hourChart.toStdU32String(), withHour, kData.toStdString());
        const std::vector<std::string> hourLines = linesOf(hourChart);
        // The formations listed are the daily chart's, the chart the window was opened for.
        QCOMPARE(linesOf(viewText()), headed(dayFormations, interpretationViewLines(linesOf(dayChart), &hourLines, r.lines)));
        // The centre's one entry reads the outer ring of stems, off by default: it is said once
        // under the empty places, and the centre is not listed.
        QCOMPARE(viewText().count(QStringLiteral(" дом знака ")), 8);
        QVERIFY(!viewText().contains(QStringLiteral("Пятый дом")));
        QCOMPARE(viewText().contains(QString::fromUtf8(kEmptySlotsHeading.data(), kEmptySlotsHeading.size())), withHour);
        // Both copies keep the chart's paragraphs: every line centred, the headers too.
        for (int line : {0, 13, 16, 29})
            QCOMPARE(memo()->document()->findBlockByNumber(int(dayFormations.size()) + line).blockFormat().alignment() & Qt::AlignHCenter,
                     Qt::AlignHCenter);
        QCOMPARE(memo()->textCursor().position(), 0);

        // A second run finds the hour family in the chooser: hour mode.
        window()->InterpButtonClick();
        QCOMPARE(linesOf(viewText()), expectedHourView());
    }

    void loadedChartInterpretsLikeTheBuiltOne() {
        option<QCheckBox>("DeSiShuCheckBox")->setChecked(true);
        mainForm()->ButtonBuildClick();
        window()->showAndGenerate();
        const QString built = viewText();
        // The plain-text save of the chart, put back into the view as a load does.
        const std::string saved = document::plainTextBytes(linesOf(chartText()));
        mainForm()->mainRichMemo()->loadGrid(ChartGrid::fromLines(document::splitLines(saved)));
        window()->InterpButtonClick();
        QCOMPARE(viewText(), built);
    }

    void missingDataFileKeepsWhatWasWritten() {
        window()->dataFolder = files_.path();
        window()->showAndGenerate();
        QCOMPARE(errors_, QStringList{QStringLiteral("Unable to open file \"%1/steams.int\": No such file or directory")
                                          .arg(files_.path())});
        std::vector<std::string> expected = headed(formationLines(), linesOf(chartText()));
        expected.push_back(chartSeparatorLine());
        QCOMPARE(linesOf(viewText()), expected);

        // Day mode: the main window has already turned to the hour family; both copies stay.
        errors_.clear();
        mainForm()->familyChooser()->setCurrentIndex(1);
        mainForm()->TypeComboBoxChange();
        mainForm()->ButtonBuildClick();
        const QString dayChart = chartText();
        const std::vector<std::string> dayFormations = formationLines();
        window()->InterpButtonClick();
        QCOMPARE(errors_, QStringList{QStringLiteral("Unable to open file \"%1/men.int\": No such file or directory")
                                          .arg(files_.path())});
        QCOMPARE(mainForm()->familyChooser()->currentIndex(), 0);
        const std::vector<std::string> hourLines = linesOf(chartText());
        QCOMPARE(linesOf(viewText()), headed(dayFormations, interpretationViewLines(linesOf(dayChart), &hourLines, {})));
    }

    void savesAsPlainAndRichText() {
        // Saving before any generation writes the empty content.
        saveAnswer_ = files_.filePath(QStringLiteral("empty.txt"));
        window()->ButtonTxtClick();
        QFile empty(saveAnswer_);
        QVERIFY(empty.open(QIODevice::ReadOnly));
        QCOMPARE(empty.readAll(), QByteArray());

        window()->showAndGenerate();
        window()->resize(4000, Scaled(708)); // wide enough for every line
        QVERIFY(QTest::qWaitForWindowExposed(window()));
        QApplication::processEvents();
        saveAnswer_ = files_.filePath(QStringLiteral("interpretation.txt"));
        window()->ButtonTxtClick();
        QCOMPARE(dialogs_.last(), qMakePair(kPlainTextFilter, QStringLiteral("14.05.2021 1200")));
        QFile text(saveAnswer_);
        QVERIFY(text.open(QIODevice::ReadOnly));
        const QByteArray bytes = text.readAll();
        QVERIFY(!bytes.startsWith("\xEF\xBB\xBF"));
        QVERIFY(bytes.endsWith("======== ======== ========\r\n"));
        QCOMPARE(bytes.count("\r\n"), bytes.count("\n"));
        // The lines as the view shows them: a narrower window breaks the long entries.
        const qsizetype wide = bytes.count("\r\n");
        QCOMPARE(wide, qsizetype(linesOf(viewText()).size()));
        window()->resize(Scaled(300), Scaled(708));
        QApplication::processEvents();
        window()->ButtonTxtClick();
        text.close();
        QVERIFY(text.open(QIODevice::ReadOnly));
        QVERIFY(text.readAll().count("\r\n") > wide);

        // Coloured text: the chart copy in its colours, the headings and entries in black, all read back.
        saveAnswer_ = files_.filePath(QStringLiteral("interpretation.rtf"));
        mainForm()->timeEdit()->setTime(QTime(0, 0));
        window()->ButtonRtfClick();
        QCOMPARE(dialogs_.last(), qMakePair(kRichTextFilter, QStringLiteral("14.05.2021")));
        QFile rtf(saveAnswer_);
        QVERIFY(rtf.open(QIODevice::ReadOnly));
        const document::RtfReadResult read = document::readRtf(rtf.readAll().toStdString());
        QVERIFY(read.text);
        QCOMPARE(read.text->lines(), linesOf(viewText()));
        // The formations first, the names in their nature's colours.
        QCOMPARE(read.text->lines().front(), std::string("Формации (格局):"));
        const QColor favourable = natureColour(formations::Nature::Favourable);
        const document::Colour green{uint8_t(favourable.red()), uint8_t(favourable.green()), uint8_t(favourable.blue())};
        bool coloured = false;
        for (const document::Run& run : read.text->paragraphs[9].runs)
            coloured = coloured || (run.text == "宫迫门" && run.style.colour == green);
        QVERIFY(coloured);
        const document::Paragraph& header = read.text->paragraphs[std::size_t(top())];
        QCOMPARE(header.runs.front().style.family, std::string("SimHei"));
        QCOMPARE(header.alignment, document::Alignment::Centre);
        const document::Paragraph& heading = read.text->paragraphs[std::size_t(top()) + 16];
        // Headings bold, the texts under them plain, both in the default black.
        QCOMPARE(heading.runs.front().style.colour, (document::Colour{0, 0, 0}));
        QVERIFY(heading.runs.front().style.bold);
        const document::Paragraph& body = read.text->paragraphs[std::size_t(top()) + 17];
        QCOMPARE(body.runs.front().style.colour, (document::Colour{0, 0, 0}));
        QVERIFY(!body.runs.front().style.bold);

        // Edited by hand: the save takes the edited text. A cancelled dialog writes nothing.
        memo()->moveCursor(QTextCursor::End);
        memo()->insertPlainText(QStringLiteral("\nправка"));
        window()->ButtonRtfClick();
        rtf.close();
        QVERIFY(rtf.open(QIODevice::ReadOnly));
        QCOMPARE(document::readRtf(rtf.readAll().toStdString()).text->lines().back(), std::string("правка"));
        saveAnswer_.clear();
        window()->ButtonTxtClick();

        // A file that cannot be written: the message, nothing else changes.
        QVERIFY(errors_.isEmpty());
        saveAnswer_ = files_.filePath(QStringLiteral("no/such/folder/x.txt"));
        window()->ButtonTxtClick();
        QCOMPARE(errors_.size(), 1);
        QVERIFY(errors_.first().contains(saveAnswer_));
        // Wholly in Russian, whatever the system's language.
        QVERIFY2(errors_.first().endsWith(QStringLiteral(": нет такого файла или папки")), qPrintable(errors_.first()));
        // Every save over an existing file was asked about first.
        QCOMPARE(replaceQuestions_, 2);
    }

    // After a save from this window the main chart still cannot be typed over: the keys that went to
    // the main window once its dialog had covered this one replaced the chart.
    // Ctrl+P shows the text in the print preview; Ctrl+Shift+P saves it as PDF, which pdftotext
    // reads back.
    void printsAndSavesAsPdf() {
        window()->showAndGenerate();
        QVERIFY(QTest::qWaitForWindowExposed(window()));
        zorkan::document::StyledText previewed;
        window()->preview = [&](const zorkan::document::StyledText& text, const QString&) { previewed = text; };
        QTest::keySequence(window(), QKeySequence(Qt::CTRL | Qt::Key_P));
        QVERIFY(!previewed.paragraphs.empty());
        QCOMPARE(int(previewed.paragraphs.size()), memo()->document()->blockCount());

        saveAnswer_ = files_.filePath(QStringLiteral("interpretation.pdf"));
        QTest::keySequence(window(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_P));
        QCOMPARE(dialogs_.last(), qMakePair(kPdfFilter, QStringLiteral("14.05.2021 1200")));
        QProcess pdftotext;
        pdftotext.start(QStringLiteral("pdftotext"), {QStringLiteral("-enc"), QStringLiteral("UTF-8"), saveAnswer_, QStringLiteral("-")});
        QVERIFY(pdftotext.waitForFinished(60000));
        const QString text = QString::fromUtf8(pdftotext.readAllStandardOutput());
        QVERIFY2(text.contains(QStringLiteral("========")), qPrintable(text.left(500)));
        QVERIFY2(text.contains(QStringLiteral("干支")), qPrintable(text.left(500)));
        QVERIFY(errors_.isEmpty());
    }

    void mainChartIsNotTypedOver() {
        const QString chart = chartText();
        ChartView* view = mainForm()->mainRichMemo();
        view->setFocus();
        QTest::keyClick(view, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(view, QStringLiteral("/home/user/x.rtf"));
        QTest::keyClick(view, Qt::Key_Delete);
        QCOMPARE(chartText(), chart);
        QVERIFY(view->textCursor().hasSelection()); // still selectable, to copy
    }

    void copiesToTheClipboard() {
        QClipboard* clipboard = QGuiApplication::clipboard();
        clipboard->setText(QStringLiteral("прежнее"));
        window()->ButtonRtf2BufferClick(); // an empty view leaves the clipboard empty of text
        QVERIFY(clipboard->text().isEmpty());

        window()->showAndGenerate();
        QCOMPARE(clipboard->text(), QString()); // generation never writes the clipboard
        memo()->selectAll();
        window()->ButtonRtf2BufferClick();
        const QMimeData* data = clipboard->mimeData();
        QCOMPARE(data->text(), viewText());
        QVERIFY(data->hasHtml());
        QVERIFY(data->data(QStringLiteral("text/rtf")).startsWith("{\\rtf1"));
        QVERIFY(!memo()->textCursor().hasSelection());
        QCOMPARE(memo()->textCursor().position(), 0);
    }
};

QTEST_MAIN(InterpretationWindowTest)
#include "interpretation_window_test.moc"
