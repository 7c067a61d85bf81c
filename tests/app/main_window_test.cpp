// The main window driven as a user drives it: start-up with and without the splash, builds and refusals,
// header updates, date and time navigation, zoom and geometry, closing, the single-instance guard
// and the clipboard. Runs offscreen with its own configuration and runtime folders and a fixed clock.
#include <QApplication>
#include <cmath>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QLockFile>
#include <QMenu>
#include <QMenuBar>
#include <QSet>
#include <QPushButton>
#include <QRegularExpression>
#include <QSettings>
#include <QSignalSpy>
#include <QSpinBox>
#include <QStyleOptionComboBox>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include "DateEdit.h"
#include <QToolButton>

#include <memory>

#include <csignal>
#include <unistd.h>

#include <QFileInfo>
#include <QTimer>

#include "ChartView.h"
#include "ChooserCaptions.h"
#include "captions/calendar_captions.h"
#include "FormationsPanel.h"
#include "QuestionPanel.h"
#include "MainUnit.h"
#include "Navigation.h"
#include "InfoUnit.h"
#include "SearchWindow.h"
#include "app/InterpritationUnit.h"
#include "OptionsUnit.h"
#include "gui/Scaled.h"
#include "SettingsStore.h"
#include "StartUnit.h"
#include "Startup.h"
#include "gui/Translations.h"
#include "support/program_fixture.h"
#include "calendar/solar_time.h"
#include "chart/build.h"

using namespace zorkan;

namespace {

const QDateTime kNow(QDate(2021, 5, 14), QTime(12, 0, 0), Qt::UTC); // the test's fixed "now", on a UTC computer

QString templateText() { return QString::fromStdString(ChartGrid::emptyTemplate().text()); }

} // namespace

class MainWindowTest : public QObject {
    Q_OBJECT

private:
    zorkan::test_support::ProgramFixture fixture_;
    std::unique_ptr<ZorkanProgram> program_;
    QStringList errors_;
    int questions_ = 0;
    QMessageBox::StandardButton answer_ = QMessageBox::No;
    QString computerZone_ = QStringLiteral("Etc/UTC"); // a zone without a place: nothing is assumed
    QStringList notices_;

    TMainForm* form() const { return program_->mainForm(); }


    // Starts the program as main() does, with dialogs answered by the test.
    void startProgram() {
        program_ = fixture_.startProgram(kNow, [this](ZorkanProgram& program) {
            program.computerZone = [this] { return computerZone_; };
            program.showNotice = [this](const QString& text) { notices_ << text; };
        });
        form()->showError = [this](const QString& text) { errors_ << text; };
        form()->askYesNo = [this](const QString&) {
            ++questions_;
            return answer_;
        };
        form()->show();
        form()->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form()));
    }

    void setMoment(const QDate& date, const QTime& time) {
        form()->dateEdit()->setDate(date);
        form()->timeEdit()->setTime(time);
    }

    void pick(QComboBox* box, int item) {
        box->setCurrentIndex(item);
        emit box->activated(item);
    }

    QString chartText() const { return form()->mainRichMemo()->toPlainText(); }

private slots:
    void initTestCase() {
        fixture_.initTestCase();
        // The screen's own dots per inch, as the program runs (QTEST_MAIN fixes text layout at 96).
        QCoreApplication::setAttribute(Qt::AA_Use96Dpi, false);
    }

    void init() {
        errors_.clear();
        questions_ = 0;
        notices_.clear();
        computerZone_ = QStringLiteral("Etc/UTC");
        fixture_.newConfiguration(); // without the splash: the program starts on the empty grid
        startProgram();
    }

    void cleanup() { program_.reset(); }

    void startupShowsCalendarAndEmptyGrid() {
        QCOMPARE(form()->windowTitle(), QStringLiteral("Зоркан"));
        QCOMPARE(QApplication::applicationName(), QStringLiteral("Zorkan"));
        QVERIFY(!form()->firstBuildPending());
        // The fixed moment with no correction: solar time equals civil time.
        QCOMPARE(form()->dateEdit()->text(), QStringLiteral("14.05.2021"));
        QCOMPARE(form()->timeEdit()->text(), QStringLiteral("12:00"));
        QCOMPARE(form()->labelInfo()->text(), QStringLiteral("14.05.2021 12:00:00"));
        QCOMPARE(form()->statusPanelText(0), QStringLiteral("Поправка: +00:00:00"));
        QVERIFY(form()->statusPanelText(1).startsWith(QStringLiteral("立夏 ")));
        QCOMPARE(form()->statusPanelText(2).size(), 11);
        QVERIFY(form()->statusPanelText(2).startsWith(QStringLiteral("日")));
        QVERIFY(form()->juChooser()->currentIndex() > 0);
        QVERIFY(form()->pillarChooser()->currentIndex() > 0);
        QVERIFY(form()->labelYuan()->text().contains(QStringLiteral("Юань")));
        // The chart area shows the template until the user builds.
        QCOMPARE(chartText(), templateText());
        QCOMPARE(form()->richMemoEmptyGrid()->toPlainText(), templateText());
        QVERIFY(form()->richMemoCopy()->isHidden());
        QVERIFY(form()->richMemoEmptyGrid()->isHidden());

        QTest::mouseClick(form()->findChild<QPushButton*>(QStringLiteral("ButtonBuild")), Qt::LeftButton);
        QVERIFY(chartText() != templateText());
        // The view shows exactly what the chart core built from the published controls.
        BuildRequest request;
        request.family = ChartFamily::ChaiBu;
        request.pillarItem = form()->pillarChooser()->currentIndex();
        request.juItem = form()->juChooser()->currentIndex();
        request.pillarsText = form()->statusPanelText(2).toStdString();
        request.day = form()->calendarState().dayIndex;
        request.term = form()->calendarState().termIndex;
        const BuildResult expected = buildChart(request);
        QVERIFY(expected.built);
        QVERIFY(form()->mainRichMemo()->toGrid() == expected.grid);
    }

    void splashSettingOnBuildsWhenTheSplashCloses() {
        program_.reset();
        QFile::remove(configFilePath()); // defaults: the splash setting is on
        startProgram();
        TStartForm* splash = program_->startForm();
        QVERIFY(splash->isVisible());
        QVERIFY(form()->firstBuildPending());
        QCOMPARE(chartText(), templateText());
        QTest::mouseClick(splash, Qt::LeftButton);
        QVERIFY(!splash->isVisible());
        QVERIFY(!form()->firstBuildPending());
        QVERIFY(chartText() != templateText());
    }

    // The first start takes the computer's zone and the longitude of its principal place, says so
    // once, and keeps them: 03:10 in Moscow on 03.02.2021 is the 辛丑 hour of the user's place, not
    // the 壬寅 hour that UTC at longitude 0 would give.
    void firstStartTakesTheComputersZone_data() {
        QTest::addColumn<QString>("zone");
        QTest::addColumn<QString>("sign");
        QTest::addColumn<QString>("longitude");
        QTest::addColumn<QString>("correction");
        // What the solar time is formed with: the longitude's 2:30:27 (seconds truncated) less three hours.
        QTest::newRow("Moscow") << "Europe/Moscow" << "+" << "37.37" << "Поправка: -00:29:33";
        QTest::newRow("New York, west") << "America/New_York" << "-" << "74.00" << ""; // the zone's minutes follow daylight time
        QTest::newRow("UTC: nothing assumed") << "Etc/UTC" << "+" << "0.0" << "Поправка: +00:00:00";
    }
    void firstStartTakesTheComputersZone() {
        QFETCH(QString, zone);
        QFETCH(QString, sign);
        QFETCH(QString, longitude);
        QFETCH(QString, correction);
        program_.reset();
        fixture_.writeConfig("[circle]\nStartAnimationCheckBox_Checked=0\n"); // no zone, zone minutes or longitude yet
        computerZone_ = zone;
        notices_.clear();
        startProgram();
        TOptionsForm* options = form()->optionsForm();
        const bool assumed = zone != QLatin1String("Etc/UTC");
        QCOMPARE(options->findChild<QComboBox*>(QStringLiteral("ComboBoxTZ"))->currentText(), assumed ? zone : QString());
        QCOMPARE(options->findChild<QLineEdit*>(QStringLiteral("MaskEditDolgSign"))->text(), sign);
        QCOMPARE(options->findChild<QLineEdit*>(QStringLiteral("MaskEditDolg"))->text(), longitude);
        QCOMPARE(notices_.size(), assumed ? 1 : 0);
        if (assumed) {
            QVERIFY(notices_[0].contains(zone));
            QVERIFY(notices_[0].contains(sign + longitude));
            QVERIFY(notices_[0].contains(QStringLiteral("«Время и место»")));
        }
        if (zone == QLatin1String("Europe/Moscow")) {
            setMoment(QDate(2021, 2, 3), QTime(3, 10));
            form()->ButtonBuildClick();
            QVERIFY(chartText().startsWith(QStringLiteral("干支：时辛丑 日壬午")));
        }
        // Kept at exit and not assumed again.
        QVERIFY(!program_->writeSettings());
        program_.reset();
        computerZone_ = QStringLiteral("Asia/Tokyo");
        startProgram();
        QCOMPARE(notices_.size(), assumed ? 1 : 0);
        QCOMPARE(form()->optionsForm()->findChild<QLineEdit*>(QStringLiteral("MaskEditDolg"))->text(), longitude);
        if (!correction.isEmpty()) QCOMPARE(form()->statusPanelText(0), correction);
    }

    void restoresMainSection() {
        program_.reset();
        fixture_.writeConfig("[Main]\nMainForm_Position=poDesktopCenter\nZoomRxSpinEdit_Value=120\n"
                    "TypeComboBox_Text=" + QByteArray(ChartFamilyItems[3].data(), static_cast<qsizetype>(ChartFamilyItems[3].size())) + "\n[circle]\nStartAnimationCheckBox_Checked=0\n");
        startProgram();
        QCOMPARE(form()->familyChooser()->currentIndex(), 3);
        QCOMPARE(form()->zoomField()->value(), 120);
        QCOMPARE(form()->mainRichMemo()->zoomFactor(), 1.2);
        QCOMPARE(form()->width(), roundHalfEven(Scaled(756) * 1.2));
        program_->writeSettings();
        QSettings saved(configFilePath(), QSettings::IniFormat);
        QCOMPARE(saved.value("Main/ZoomRxSpinEdit_Value").toString(), QStringLiteral("120"));
        QCOMPARE(saved.value("Main/MainForm_Position").toString(), QStringLiteral("poDesktopCenter"));
        QCOMPARE(saved.value("Main/TypeComboBox_Text").toString(), QString::fromUtf8(ChartFamilyItems[3].data(), static_cast<qsizetype>(ChartFamilyItems[3].size())));
    }

    void refusalsKeepTheChart_data() {
        QTest::addColumn<int>("family");
        QTest::addColumn<int>("ju");
        QTest::addColumn<int>("pillar");
        QTest::addColumn<QString>("message");
        QTest::newRow("monthly without a Ju") << 2 << 0 << 5 << QStringLiteral("расклад не выбран");
        QTest::newRow("hourly without a pillar") << 0 << 3 << 0 << QStringLiteral("не выбрана опора");
        QTest::newRow("no Ju and no pillar") << 4 << 0 << 0 << QStringLiteral("расклад не выбран");
        QTest::newRow("daily TaiYi without a day") << 1 << 4 << 0 << QStringLiteral("не выбрана опора дня");
    }
    void refusalsKeepTheChart() {
        QFETCH(int, family);
        QFETCH(int, ju);
        QFETCH(int, pillar);
        QFETCH(QString, message);
        form()->ButtonBuildClick();
        const ChartGrid before = form()->mainRichMemo()->toGrid();
        form()->familyChooser()->setCurrentIndex(family);
        form()->juChooser()->setCurrentIndex(ju);
        form()->pillarChooser()->setCurrentIndex(pillar);
        form()->ButtonBuildClick();
        QCOMPARE(form()->statusPanelText(0), message);
        QVERIFY(form()->mainRichMemo()->toGrid() == before);
    }

    void taiYiNeedsNoJu() {
        form()->familyChooser()->setCurrentIndex(1);
        form()->juChooser()->setCurrentIndex(0);
        form()->pillarChooser()->setCurrentIndex(7);
        form()->ButtonBuildClick();
        QVERIFY(chartText() != templateText());
    }

    void familyChangeUpdatesOnlyTheHeader() {
        form()->ButtonBuildClick();
        const QStringList before = chartText().split('\n');
        pick(form()->familyChooser(), 3); // yearly family
        const QStringList after = chartText().split('\n');
        QCOMPARE(after.size(), before.size());
        QCOMPARE(after.mid(1), before.mid(1)); // the chart below the header is the previous one
        const QString pillar = form()->pillarChooser()->currentText();
        QCOMPARE(after[0].mid(3, 11), QStringLiteral("　　　 　　　 　　　"));
        QCOMPARE(after[0].mid(16, 2), pillar);
        QVERIFY(after[0] != before[0]);
    }

    void pillarChangeWritesOnlyTheHourPlace() {
        form()->ButtonBuildClick();
        const QString before = chartText();
        const int item = form()->pillarChooser()->currentIndex() % 60 + 1;
        pick(form()->pillarChooser(), item);
        const QString after = chartText();
        QCOMPARE(after.size(), before.size());
        for (int i = 0; i < after.size(); ++i)
            if (i != 4 && i != 5) QCOMPARE(after[i], before[i]);
        QCOMPARE(after.mid(4, 2), QString::fromUtf8(JiaZiNames[item - 1].data(), 6));
    }

    void destinyYearWritesTheHeader() {
        form()->ButtonBuildClick();
        pick(form()->destinyChooser(), 11); // 甲戌 leads its decade: written with its hidden stem
        QCOMPARE(chartText().split('\n')[0].mid(19, 5), QStringLiteral("生年甲戌己"));
    }

    void doubleHourStep_data() {
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QTime>("time");
        QTest::addColumn<bool>("up");
        QTest::addColumn<QDate>("expectedDate");
        QTest::addColumn<QTime>("expectedTime");
        QTest::newRow("22:00 up crosses midnight") << QDate(2021, 5, 14) << QTime(22, 0) << true << QDate(2021, 5, 15) << QTime(0, 0);
        QTest::newRow("21:59 up stays") << QDate(2021, 5, 14) << QTime(21, 59) << true << QDate(2021, 5, 14) << QTime(23, 59);
        QTest::newRow("23:30 up") << QDate(2021, 5, 14) << QTime(23, 30) << true << QDate(2021, 5, 15) << QTime(1, 30);
        QTest::newRow("02:00 down to midnight") << QDate(2021, 5, 15) << QTime(2, 0) << false << QDate(2021, 5, 15) << QTime(0, 0);
        QTest::newRow("01:59 down") << QDate(2021, 5, 15) << QTime(1, 59) << false << QDate(2021, 5, 14) << QTime(23, 59);
        QTest::newRow("00:30 down on 1 January") << QDate(2021, 1, 1) << QTime(0, 30) << false << QDate(2020, 12, 31) << QTime(22, 30);
        QTest::newRow("00:00 down") << QDate(2021, 5, 15) << QTime(0, 0) << false << QDate(2021, 5, 14) << QTime(22, 0);
        QTest::newRow("13:15 down") << QDate(2021, 5, 15) << QTime(13, 15) << false << QDate(2021, 5, 15) << QTime(11, 15);
    }
    void doubleHourStep() {
        QFETCH(QDate, date);
        QFETCH(QTime, time);
        QFETCH(bool, up);
        QFETCH(QDate, expectedDate);
        QFETCH(QTime, expectedTime);
        setMoment(date, time);
        QCOMPARE(chartText(), templateText()); // setting the moment builds nothing
        QToolButton* arrow = up ? form()->timeUpDown()->upButton() : form()->timeUpDown()->downButton();
        QTest::mouseClick(arrow, Qt::LeftButton);
        QCOMPARE(form()->dateEdit()->date(), expectedDate);
        QCOMPARE(form()->timeEdit()->time(), expectedTime);
        // Recomputed for the new moment and built.
        QCOMPARE(form()->labelInfo()->text(), formatDateAndTime(expectedDate, expectedTime));
        QVERIFY(chartText() != templateText());
    }

    void dateTextRecomputesAndEnterBuilds() {
        form()->dateEdit()->setDate(QDate(2021, 8, 20)); // as a pick in the drop-down calendar
        QCOMPARE(form()->labelInfo()->text(), QStringLiteral("20.08.2021 12:00:00"));
        QCOMPARE(form()->navigator()->month(), 8);
        QCOMPARE(chartText(), templateText());
        QTest::keyClick(form()->dateEdit()->lineEdit(), Qt::Key_Return);
        QVERIFY(chartText() != templateText());
    }

    // A whole date typed (or pasted) over the field's text: recomputed at the keystroke that makes
    // it a valid date and not before; a text that is no date changes nothing and stays marked.
    void typingADate_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("paste");
        QTest::addColumn<QDate>("expected"); // invalid: the date stays 14.05.2021
        QTest::newRow("dd.MM.yyyy") << "14.06.2021" << false << QDate(2021, 6, 14);
        QTest::newRow("one-digit day and month") << "4.6.2021" << false << QDate(2021, 6, 4);
        QTest::newRow("digits only") << "14062021" << false << QDate(2021, 6, 14);
        QTest::newRow("pasted with blanks") << "  14.06.2021 " << true << QDate(2021, 6, 14);
        QTest::newRow("three-digit year") << "14.06.202" << false << QDate();
        QTest::newRow("no such day") << "31.06.2021" << false << QDate();
        QTest::newRow("year 0000") << "01.01.0000" << false << QDate();
        QTest::newRow("letters are not typed") << "14.06.2021x" << false << QDate(2021, 6, 14);
        QTest::newRow("too long a paste") << "14.06.2021 12:00" << true << QDate();
    }
    void typingADate() {
        QFETCH(QString, typed);
        QFETCH(bool, paste);
        QFETCH(QDate, expected);
        DateEdit* edit = form()->dateEdit();
        QSignalSpy changes(edit, &DateEdit::dateChanged);
        edit->setFocus();
        edit->lineEdit()->selectAll();
        if (paste) {
            QGuiApplication::clipboard()->setText(typed);
            edit->lineEdit()->paste();
        } else {
            QTest::keyClicks(edit->lineEdit(), typed);
        }
        QVERIFY(edit->text().size() <= 10);
        if (expected.isValid()) {
            QCOMPARE(edit->date(), expected);
            QCOMPARE(changes.count(), 1); // no intermediate date on the way
            QVERIFY(!edit->textMarked());
            QCOMPARE(form()->labelInfo()->text(), formatDateAndTime(expected, QTime(12, 0)));
            QCOMPARE(chartText(), templateText()); // recomputed, not built
            QTest::keyClick(edit->lineEdit(), Qt::Key_Return);
            QVERIFY(chartText() != templateText());
            QCOMPARE(form()->navigator()->year(), expected.year());
        } else {
            QCOMPARE(edit->date(), QDate(2021, 5, 14));
            QCOMPARE(changes.count(), 0);
            QCOMPARE(form()->labelInfo()->text(), QStringLiteral("14.05.2021 12:00:00"));
            if (paste) {
                QCOMPARE(edit->text(), QStringLiteral("14.05.2021")); // the paste is refused whole
            } else {
                QVERIFY(edit->textMarked());
                QTest::keyClick(edit->lineEdit(), Qt::Key_Return);
                QCOMPARE(chartText(), templateText()); // Enter on a text that is no date builds nothing
            }
        }
    }

    void dateEditorKeepsItsCalendar() {
        DateEdit* edit = form()->dateEdit();
        QVERIFY(edit->calendarWidget());
        QTest::mouseClick(edit->calendarButton(), Qt::LeftButton);
        QVERIFY(edit->calendarWidget()->isVisible());
        emit edit->calendarWidget()->clicked(QDate(2021, 8, 20));
        QVERIFY(!edit->calendarWidget()->isVisible());
        QCOMPARE(edit->text(), QStringLiteral("20.08.2021"));
        QCOMPARE(form()->labelInfo()->text(), QStringLiteral("20.08.2021 12:00:00"));
        QCOMPARE(chartText(), templateText());
    }

    // Typing a whole time sets it, however the field was entered: a click anywhere in it, Ctrl+A or
    // Tab select the time in force, so that typing replaces it. A half-typed time sets nothing and
    // gives way to the time in force when the focus leaves.
    void typingATime_data() {
        QTest::addColumn<QString>("enter"); // click, ctrl+a or tab
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QTime>("expected"); // invalid: the time stays 12:00
        QTest::newRow("click, digits only") << "click" << "1530" << QTime(15, 30);
        QTest::newRow("Ctrl+A, with a colon") << "ctrl+a" << "09:45" << QTime(9, 45);
        QTest::newRow("Tab, one-digit hour") << "tab" << "9:45" << QTime(9, 45);
        QTest::newRow("click, letters are not typed") << "click" << "15a30" << QTime(15, 30);
        QTest::newRow("click, midnight") << "click" << "0000" << QTime(0, 0);
        QTest::newRow("three digits are not yet a time") << "click" << "153" << QTime();
        QTest::newRow("no such hour") << "ctrl+a" << "2460" << QTime();
    }
    void typingATime() {
        QFETCH(QString, enter);
        QFETCH(QString, typed);
        QFETCH(QTime, expected);
        TimeEdit* edit = form()->timeEdit();
        QSignalSpy changes(edit, &TimeEdit::timeChanged);
        if (enter == QLatin1String("click")) {
            QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(edit->width() - 3, edit->height() / 2));
        } else if (enter == QLatin1String("tab")) {
            form()->dateEdit()->setFocus();
            QTest::keyClick(form()->dateEdit()->lineEdit(), Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(edit));
        } else {
            edit->setFocus();
            edit->setCursorPosition(2);
            QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        }
        QTest::keyClicks(edit, typed);
        if (expected.isValid()) {
            QCOMPARE(edit->time(), expected);
            QCOMPARE(changes.count(), 1); // no intermediate time on the way
            QVERIFY(!edit->textMarked());
            QCOMPARE(form()->labelInfo()->text(), formatDateAndTime(QDate(2021, 5, 14), expected));
            QCOMPARE(chartText(), templateText());
            QTest::keyClick(edit, Qt::Key_Return);
            QVERIFY(chartText() != templateText());
        } else {
            QVERIFY(edit->textMarked());
            QTest::keyClick(edit, Qt::Key_Return);
            QCOMPARE(chartText(), templateText()); // Enter on a text that is no time builds nothing
            form()->zoomField()->setFocus();
            QCOMPARE(edit->text(), QStringLiteral("12:00"));
            QVERIFY(!edit->textMarked());
            QCOMPARE(changes.count(), 0);
        }
    }

    // Keys typed while the drop-down calendar is open go to the date's text field: the user's
    // sequence ends on the date and time typed, never on a date nobody typed.
    void typingWithTheCalendarOpen() {
        DateEdit* edit = form()->dateEdit();
        QTest::mouseClick(edit->calendarButton(), Qt::LeftButton);
        QVERIFY(edit->calendarWidget()->isVisible());
        QTest::keyClick(edit->calendarWidget(), Qt::Key_A, Qt::ControlModifier);
        QVERIFY(!edit->calendarWidget()->isVisible());
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("21.03.2021"));
        QCOMPARE(edit->text(), QStringLiteral("21.03.2021"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("1530"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(edit->date(), QDate(2021, 3, 21));
        QCOMPARE(form()->timeEdit()->time(), QTime(15, 30));
        QVERIFY(chartText().startsWith(QStringLiteral("干支：时")));
        QCOMPARE(form()->labelInfo()->text(), QStringLiteral("21.03.2021 15:30:00"));
        // A digit typed into the calendar starts the typed date; its own date editor never opens.
        QTest::mouseClick(edit->calendarButton(), Qt::LeftButton);
        QTest::keyClick(edit->calendarWidget(), Qt::Key_2);
        QVERIFY(!edit->calendarWidget()->isVisible());
        QCOMPARE(edit->date(), QDate(2021, 3, 21));
    }

    // 2021-03-20 09:38 UTC lies between the equinox in dynamical time (09:37:24) and the crossing
    // of the Sun taken at the UTC instant directly (09:38:36).
    void exactTermsOptionChangesTermAndJu() {
        setMoment(QDate(2021, 3, 20), QTime(9, 38));
        auto* exact = form()->optionsForm()->findChild<QCheckBox*>(QStringLiteral("CheckBoxExactTerms"));
        QVERIFY(exact && !exact->isChecked());
        form()->optionsForm()->show();
        QVERIFY(form()->statusPanelText(1).startsWith(QStringLiteral("惊蛰 ")));
        const int juBefore = form()->juChooser()->currentIndex();
        exact->setChecked(true);
        QVERIFY(form()->statusPanelText(1).startsWith(QStringLiteral("惊蛰 "))); // applied on closing
        form()->optionsForm()->ButtonOkClick();
        QVERIFY(form()->statusPanelText(1).startsWith(QStringLiteral("春分 20.03.2021 9:38:00")) ||
                form()->statusPanelText(1).startsWith(QStringLiteral("春分 20.03.2021 09:38:00")));
        QVERIFY(form()->juChooser()->currentIndex() != juBefore);
        form()->optionsForm()->show();
        exact->setChecked(false);
        form()->optionsForm()->ButtonOkClick();
        QVERIFY(form()->statusPanelText(1).startsWith(QStringLiteral("惊蛰 ")));
        QCOMPARE(form()->juChooser()->currentIndex(), juBefore);
    }

    // 22:50 solar time on 3 November 2021: the equation of time (+16:27) carries it past 23:00, into
    // the next day's 子 hour and the last day of the ninth lunar month. The option applies when the
    // settings close, and status panel 0 then shows the correction in force with its two parts.
    void trueSolarTimeMovesTheHourAndShowsTheEquationOfTime() {
        setMoment(QDate(2021, 11, 3), QTime(22, 50));
        auto* option = form()->optionsForm()->findChild<QCheckBox*>(QStringLiteral("CheckBoxTrueSolarTime"));
        QVERIFY(option && !option->isChecked());
        QCOMPARE(form()->labelInfo()->text(), QStringLiteral("03.11.2021 22:50:00"));
        QCOMPARE(form()->pillarChooser()->currentText(), QStringLiteral("丁亥"));
        QCOMPARE(form()->lunarDatePanel()->text(), QStringLiteral("辛丑年 九月 廿九"));
        QCOMPARE(form()->statusPanelText(0), QStringLiteral("Поправка: +00:00:00"));

        form()->optionsForm()->show();
        option->setChecked(true);
        QCOMPARE(form()->labelInfo()->text(), QStringLiteral("03.11.2021 22:50:00")); // not before closing
        auto* total = form()->optionsForm()->findChild<QLabel*>(QStringLiteral("LabelTotalCorrection"));
        QVERIFY(total && !total->isHidden());
        QVERIFY2(total->text().contains(QStringLiteral("+16:27")) && total->text().endsWith(QStringLiteral("+00:16:27")),
                 qPrintable(total->text()));
        form()->optionsForm()->ButtonOkClick();
        QCOMPARE(form()->labelInfo()->text(), QStringLiteral("03.11.2021 23:06:27"));
        QCOMPARE(form()->pillarChooser()->currentText(), QStringLiteral("戊子"));
        QCOMPARE(form()->lunarDatePanel()->text(), QStringLiteral("辛丑年 九月 三十"));
        QCOMPARE(form()->statusPanelText(0), QStringLiteral("Поправка: +00:16:27 (+00:00:00 +16:27)"));
        // Every status text shows whole, inside the bar.
        QStatusBar* bar = form()->chartStatusBar();
        bar->layout()->activate();
        for (QLabel* panel : bar->findChildren<QLabel*>()) {
            if (!panel->isVisible() || panel->text().isEmpty()) continue;
            QVERIFY2(panel->width() >= panel->fontMetrics().horizontalAdvance(panel->text()), qPrintable(panel->text()));
            QVERIFY2(panel->geometry().right() < bar->width(), qPrintable(panel->text()));
        }

        form()->optionsForm()->show();
        option->setChecked(false);
        form()->optionsForm()->ButtonOkClick();
        QCOMPARE(form()->pillarChooser()->currentText(), QStringLiteral("丁亥"));
        QCOMPARE(form()->statusPanelText(0), QStringLiteral("Поправка: +00:00:00"));
    }

    // Every setting applies when the settings window closes, as its bottom line says: until then
    // the status bar and the chart keep the settings in force.
    void settingsApplyWhenTheWindowCloses() {
        TOptionsForm* options = form()->optionsForm();
        options->show();
        QVERIFY(options->findChild<QLabel*>(QStringLiteral("LabelApplyRule"))->isVisible());
        options->findChild<QComboBox*>(QStringLiteral("ComboBoxTZ"))->setEditText(QStringLiteral("Europe/Moscow"));
        options->findChild<QLineEdit*>(QStringLiteral("MaskEditDolg"))->setText(QStringLiteral("37.37"));
        options->findChild<QCheckBox*>(QStringLiteral("CheckBoxTrueSolarTime"))->setChecked(true);
        QCOMPARE(form()->labelInfo()->text(), QStringLiteral("14.05.2021 12:00:00"));
        QCOMPARE(form()->statusPanelText(0), QStringLiteral("Поправка: +00:00:00"));
        QTest::keyClick(options, Qt::Key_Escape);
        QVERIFY(options->isHidden());
        // 12:00 Moscow, 09:00 UTC: 2:30:27 for the longitude (its seconds truncated) less three
        // hours, and the equation of time: the status bar shows what the solar time was formed with.
        QCOMPARE(form()->labelInfo()->text(), QStringLiteral("14.05.2021 11:34:06"));
        QCOMPARE(form()->statusPanelText(0), QStringLiteral("Поправка: -00:25:54 (-00:29:33 +03:39)"));
    }

    // Each settings field refuses what it cannot read, in the one error colour, and the value in
    // force stays (and is what the status bar shows); a zero correction is "+00:00:00".
    void settingsFieldsRefuseWhatTheyCannotRead_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("text");
        QTest::newRow("correction of eight-digit hours") << "MaskEditSunTimeDelta" << "00000001:28:20";
        QTest::newRow("correction beyond a day") << "MaskEditSunTimeDelta" << "25:00:00";
        QTest::newRow("longitude") << "MaskEditDolg" << "37;37";
        QTest::newRow("zone minutes") << "MaskEditTZ" << "три часа";
        QTest::newRow("zone name") << "ComboBoxTZ" << "Europe/Moskva";
    }
    void settingsFieldsRefuseWhatTheyCannotRead() {
        QFETCH(QString, field);
        QFETCH(QString, text);
        TOptionsForm* options = form()->optionsForm();
        options->show();
        options->findChild<QCheckBox*>(QStringLiteral("CheckBoxManualTime"))->setChecked(true);
        auto* sign = options->findChild<QLineEdit*>(QStringLiteral("EditSunTimeDeltaSign"));
        sign->selectAll();
        QTest::keyClicks(sign, QStringLiteral("-+"));
        QCOMPARE(sign->text(), QStringLiteral("+")); // the sign typed last
        options->findChild<QLineEdit*>(QStringLiteral("MaskEditSunTimeDelta"))->setText(QStringLiteral("00:10:00"));
        options->ButtonOkClick();
        QCOMPARE(form()->statusPanelText(0), QStringLiteral("Поправка: +00:10:00"));
        const QString solar = form()->labelInfo()->text();

        options->show();
        QLineEdit* edit = field == "ComboBoxTZ" ? options->findChild<QComboBox*>(field)->lineEdit()
                                                : options->findChild<QLineEdit*>(field);
        edit->setText(text);
        QCOMPARE(edit->palette().color(QPalette::Base), QColor(0xFF, 0xE0, 0xE0));
        QVERIFY(!edit->toolTip().isEmpty());
        options->ButtonOkClick();
        QCOMPARE(form()->labelInfo()->text(), solar);
        if (field == "MaskEditSunTimeDelta") {
            QCOMPARE(form()->statusPanelText(0), QStringLiteral("Не число: поправка «%1»").arg(text));
            options->show();
            edit->setText(QStringLiteral("00:00:00"));
            sign->setText(QStringLiteral("-"));
            options->ButtonOkClick();
            QCOMPARE(form()->statusPanelText(0), QStringLiteral("Поправка: +00:00:00"));
        }
    }

    // Choosing a zone offers the longitude of its principal place; the offer is taken with a click.
    void zoneChangeOffersItsLongitude() {
        TOptionsForm* options = form()->optionsForm();
        options->show();
        auto* longitude = options->findChild<QLineEdit*>(QStringLiteral("MaskEditDolg"));
        longitude->setText(QStringLiteral("37.37"));
        auto* offer = options->findChild<QWidget*>(QStringLiteral("LongitudeOffer"));
        QVERIFY(offer->isHidden());
        options->findChild<QComboBox*>(QStringLiteral("ComboBoxTZ"))->setEditText(QStringLiteral("Asia/Novosibirsk"));
        QVERIFY(!offer->isHidden());
        QVERIFY2(offer->findChild<QLabel*>()->text().endsWith(QStringLiteral("+82.55")),
                 qPrintable(offer->findChild<QLabel*>()->text()));
        QCOMPARE(longitude->text(), QStringLiteral("37.37")); // nothing changes without the user
        offer->findChild<QPushButton*>(QStringLiteral("ButtonTakeLongitude"))->click();
        QCOMPARE(longitude->text(), QStringLiteral("82.55"));
        QVERIFY(offer->isHidden());
        options->ButtonOkClick();
    }

    // «предупреждать о дате вне диапазона»: a date outside 1900–2100 is flagged in the status bar.
    void dateOutsideTheWellFoundedYearsIsFlagged() {
        QLabel* flag = form()->rangeWarningPanel();
        QVERIFY(flag->isHidden());
        setMoment(QDate(1850, 5, 14), QTime(12, 0));
        QVERIFY(flag->isVisible());
        auto* option = form()->optionsForm()->findChild<QCheckBox*>(QStringLiteral("DataCheckCheckBox"));
        QVERIFY(option->isChecked());
        option->setChecked(false);
        form()->optionsForm()->ButtonOkClick();
        QVERIFY(flag->isHidden());
    }

    // The keyboard reaches every command: each menu item has an underlined letter of its own within
    // its menu, Alt alone and Alt+F open the menu bar, F1 is About.
    void menusAreReachedFromTheKeyboard() {
        std::function<void(QMenu*, const QString&)> check;
        const auto mnemonics = [&](const QList<QAction*>& actions, const QString& where) {
            QSet<QChar> letters;
            for (QAction* action : actions) {
                if (action->isSeparator() || !action->isVisible()) continue;
                const QString text = action->text();
                const qsizetype amp = text.indexOf(QLatin1Char('&'));
                QVERIFY2(amp >= 0 && amp + 1 < text.size(), qPrintable(where + ": " + text));
                const QChar letter = text[amp + 1].toLower();
                QVERIFY2(!letters.contains(letter), qPrintable(where + ": " + text));
                letters.insert(letter);
                if (action->menu()) check(action->menu(), text);
            }
        };
        check = [&](QMenu* menu, const QString& where) { mnemonics(menu->actions(), where); };
        mnemonics(form()->menuBar()->actions(), QStringLiteral("menu bar"));
        QCOMPARE(form()->findChild<QAction*>(QStringLiteral("MenuItemAbout"))->shortcut(), QKeySequence(Qt::Key_F1));

        QMenu* file = form()->menuBar()->actions().value(0)->menu();
        QTest::keyClick(form(), Qt::Key_F, Qt::AltModifier);
        QTRY_VERIFY(file->isVisible());
        QTest::keyClick(file, Qt::Key_Escape);
        QTRY_VERIFY(!file->isVisible());
        // Alt alone: the menu bar's own navigation, whatever the style's habit (seen under X).
        QVERIFY(form()->menuBar()->style()->styleHint(QStyle::SH_MenuBar_AltKeyNavigation, nullptr, form()->menuBar()));
    }

    // Escape closes every secondary window, as it closes the settings.
    void escapeClosesTheSecondaryWindows_data() {
        QTest::addColumn<QString>("window");
        for (const char* name : {"search", "interpretation", "reference", "chao qi", "settings"}) QTest::newRow(name) << name;
    }
    void escapeClosesTheSecondaryWindows() {
        QFETCH(QString, window);
        QWidget* shown = nullptr;
        if (window == "search") {
            form()->MenuItemSearchClick();
            shown = form()->searchWindow();
        } else if (window == "interpretation") {
            shown = program_->interpretationForm();
            shown->show();
        } else if (window == "reference") {
            form()->MenuItemChaiBuTableClick();
            shown = program_->infoForm();
        } else if (window == "chao qi") {
            form()->MenuItemStartClick();
            shown = program_->startForm();
        } else {
            form()->MenuItemOptionsClick();
            shown = form()->optionsForm();
        }
        QVERIFY(shown->isVisible());
        shown->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(shown));
        QWidget* focus = shown->focusWidget() ? shown->focusWidget() : shown;
        QTest::keyClick(focus, Qt::Key_Escape);
        QTRY_VERIFY(!shown->isVisible());
    }

    // A change of the inputs that the chart does not show yet dims it under the message until a
    // build (Enter that no control takes); with «Строить расклад сразу» every change builds.
    void outdatedChartIsMarkedUntilBuilt_data() {
        QTest::addColumn<QString>("change");
        QTest::addColumn<bool>("atOnce");
        for (const bool atOnce : {false, true})
            for (const char* change : {"date picked", "date typed", "date stepped by key", "time typed", "family picked",
                                       "Ju picked", "exact terms", "true solar time", "ring closed in settings",
                                       "destiny picked, settings closed unchanged"})
                QTest::addRow("%s%s", change, atOnce ? ", built at once" : "") << QString::fromLatin1(change) << atOnce;
    }
    void outdatedChartIsMarkedUntilBuilt() {
        QFETCH(QString, change);
        QFETCH(bool, atOnce);
        TOptionsForm* options = form()->optionsForm();
        const auto box = [&](const char* name) { return options->findChild<QCheckBox*>(QString::fromLatin1(name)); };
        box("CheckBoxBuildAtOnce")->setChecked(atOnce);
        // Moscow on 3 February 2021, longitude 37.37: at 17:59 the exact terms move 立春 before the
        // moment; at 17:35 the equation of time (-13:40) takes the solar time from 酉 back to 申.
        options->findChild<QComboBox*>(QStringLiteral("ComboBoxTZ"))->setEditText(QStringLiteral("Europe/Moscow"));
        options->findChild<QLineEdit*>(QStringLiteral("MaskEditDolg"))->setText(QStringLiteral("37.37"));
        options->ButtonOkClick();
        setMoment(QDate(2021, 2, 3), change == "true solar time" ? QTime(17, 35) : QTime(17, 59));
        QVERIFY(!form()->chartOutdated()); // the template before the first build is not marked
        form()->ButtonBuildClick();
        QVERIFY(!form()->chartOutdated());
        const QString built = chartText();

        if (change == "date picked") form()->dateEdit()->setDate(QDate(2021, 2, 10));
        else if (change == "date typed") {
            form()->dateEdit()->lineEdit()->selectAll();
            QTest::keyClicks(form()->dateEdit()->lineEdit(), QStringLiteral("10.02.2021"));
        } else if (change == "date stepped by key") QTest::keyClick(form()->dateEdit()->lineEdit(), Qt::Key_Up);
        else if (change == "time typed") {
            form()->timeEdit()->selectAll();
            QTest::keyClicks(form()->timeEdit(), QStringLiteral("0130"));
        } else if (change == "family picked") pick(form()->familyChooser(), 3);
        else if (change == "Ju picked") pick(form()->juChooser(), form()->juChooser()->currentIndex() % 18 + 1);
        else if (change == "exact terms" || change == "true solar time") {
            options->show();
            box(change == "exact terms" ? "CheckBoxExactTerms" : "CheckBoxTrueSolarTime")->setChecked(true);
            options->ButtonOkClick();
        } else if (change == "ring closed in settings") {
            box("DiShenCheckBox")->setChecked(true);
            options->ButtonOkClick();
        } else {
            // A pick the chart takes at once, then a recomputation of the same moment: nothing to mark.
            pick(form()->destinyChooser(), 7);
            const QString picked = chartText();
            options->ButtonOkClick();
            QVERIFY(!form()->chartOutdated());
            QCOMPARE(chartText(), picked);
            return;
        }

        if (atOnce) {
            QVERIFY(!form()->chartOutdated());
            QVERIFY(form()->outdatedMark()->isHidden());
            QVERIFY(chartText() != built);
            const QString now = chartText();
            form()->ButtonBuildClick();
            QCOMPARE(chartText(), now);
            return;
        }
        QVERIFY(form()->chartOutdated());
        QVERIFY(form()->outdatedMark()->isVisible());
        QCOMPARE(form()->outdatedMark()->toolTip(), QStringLiteral("Расклад не соответствует выбранному моменту — Enter: построить"));
        // The chart itself is the one built (a picked family writes its header only).
        QCOMPARE(chartText().section('\n', 1), built.section('\n', 1));
        // Enter on a chooser reaches the window and builds; the mark goes.
        form()->familyChooser()->setFocus();
        QTest::keyClick(form()->familyChooser(), Qt::Key_Return);
        QVERIFY(!form()->chartOutdated());
        QVERIFY(form()->outdatedMark()->isHidden());
        QVERIFY(chartText() != built);
    }

    // A wall-clock time Moscow skipped (28 March 2010, 02:00–03:00) is refused as zorkan-cli refuses
    // it, with a message; the fields return to the moment of the chart, which the status bar shows.
    // The arrows step over that double hour. A repeated time takes the earlier instant, as zorkan-cli.
    void skippedTimeIsRefused_data() {
        QTest::addColumn<QString>("change");
        QTest::newRow("time typed") << "time typed";
        QTest::newRow("date typed") << "date typed";
        QTest::newRow("step up") << "step up";
        QTest::newRow("step down") << "step down";
        QTest::newRow("zone chosen") << "zone chosen";
    }
    void skippedTimeIsRefused() {
        QFETCH(QString, change);
        TOptionsForm* options = form()->optionsForm();
        auto* zone = options->findChild<QComboBox*>(QStringLiteral("ComboBoxTZ"));
        zone->setEditText(change == "zone chosen" ? QString() : QStringLiteral("Europe/Moscow"));
        options->findChild<QLineEdit*>(QStringLiteral("MaskEditDolg"))->setText(QStringLiteral("37.37"));
        options->ButtonOkClick();
        const QTime before = change == "step down" ? QTime(4, 30) : change == "date typed" || change == "zone chosen" ? QTime(2, 30) : QTime(0, 30);
        setMoment(change == "date typed" ? QDate(2010, 3, 27) : QDate(2010, 3, 28), before);
        form()->ButtonBuildClick();
        QVERIFY(errors_.isEmpty());
        const QString chart = chartText();
        const QString solar = form()->labelInfo()->text();
        const QString pillars = form()->statusPanelText(2);

        if (change == "time typed") {
            form()->timeEdit()->setFocus();
            form()->timeEdit()->selectAll();
            QTest::keyClicks(form()->timeEdit(), QStringLiteral("0230"));
            // Typed digit by digit, a skipped time waits for the finished edit (here the build; Enter
            // or leaving the field alike): the chart is marked meanwhile, nothing is said yet.
            QVERIFY(errors_.isEmpty());
            QCOMPARE(form()->timeEdit()->time(), QTime(2, 30));
            QVERIFY(form()->chartOutdated());
            form()->ButtonBuildClick();
        } else if (change == "date typed") {
            form()->dateEdit()->lineEdit()->selectAll();
            QTest::keyClicks(form()->dateEdit()->lineEdit(), QStringLiteral("28.03.2010"));
        } else if (change.startsWith(QLatin1String("step"))) {
            form()->TimeUpDownChangingEx(change == "step up");
            QVERIFY(errors_.isEmpty());
            QCOMPARE(form()->timeEdit()->time(), change == "step up" ? QTime(4, 30) : QTime(0, 30));
            QCOMPARE(form()->labelInfo()->text(), change == "step up" ? QStringLiteral("28.03.2010 03:00:27")
                                                                       : QStringLiteral("28.03.2010 00:00:27"));
            QVERIFY(!form()->chartOutdated());
            return;
        } else {
            // Moscow chosen while the window holds 02:30 of that day: the moment stays, refused.
            options->show();
            zone->setEditText(QStringLiteral("Europe/Moscow"));
            options->ButtonOkClick();
        }
        QCOMPARE(errors_.size(), 1);
        QCOMPARE(errors_[0], QStringLiteral("Времени 28.03.2010 02:30 в поясе Europe/Moscow не было: в этот день часы "
                                            "переводили вперёд, и этот час пропущен. Укажите другое время."));
        if (change == "zone chosen") {
            // No moment to return to: the chart is marked with the refusal, and a build refuses.
            QCOMPARE(form()->timeEdit()->time(), QTime(2, 30));
            QVERIFY(form()->chartOutdated());
            QCOMPARE(form()->outdatedMark()->toolTip(), errors_[0]);
            form()->ButtonBuildClick();
            QCOMPARE(chartText(), chart);
            QCOMPARE(form()->statusPanelText(0), QStringLiteral("Нет расклада для этого момента"));
            return;
        }
        QCOMPARE(form()->dateEdit()->date(), change == "date typed" ? QDate(2010, 3, 27) : QDate(2010, 3, 28));
        QCOMPARE(form()->timeEdit()->time(), before);
        QCOMPARE(form()->labelInfo()->text(), solar);
        QCOMPARE(form()->statusPanelText(2), pillars);
        QVERIFY(!form()->chartOutdated());
        QTest::keyClick(form()->timeEdit(), Qt::Key_Return);
        form()->ButtonBuildClick();
        QCOMPARE(chartText(), chart);
    }
    // Typing 23 over the hours of 00:30 passes through 2:30 (skipped in Moscow on 28.03.2010) on the
    // way: no refusal, and the finished edit builds 23:30.
    void typingAnHourThroughASkippedOne() {
        TOptionsForm* options = form()->optionsForm();
        options->findChild<QComboBox*>(QStringLiteral("ComboBoxTZ"))->setEditText(QStringLiteral("Europe/Moscow"));
        options->findChild<QLineEdit*>(QStringLiteral("MaskEditDolg"))->setText(QStringLiteral("37.37"));
        options->ButtonOkClick();
        setMoment(QDate(2010, 3, 28), QTime(0, 30));
        form()->ButtonBuildClick();
        form()->timeEdit()->setFocus();
        form()->timeEdit()->setSelection(0, 2); // the hours of 00:30
        QTest::keyClicks(form()->timeEdit(), QStringLiteral("2")); // 2:30 on the way to 23:30
        QCOMPARE(form()->timeEdit()->time(), QTime(2, 30));
        QVERIFY(errors_.isEmpty());
        QTest::keyClicks(form()->timeEdit(), QStringLiteral("3"));
        QCOMPARE(form()->timeEdit()->time(), QTime(23, 30));
        form()->ButtonBuildClick();
        QVERIFY2(errors_.isEmpty(), qPrintable(errors_.join(QLatin1Char('\n'))));
        QVERIFY(!form()->chartOutdated());
        QVERIFY2(form()->labelInfo()->text().startsWith(QStringLiteral("28.03.2010 22:00:27")), qPrintable(form()->labelInfo()->text())); // summer time, +04:00
    }
    // The term's start is shown in the zone's clock at the term's own instant: 春分 2010 fell a week
    // before Moscow's change to summer time, and reads the same on either side of it.
    void termStartKeepsItsClockAcrossADaylightChange() {
        TOptionsForm* options = form()->optionsForm();
        options->findChild<QComboBox*>(QStringLiteral("ComboBoxTZ"))->setEditText(QStringLiteral("Europe/Moscow"));
        options->ButtonOkClick();
        QStringList shown;
        for (const QTime& time : {QTime(1, 0), QTime(3, 0), QTime(5, 57)}) {
            setMoment(QDate(2010, 3, 28), time);
            shown << form()->statusPanelText(1);
        }
        QVERIFY2(shown[0].startsWith(QStringLiteral("春分 20.03.2010 20:")), qPrintable(shown[0]));
        QCOMPARE(shown[1], shown[0]);
        QCOMPARE(shown[2], shown[0]);
    }
    void repeatedTimeTakesTheEarlierInstant() {
        TOptionsForm* options = form()->optionsForm();
        options->findChild<QComboBox*>(QStringLiteral("ComboBoxTZ"))->setEditText(QStringLiteral("Europe/Moscow"));
        options->ButtonOkClick();
        setMoment(QDate(2010, 10, 31), QTime(2, 30));
        QVERIFY(errors_.isEmpty());
        // 02:30 summer time (UTC+4): 22:30 UTC of the day before.
        QCOMPARE(QString::fromStdString(formatDateTime(form()->calendarState().utcInstant.days)),
                 QStringLiteral("2010-10-30 22:30:00"));
    }

    // The navigator takes the place of the solar time and the Yuan: they move to a row below it,
    // the window grows by that row and the chart keeps its height; every text stays inside its panel.
    void navigatorLeavesTheSolarTimeAndYuanInSight() {
        auto* option = form()->optionsForm()->findChild<QCheckBox*>(QStringLiteral("DateNavigatorCheckBox"));
        const int windowHeight = form()->height();
        const int chartHeight = form()->mainRichMemo()->height();
        for (const bool shown : {true, false}) {
            option->setChecked(shown);
            form()->optionsForm()->ButtonOkClick();
            QApplication::processEvents();
            QCOMPARE(form()->navigator()->isVisible(), shown);
            QCOMPARE(form()->height(), windowHeight + (shown ? Scaled(30) : 0));
            QCOMPARE(form()->mainRichMemo()->height(), chartHeight);
            const QRect panel = form()->controlPanel()->rect();
            for (QLabel* label : {form()->labelInfo(), form()->labelYuan()}) {
                QVERIFY(label->isVisible());
                QVERIFY2(panel.contains(label->geometry()), qPrintable(label->text()));
                if (shown) QVERIFY2(!label->geometry().intersects(form()->navigator()->geometry()), qPrintable(label->text()));
                QVERIFY(label->width() >= label->fontMetrics().horizontalAdvance(label->text()));
            }
            QVERIFY(form()->controlPanel()->geometry().bottom() < form()->chartStatusBar()->mapTo(form(), QPoint(0, 0)).y());
        }
    }

    void timeEditingDoneBuilds() {
        form()->timeEdit()->setTime(QTime(9, 45));
        QCOMPARE(form()->labelInfo()->text(), QStringLiteral("14.05.2021 09:45:00"));
        QCOMPARE(chartText(), templateText());
        QTest::keyClick(form()->timeEdit(), Qt::Key_Return);
        QVERIFY(chartText() != templateText());
    }

    void nowButtonRebuildsForTheClock() {
        setMoment(QDate(2020, 1, 2), QTime(3, 4));
        form()->navigator()->setYear(1990);
        QTest::mouseClick(form()->findChild<QToolButton*>(QStringLiteral("ButtonNow")), Qt::LeftButton);
        QCOMPARE(form()->dateEdit()->date(), kNow.date());
        QCOMPARE(form()->timeEdit()->time(), kNow.time());
        QCOMPARE(form()->navigator()->year(), 2021);
        QCOMPARE(form()->navigator()->month(), 5);
        QVERIFY(chartText() != templateText());
        QVERIFY(errors_.isEmpty());
    }

    // A Moscow chart on a UTC computer: "now" is the computer's instant on Moscow's clock.
    void nowButtonShowsTheChosenZonesClock() {
        program_.reset();
        fixture_.newConfiguration(QByteArray(zorkan::test_support::ProgramFixture::kWithoutSplash) +
                                  "ComboBoxTZ_Text=Europe/Moscow\nMaskEditTZ_Text=-180\nMaskEditDolg_Text=37.37\n");
        startProgram();
        QTest::mouseClick(form()->findChild<QToolButton*>(QStringLiteral("ButtonNow")), Qt::LeftButton);
        QCOMPARE(form()->dateEdit()->date(), kNow.date());
        QCOMPARE(form()->timeEdit()->time(), QTime(15, 0));
        QVERIFY(errors_.isEmpty());
    }

    void navigatorMovesTheDateAndBuilds() {
        setMoment(QDate(2021, 3, 15), QTime(10, 0));
        QTest::mouseClick(form()->navigator()->monthForwardButton(), Qt::LeftButton);
        QCOMPARE(form()->dateEdit()->date(), QDate(2021, 4, 15));
        QCOMPARE(form()->timeEdit()->time(), QTime(10, 0));
        QVERIFY(chartText() != templateText());
        QTest::mouseClick(form()->navigator()->yearBackButton(), Qt::LeftButton);
        QCOMPARE(form()->dateEdit()->date(), QDate(2020, 4, 15));
        setMoment(QDate(2021, 1, 10), QTime(10, 0));
        QTest::mouseClick(form()->navigator()->monthBackButton(), Qt::LeftButton);
        QCOMPARE(form()->dateEdit()->date(), QDate(2020, 12, 10));
    }

    void navigatorInvalidDayShowsErrorAndKeepsDate_data() {
        QTest::addColumn<QDate>("date");
        QTest::addColumn<int>("monthSteps");
        QTest::newRow("30 March to February") << QDate(2021, 3, 30) << -1;
        QTest::newRow("31 May to June") << QDate(2021, 5, 31) << 1;
        QTest::newRow("29 February to a common year") << QDate(2020, 2, 29) << 12;
    }
    void navigatorInvalidDayShowsErrorAndKeepsDate() {
        QFETCH(QDate, date);
        QFETCH(int, monthSteps);
        setMoment(date, QTime(10, 0));
        MonthYearNavigator* nav = form()->navigator();
        QToolButton* button = monthSteps == -1 ? nav->monthBackButton() : monthSteps == 1 ? nav->monthForwardButton()
                                                                                         : nav->yearForwardButton();
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(errors_.size(), 1);
        QVERIFY(errors_[0].contains(QString::number(nav->year())));
        QCOMPARE(form()->dateEdit()->date(), date);
        QCOMPARE(chartText(), templateText()); // no build
    }

    void navigatorDoesNothingWhileBusy() {
        setMoment(QDate(2021, 3, 15), QTime(10, 0));
        form()->setRecomputing(true);
        QTest::mouseClick(form()->navigator()->monthForwardButton(), Qt::LeftButton);
        form()->setRecomputing(false);
        QCOMPARE(form()->dateEdit()->date(), QDate(2021, 3, 15));
        QCOMPARE(chartText(), templateText());
    }

    void navigatorVisibilityFollowsTheSetting() {
        auto* box = form()->optionsForm()->findChild<QCheckBox*>(QStringLiteral("DateNavigatorCheckBox"));
        QVERIFY(box);
        QVERIFY(form()->navigator()->isHidden());
        box->setChecked(true);
        QVERIFY(form()->navigator()->isHidden()); // applied when the settings close
        form()->optionsForm()->ButtonOkClick();
        QVERIFY(form()->navigator()->isVisible());
        QCOMPARE(form()->navigator()->toolTip(), form()->labelInfo()->text() + ' ' + form()->labelYuan()->text());
        box->setChecked(false);
        form()->optionsForm()->ButtonOkClick();
        QVERIFY(form()->navigator()->isHidden());
    }

    void zoomText_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("percent");
        QTest::addColumn<double>("factor");
        QTest::newRow("120") << "120" << 120 << 1.2;
        QTest::newRow("150%") << "150%" << 150 << 1.5;
        QTest::newRow("letters") << "abc" << 100 << 1.0;
        QTest::newRow("empty") << "" << 100 << 1.0;
        QTest::newRow("zero") << "0" << 0 << 1.0;
    }
    void zoomText() {
        QFETCH(QString, text);
        QFETCH(int, percent);
        QFETCH(double, factor);
        QCOMPARE(zoomPercentFromText(text), percent);
        ChartView view;
        view.setZoomFactor(percent / 100.0);
        QCOMPARE(view.zoomFactor(), factor);
    }

    void zoomSetsWidthAndHeight_data() {
        QTest::addColumn<int>("percent");
        QTest::newRow("120") << 120;
        QTest::newRow("80") << 80;
        QTest::newRow("100") << 100;
        QTest::newRow("20") << 20;
    }
    void zoomSetsWidthAndHeight() {
        QFETCH(int, percent);
        form()->zoomField()->setValue(percent);
        const double f = percent / 100.0;
        QCOMPARE(form()->mainRichMemo()->zoomFactor(), f);
        QCOMPARE(form()->richMemoCopy()->zoomFactor(), f);
        QCOMPARE(form()->richMemoEmptyGrid()->zoomFactor(), f);
        // Never narrower than the control panel, which stays whole and centred; so does the chart.
        QCOMPARE(form()->width(), std::max(form()->controlPanel()->width(), roundHalfEven(Scaled(756) * f)));
        QCOMPARE(form()->controlPanel()->x(), (form()->width() - form()->controlPanel()->width()) / 2);
        QVERIFY(form()->controlPanel()->x() >= 0);
        // The fourteen lines of the chart fit the chart area.
        ChartView* view = form()->mainRichMemo();
        QTest::qWait(0); // the document is laid out lazily
        QVERIFY2(view->document()->size().height() <= view->viewport()->height(),
                 qPrintable(QString("%1 > %2").arg(view->document()->size().height()).arg(view->viewport()->height())));
        // The formations line under the chart comes on top of the design's height.
        const int b = 1 + Scaled(90) + Scaled(28);
        const int line = (form()->formationsPanel()->height() + form()->questionPanel()->height());
        QCOMPARE(form()->height(), roundHalfEven(b + Scaled(90) + f * (Scaled(708) - Scaled(90) - b)) + line);
        if (screenDotsPerInch() == 120 && percent == 120) { // the design's own example
            QCOMPARE(form()->width(), 907);
            QCOMPARE(form()->height(), 808 + line);
        }
        // The chart font follows the zoom.
        QCOMPARE(form()->mainRichMemo()->document()->defaultFont().pointSizeF(), 18.0 * f);
    }

    void zoomFieldIsBoundedToPositiveValues() {
        QSpinBox* zoom = form()->zoomField();
        QCOMPARE(zoom->minimum(), 20);
        zoom->setValue(-40);
        QCOMPARE(zoom->value(), 20);
        QVERIFY(form()->width() > 0);
        QCOMPARE(zoom->singleStep(), 20);
    }

    // The zoom goes no further than the screen can hold, and the window stays on the screen.
    void zoomIsLimitedToTheScreen() {
        QSpinBox* zoom = form()->zoomField();
        const QRect available = form()->screen()->availableGeometry();
        zoom->setValue(400);
        QVERIFY(zoom->value() < 400);
        QCOMPARE(zoom->maximum(), form()->maxZoomPercent());
        QVERIFY(available.contains(form()->frameGeometry()));
        // One step more would not fit, with the window's frame.
        const QSize frame = form()->frameGeometry().size() - form()->geometry().size();
        const int b = 1 + Scaled(90) + Scaled(28);
        const double next = (zoom->value() + 1) / 100.0;
        QVERIFY(roundHalfEven(Scaled(756) * next) + frame.width() > available.width() ||
                roundHalfEven(b + Scaled(90) + next * (Scaled(708) - Scaled(90) - b)) + (form()->formationsPanel()->height() + form()->questionPanel()->height()) +
                        frame.height() > available.height());
    }

    void savedZoomIsRestoredAsFarAsTheScreenAllows() {
        program_.reset();
        fixture_.writeConfig("[Main]\nZoomRxSpinEdit_Value=300\n[circle]\nStartAnimationCheckBox_Checked=0\n");
        startProgram();
        QCOMPARE(form()->zoomField()->value(), form()->maxZoomPercent());
        QVERIFY(form()->zoomField()->value() > 100);
        QCOMPARE(form()->mainRichMemo()->zoomFactor(), form()->zoomField()->value() / 100.0);
        QVERIFY(form()->screen()->availableGeometry().contains(form()->frameGeometry()));
        // The user's 300 stays in the file while the smaller screen only limits what is shown...
        // Read from the file's text: QSettings keeps a file it has read in a cache that two writes of
        // the same size within its clock's resolution do not refresh.
        const auto storedZoom = [this] {
            QFile file(configFilePath());
            if (!file.open(QIODevice::ReadOnly)) return QString();
            for (const QByteArray& line : file.readAll().split('\n'))
                if (line.trimmed().startsWith("ZoomRxSpinEdit_Value="))
                    return QString::fromUtf8(line.trimmed().mid(int(sizeof("ZoomRxSpinEdit_Value=")) - 1));
            return QString();
        };
        QVERIFY(!program_->writeSettings());
        QCOMPARE(storedZoom(), QStringLiteral("300"));
        // ... until the user changes the zoom.
        form()->zoomField()->setFocus();
        QTest::keyClick(form()->zoomField(), Qt::Key_Down);
        const int chosen = form()->zoomField()->value();
        QVERIFY(chosen < form()->maxZoomPercent());
        QVERIFY(!program_->writeSettings());
        QCOMPARE(storedZoom(), QString::number(chosen));
    }

    // A typed zoom is taken when complete, not at each digit ("1" and "12" would shrink the window).
    void typedZoomIsTakenWhenComplete_data() {
        QTest::addColumn<bool>("pause");
        QTest::newRow("Enter") << false;
        QTest::newRow("a pause") << true;
    }
    void typedZoomIsTakenWhenComplete() {
        QFETCH(bool, pause);
        QSpinBox* zoom = form()->zoomField();
        QLineEdit* text = zoom->findChild<QLineEdit*>();
        const int width = form()->width();
        zoom->setFocus();
        text->selectAll();
        for (const char* typed : {"1", "2"}) {
            QTest::keyClicks(text, QString::fromLatin1(typed));
            QTest::qWait(pause ? 1000 : 0); // a transient value below the minimum waits for more
            QCOMPARE(form()->width(), width);
            QCOMPARE(form()->mainRichMemo()->zoomFactor(), 1.0);
        }
        QTest::keyClicks(text, QStringLiteral("0"));
        QCOMPARE(form()->mainRichMemo()->zoomFactor(), 1.0);
        if (pause) QTRY_COMPARE_WITH_TIMEOUT(form()->mainRichMemo()->zoomFactor(), 1.2, 3000);
        else QTest::keyClick(text, Qt::Key_Return);
        QCOMPARE(form()->mainRichMemo()->zoomFactor(), 1.2);
        QCOMPARE(form()->width(), roundHalfEven(Scaled(756) * 1.2));
    }

    void geometryRule() {
        // Dragging the width keeps the height and re-centres; the control panel stays centred.
        form()->resize(form()->width() + 100, form()->height() + 50);
        QCOMPARE(form()->height(), roundHalfEven(Scaled(708) * 1.0) + (form()->formationsPanel()->height() + form()->questionPanel()->height()));
        QCOMPARE(form()->controlPanel()->x(), (form()->width() - form()->controlPanel()->width()) / 2);
        const QRect available = form()->screen()->availableGeometry();
        QVERIFY(qAbs(form()->frameGeometry().center().x() - available.center().x()) <= 1);
        // Panel 1 takes the status bar less 470, less what panels 0 and 2 grew by to hold their texts.
        auto* panel0 = form()->findChild<QLabel*>(QStringLiteral("StatusPanel0"));
        auto* panel2 = form()->findChild<QLabel*>(QStringLiteral("StatusPanel2"));
        QCOMPARE(form()->findChild<QLabel*>(QStringLiteral("StatusPanel1"))->width(),
                 form()->statusBar()->width() - Scaled(470) - (panel0->width() - Scaled(200)) - (panel2->width() - Scaled(120)));
    }

    // A second start asks the running one to come forward, through a file beside the lock that the
    // running one watches (rewritten by rename each time).
    void secondStartBringsTheWindowForward() {
        QTemporaryDir folder;
        const QString lock = folder.filePath(QStringLiteral("zorkan.lock"));
        int requests = 0;
        QObject owner;
        watchRaiseRequests(lock, [&requests] { ++requests; }, &owner);
        requestRaise(lock);
        QTRY_VERIFY(requests >= 1);
        const int first = requests;
        requestRaise(lock);
        QTRY_VERIFY(requests > first);
        form()->showMinimized();
        bringForward(form());
        QVERIFY(!form()->isMinimized());
        QVERIFY(form()->isVisible());
    }

    // «По размеру окна»: the window may grow taller, and the chart's zoom follows its size both
    // ways; turned off, the zoom field's value and the fixed height return.
    void fitToWindowGrowsTheChart() {
        auto* fit = form()->findChild<QToolButton*>(QStringLiteral("FitZoomButton"));
        QVERIFY(fit && fit->isCheckable());
        form()->ButtonBuildClick();
        const QSize before = form()->size();
        fit->click();
        QVERIFY(!form()->zoomField()->isEnabled());
        form()->resize(before * 2);
        QCOMPARE(form()->height(), before.height() * 2);
        const double grown = form()->mainRichMemo()->zoomFactor();
        QVERIFY2(grown > 1.6 && grown <= 2.0, qPrintable(QString::number(grown)));
        QCOMPARE(form()->zoomField()->value(), int(std::lround(grown * 100)));
        form()->resize(before.width() * 2, before.height()); // wide but short: the height decides
        QVERIFY(form()->mainRichMemo()->zoomFactor() <= 1.01);
        fit->click();
        QVERIFY(form()->zoomField()->isEnabled());
        QCOMPARE(form()->minimumHeight(), form()->maximumHeight());
        QCOMPARE(form()->mainRichMemo()->zoomFactor(), form()->zoomField()->value() / 100.0);
    }

    // The Ju chooser tells how the Ju was chosen: 22.12.2021 lies in the lower Yuan of 冬至, whose
    // 符头 甲午 (12.12.2021) came nine days before the term (超神).
    void juChooserTellsHowTheJuWasChosen() {
        setMoment(QDate(2021, 12, 22), QTime(12, 0));
        const QString tip = form()->juChooser()->toolTip();
        QVERIFY2(tip.contains(QStringLiteral("符头 (голова верхнего юаня): 甲午, 12.12.2021")), qPrintable(tip));
        QVERIFY2(tip.contains(QStringLiteral("超神: 符头 пришёл раньше начала сезона на 9 дней")), qPrintable(tip));
        QVERIFY(tip.contains(QStringLiteral("Юань: нижний (下元)")));
        QVERIFY(tip.contains(QStringLiteral("Цзюй: ян 4 (阳遁四局)")));
        QCOMPARE(form()->juChooser()->currentIndex(), 4);
    }

    void doubleClickResetsZoom() {
        const QPoint startPlace = form()->frameGeometry().topLeft();
        form()->ButtonBuildClick();
        form()->zoomField()->setValue(120);
        QTest::mouseDClick(form()->mainRichMemo()->viewport(), Qt::LeftButton, {}, QPoint(100, 100));
        QCOMPARE(form()->zoomField()->value(), 100);
        QCOMPARE(form()->mainRichMemo()->zoomFactor(), 1.0);
        QCOMPARE(form()->width(), Scaled(756));
        // No selection band is left on the chart.
        QVERIFY(!form()->mainRichMemo()->textCursor().hasSelection());
        // Centred on the primary monitor, just where the window was placed at start.
        const QScreen* screen = QGuiApplication::primaryScreen();
        const QRect frame = form()->frameGeometry();
        QCOMPARE(frame.top(), (screen->geometry().height() - frame.height()) / 2);
        QCOMPARE(frame.left(), (screen->availableGeometry().width() - frame.width()) / 2);
        QCOMPARE(frame.topLeft(), startPlace);
    }

    // The zoom field's design width holds three digits but no arrows: it steps by 20 with the
    // arrow keys (and the wheel), at once.
    void zoomStepsByKeyboard() {
        QSpinBox* zoom = form()->zoomField();
        QCOMPARE(zoom->buttonSymbols(), QAbstractSpinBox::NoButtons);
        zoom->setFocus();
        QTest::keyClick(zoom, Qt::Key_Up);
        QCOMPARE(form()->mainRichMemo()->zoomFactor(), 1.2);
        QTest::keyClick(zoom, Qt::Key_Down);
        QTest::keyClick(zoom, Qt::Key_Down);
        QCOMPARE(form()->mainRichMemo()->zoomFactor(), 0.8);
    }

    // The two-hour arrows are a tab stop of their own and step with the arrow keys.
    void twoHourArrowsByKeyboard() {
        setMoment(QDate(2021, 5, 14), QTime(22, 0));
        form()->timeEdit()->setFocus();
        QTest::keyClick(form()->timeEdit(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(form()->timeUpDown()));
        QTest::keyClick(form()->timeUpDown(), Qt::Key_Up);
        QCOMPARE(form()->dateEdit()->date(), QDate(2021, 5, 15));
        QCOMPARE(form()->timeEdit()->time(), QTime(0, 0));
        QVERIFY(chartText() != templateText());
        QTest::keyClick(form()->timeUpDown(), Qt::Key_Down);
        QCOMPARE(form()->dateEdit()->date(), QDate(2021, 5, 14));
        QCOMPARE(form()->timeEdit()->time(), QTime(22, 0));
    }

    // Standard buttons speak Russian, and so do our own refusals.
    void standardDialogsAreRussian() {
        QVERIFY(installQtTranslations(*qApp));
        QMessageBox box(QMessageBox::Information, QString(), QString(), QMessageBox::Yes | QMessageBox::No | QMessageBox::Ok);
        QCOMPARE(box.button(QMessageBox::Yes)->text().remove('&'), QStringLiteral("Да"));
        QCOMPARE(box.button(QMessageBox::No)->text().remove('&'), QStringLiteral("Нет"));
        QVERIFY(!QString::fromUtf8(kInvalidTimeMessage).contains(QStringLiteral("Invalid")));
    }

    // The status panels show their whole texts in the fonts installed here.
    void statusPanelsHoldTheirTexts() {
        const QString lead = QStringLiteral("值符星 => 4 值使門 => 2 (5)");
        form()->setStatusPanelText(0, lead);
        for (int panel = 0; panel < 3; ++panel) {
            auto* label = form()->findChild<QLabel*>(QStringLiteral("StatusPanel%1").arg(panel));
            QVERIFY2(label->width() >= label->sizeHint().width(), qPrintable(label->text()));
        }
        QCOMPARE(form()->statusPanelText(0), lead);
    }

    // A solar term that begins exactly at local midnight still shows its time.
    void termStartAtMidnightShowsItsTime() {
        QCOMPARE(formatDateAndTime(QDate(2021, 5, 5), QTime(0, 0), true), QStringLiteral("05.05.2021 00:00:00"));
        QCOMPARE(formatDateAndTime(QDate(2021, 5, 5), QTime(0, 0)), QStringLiteral("05.05.2021"));
        // Every panel-1 text carries a date and a time between the term's two names.
        QVERIFY(form()->statusPanelText(1).contains(QRegularExpression(QStringLiteral(" \\d\\d\\.\\d\\d\\.\\d{4} \\d\\d:\\d\\d:\\d\\d "))));
    }

    // The navigator shows every month's full name and covers the labels beneath it.
    void navigatorShowsFullMonthNames() {
        auto* box = form()->optionsForm()->findChild<QCheckBox*>(QStringLiteral("DateNavigatorCheckBox"));
        box->setChecked(true);
        form()->optionsForm()->ButtonOkClick();
        MonthYearNavigator* nav = form()->navigator();
        QVERIFY(nav->autoFillBackground());
        QComboBox* months = nav->monthList();
        const QFontMetrics metrics(months->font());
        QStyleOptionComboBox option;
        option.initFrom(months);
        const QRect field = months->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, months);
        for (int i = 0; i < months->count(); ++i)
            QVERIFY2(metrics.horizontalAdvance(months->itemText(i)) <= field.width(), qPrintable(months->itemText(i)));
        QVERIFY(nav->geometry().right() < form()->findChild<QPushButton*>(QStringLiteral("ButtonBuild"))->geometry().left());
        QVERIFY(nav->yearField()->width() >= QFontMetrics(nav->yearField()->font()).horizontalAdvance(QStringLiteral("9999")));
    }

    void closeAsksWhenTheSettingSaysSo() {
        auto* ask = form()->optionsForm()->findChild<QCheckBox*>(QStringLiteral("AskCloseCheckBox"));
        QVERIFY(ask);
        ask->setChecked(true);
        answer_ = QMessageBox::No;
        form()->close();
        QCOMPARE(questions_, 1);
        QVERIFY(form()->isVisible());
        // "Выход" ends without the question.
        form()->findChild<QAction*>(QStringLiteral("MenuItemExit"))->trigger();
        QCOMPARE(questions_, 1);
        QVERIFY(!form()->isVisible());
        form()->show();
        answer_ = QMessageBox::Yes;
        form()->close();
        QCOMPARE(questions_, 2);
        QVERIFY(!form()->isVisible());
        form()->show();
        ask->setChecked(false);
        form()->close();
        QCOMPARE(questions_, 2);
        QVERIFY(!form()->isVisible());
    }

    void clipboardSurvivesABuild() {
        QGuiApplication::clipboard()->setText(QStringLiteral("the user's text"));
        form()->ButtonBuildClick();
        pick(form()->familyChooser(), 2);
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("the user's text"));
    }

    void clipboardTemplateIsPastedIntoTheChart() {
        form()->ButtonBuildClick();
        const QString chart = chartText();
        QGuiApplication::clipboard()->setText(templateText() + QStringLiteral("x")); // differs: ignored
        QCOMPARE(chartText(), chart);
        QGuiApplication::clipboard()->setText(templateText());
        QCOMPARE(chartText(), templateText() + chart); // pasted at the caret, at the top
        QGuiApplication::clipboard()->clear();
    }

    void secondInstanceIsRefused() {
        const QString lockPath = QDir(fixture_.runtimeFolder()).filePath(QStringLiteral("guard-test.lock"));
        {
            SingleInstanceGuard first(lockPath);
            QVERIFY(first.acquire());
            SingleInstanceGuard second(lockPath);
            QVERIFY(!second.acquire());
        }
        SingleInstanceGuard afterExit(lockPath);
        QVERIFY(afterExit.acquire());
    }

    void secondStartShowsTheMessageAndTouchesNoSetting() {
        program_.reset();
        QFile::remove(configFilePath());
        SingleInstanceGuard running; // the first instance
        QVERIFY(running.acquire());
        QStringList messages;
        const int code = runZorkan(*qApp, [&](const QString& text) { messages << text; });
        QCOMPARE(code, 0);
        QCOMPARE(messages, QStringList{QString::fromUtf8(kAlreadyRunningMessage)});
        QCOMPARE(messages[0].split(QStringLiteral("\r\n")).size(), 2);
        QVERIFY(!QFile::exists(configFilePath()));
        QVERIFY(QApplication::topLevelWidgets().isEmpty() ||
                std::none_of(QApplication::topLevelWidgets().begin(), QApplication::topLevelWidgets().end(),
                             [](QWidget* w) { return qobject_cast<TMainForm*>(w) != nullptr; }));
        startProgram(); // for cleanup
    }

    // A lock file of another user (planted where the lock is looked for) is never taken over and
    // is reported as such, not as a running instance.
    void otherUsersLockIsReportedAsSuch() {
        if (geteuid() != 0) QSKIP("giving a file to another user needs root");
        const QString lockPath = QDir(fixture_.runtimeFolder()).filePath(QStringLiteral("planted.lock"));
        QFile file(lockPath);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("2147483646\nZorkan\n" + QSysInfo::machineHostName().toUtf8() + "\n"); // would be stale
        file.close();
        QCOMPARE(::chown(QFile::encodeName(lockPath).constData(), 54321, 54321), 0);
        SingleInstanceGuard guard(lockPath);
        QCOMPARE(guard.tryAcquire(), SingleInstanceGuard::Outcome::OtherUsersLock);
        QVERIFY(QFile::exists(lockPath));
        QVERIFY(otherUsersLockMessage(lockPath).contains(lockPath));
        QFile::remove(lockPath);
    }

    // The lock's name is the user's alone: in the runtime folder, else in a folder of the user's
    // own; the shared temporary folder only with the user id in the name.
    void lockNameIsNeverShared() {
        const QString path = SingleInstanceGuard::defaultLockPath();
        const QString folder = QFileInfo(path).absolutePath();
        if (folder == QDir::tempPath()) {
            QVERIFY2(path.contains(QString::number(geteuid())), qPrintable(path));
        } else {
            QCOMPARE(QFileInfo(folder).ownerId(), static_cast<uint>(geteuid()));
        }
    }

    // SIGTERM ends the program as F10 does: no question, the settings written, the lock released.
    void terminationSignalSavesAndReleases() {
        program_.reset();
        QFile::remove(configFilePath());
        QTimer::singleShot(200, [] { ::raise(SIGTERM); });
        const int code = runZorkan(*qApp, [](const QString&) {});
        QCOMPARE(code, 0);
        QVERIFY(QFile::exists(configFilePath()));
        SingleInstanceGuard after;
        QVERIFY(after.acquire());
        startProgram(); // for cleanup
    }

    void staleLockIsTakenOver() {
        const QString lockPath = QDir(fixture_.runtimeFolder()).filePath(QStringLiteral("stale.lock"));
        QFile file(lockPath);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // A lock left by a process that no longer exists.
        file.write("2147483646\nZorkan\n" + QSysInfo::machineHostName().toUtf8() + "\n");
        file.close();
        SingleInstanceGuard guard(lockPath);
        QVERIFY(guard.acquire());
    }
};

QTEST_MAIN(MainWindowTest)
#include "main_window_test.moc"
