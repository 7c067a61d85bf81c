// The settings window: automatic and manual solar-time correction, the sign fields, the zone
// minutes, the enabling rules, and restoring section "circle" of "calc.conf".
#include <QApplication>
#include <QCheckBox>
#include <QAbstractItemView>
#include <QComboBox>
#include <QCompleter>
#include <QKeyEvent>
#include <QLabel>
#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <cmath>
#include <map>

#include "app/OptionsUnit.h"
#include "app/SettingsStore.h"
#include "calendar/tzdb.h"
#include "captions/calendar_captions.h"

using namespace zorkan;

namespace {

// Every persisted value of a window, as it would be written.
std::map<QString, QString> persistedValues(const TOptionsForm& form) {
    // Declared first so that it is destroyed last: the folder must still exist while the QSettings
    // object below works on the file inside it.
    QTemporaryDir dir;
    IniText text;
    form.writeSettings(text);
    {
        // The inner block closes the file before QSettings opens it, so no text is left waiting in
        // the write buffer when the snapshot is read back.
        QFile file(dir.filePath("snapshot.conf"));
        // qFatal rather than QVERIFY, because QVERIFY leaves the function with a bare return and
        // this one has to return a map.
        if (!file.open(QIODevice::WriteOnly)) qFatal("cannot write the snapshot");
        file.write(QByteArray::fromStdString(text.text()));
    }
    // Read back as Qt reads an INI file: what is written is what QSettings gives.
    QSettings settings(dir.filePath("snapshot.conf"), QSettings::IniFormat);
    // Keys carry the section, as in "circle/BaMenCheckBox_Checked". Taking all of them lets two
    // windows be compared with one ==, which also notices a key that is missing on one side.
    std::map<QString, QString> values;
    for (const QString& key : settings.allKeys()) values[key] = settings.value(key).toString();
    return values;
}

// Replaces the whole configuration file with the given bytes, valid or not. The folder is made
// first, since every test row starts in an empty home. It has to return void because QVERIFY is
// used inside; a failed check is recorded and leaves only this helper.
void writeConfigText(const QByteArray& text) {
    QDir().mkpath(QFileInfo(configFilePath()).absolutePath());
    QFile file(configFilePath());
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text);
}

// Typed as a keyboard types it, letters beyond ASCII too (QTest::keyClicks takes ASCII only).
void typeText(QWidget* widget, const QString& text) {
    // One press and one release per UTF-16 unit. The key code is Key_unknown, so the character
    // travels only in the event's text, and sendEvent delivers it at once, without waiting for the
    // event loop.
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &press);
        QApplication::sendEvent(widget, &release);
    }
}

// Fixed clocks: the computer's wall clock with its UTC offset.
QDateTime clockAt(int year, int month, int day, int offsetSeconds) {
    // A fixed offset instead of a named zone keeps the result independent of the machine's own
    // time zone. The offset is in seconds east of UTC: 3 * 3600 is three hours ahead.
    return QDateTime(QDate(year, month, day), QTime(12, 0), Qt::OffsetFromUTC, offsetSeconds);
}

} // namespace

// Each private slot is a test, and a slot with the suffix _data supplies the rows for the one of
// the same name. Tests build their own windows and share only the temporary home folder and the
// zone database; the configuration file is what carries state from one window to the next within a
// test.
class OptionsTest : public QObject {
    Q_OBJECT

    QTemporaryDir home_;
    // Empty until initTestCase loads it, and not changed afterwards. It is a member of the test
    // object, so it outlives the windows that the tests create from it.
    TzDatabase tz_;

    // Owns one settings form and reaches its controls by object name, as a user would reach them
    // on the screen, so the tests depend on those names staying the same.
    struct Window {
        std::unique_ptr<TOptionsForm> form;
        template <class T> T* get(const char* name) const {
            // Both the type and the object name must match. A renamed control, or one changed to
            // another class, stops the whole run here instead of leaving a null pointer for the
            // test to use.
            T* widget = form->findChild<T*>(name);
            if (!widget) qFatal("no control %s", name);
            return widget;
        }
        QLineEdit* field(const char* name) const { return get<QLineEdit>(name); }
        QCheckBox* box(const char* name) const { return get<QCheckBox>(name); }
    };

    // Gives a form that has not read the configuration file. Tests use it directly when a signal
    // spy has to be attached before the restore, or when the file plays no part. The lambda holds
    // its own copy of the clock, so it stays valid after the argument is gone.
    std::unique_ptr<Window> makeWindow(const QDateTime& clock = clockAt(2024, 6, 15, 3 * 3600)) {
        auto w = std::make_unique<Window>();
        w->form = std::make_unique<TOptionsForm>(tz_);
        w->form->setClock([clock] { return clock; });
        return w;
    }

    // Creation, then the start-up restore from the configuration file.
    std::unique_ptr<Window> startWindow() {
        // The signals sent while restoring are over when this returns, so spies attached by the
        // caller count only what the test itself causes.
        auto w = makeWindow();
        auto settings = openConfig();
        w->form->readSettings(*settings);
        return w;
    }

    void saveWindow(const Window& w) {
        // An empty optional means that the file was written; otherwise it holds the message, which
        // becomes the text of the test failure.
        const auto error = writeConfiguration([&](IniText& s) { w.form->writeSettings(s); });
        QVERIFY2(!error, qPrintable(error.value_or(QString())));
    }

private slots:
    void initTestCase() {
        QVERIFY(home_.isValid());
        // HOME is redirected before any path is asked for. The last check of this method confirms
        // that the configuration path lies under the temporary folder, so the tests do not
        // overwrite the settings of the person running them.
        qputenv("HOME", home_.path().toUtf8());
        QStandardPaths::setTestModeEnabled(true);
        QCoreApplication::setApplicationName("Zorkan");
        // The zone data comes from the folder named by the build, not from the system, so the
        // expected offsets do not depend on the machine. The check for Europe/Moscow catches a
        // folder that is empty or wrong.
        tz_ = TzDatabase::loadFolder(ZORKAN_STAGED_TZDATA_DIR);
        QVERIFY(tz_.exists("Europe/Moscow"));
        QVERIFY(configFilePath().startsWith(home_.path()));
    }

    // A home of its own for every test and row: QSettings caches parsed files by path.
    void init() {
        // QtTest calls init before every test function and, for a test with data, before every
        // row. The counter is static so that it goes on across those calls and no folder name is
        // used twice.
        static int row = 0;
        const QString home = home_.path() + QString("/row%1").arg(++row);
        QVERIFY(QDir().mkpath(home));
        qputenv("HOME", home.toUtf8());
    }

    // The correction in minutes is four times the signed longitude plus the zone minutes, which
    // are negative east of Greenwich. The digits after the point are minutes of arc: 37.37 is
    // 37°37', or 150.4667 minutes of time, and less 180 that gives -29.5333, shown as 00:29:32.
    void automaticCorrection_data() {
        QTest::addColumn<QString>("zoneMinutes");
        QTest::addColumn<QString>("longitudeSign");
        QTest::addColumn<QString>("longitude");
        QTest::addColumn<QString>("sign");
        QTest::addColumn<QString>("magnitude");
        QTest::addColumn<int>("correctionSeconds");
        QTest::newRow("37.37 east of a zone 3 h ahead") << "-180" << "+" << "37.37" << "-" << "00:29:32" << -(29 * 60 + 32);
        QTest::newRow("30.00 east of a zone 3 h ahead") << "-180" << "+" << "30.00" << "-" << "01:00:00" << -3600;
        // 0°30' is exactly two minutes of time on paper, but the computed value falls just short
        // of it and the seconds are truncated, not rounded: 119 instead of 120.
        QTest::newRow("0.30 west, a hair under 2 minutes") << "0" << "-" << "0.30" << "-" << "00:01:59" << -119;
        QTest::newRow("74.0 west of a zone 5 h behind") << "300" << "-" << "74.0" << "+" << "00:04:00" << 240;
        QTest::newRow("fractional zone minutes") << "-330.5" << "+" << "82.30" << "-" << "00:00:30" << -30;
        // A single digit after the point stands for tens of minutes: 37.5 is 37°50', or 151.3333
        // minutes of time, hence 02:31:20. Read as 37 and a half degrees it would give 02:30:00.
        QTest::newRow("empty zone minutes count as 0") << "" << "+" << "37.5" << "+" << "02:31:20" << 2 * 3600 + 31 * 60 + 20;
        QTest::newRow("any sign but - is east") << "0" << "." << "1.0" << "+" << "00:04:00" << 240;
        QTest::newRow("comma as decimal point") << "-180" << "+" << "37,37" << "-" << "00:29:32" << -(29 * 60 + 32);
        QTest::newRow("comma in the zone minutes") << "-330,5" << "+" << "82,30" << "-" << "00:00:30" << -30;
    }
    void automaticCorrection() {
        QFETCH(QString, zoneMinutes);
        QFETCH(QString, longitudeSign);
        QFETCH(QString, longitude);
        QFETCH(QString, sign);
        QFETCH(QString, magnitude);
        QFETCH(int, correctionSeconds);
        auto w = startWindow();
        QSignalSpy status(w->form.get(), &TOptionsForm::statusPanel0Changed);
        QSignalSpy recompute(w->form.get(), &TOptionsForm::recomputeRequested);

        // Each setText runs the correction rule at once, so the fields pass through intermediate
        // values here. Only the state after the third one is compared.
        w->field("MaskEditTZ")->setText(zoneMinutes);
        w->field("MaskEditDolgSign")->setText(longitudeSign);
        w->field("MaskEditDolg")->setText(longitude);

        QCOMPARE(w->field("EditSunTimeDeltaSign")->text(), sign);
        QCOMPARE(w->field("MaskEditSunTimeDelta")->text(), magnitude);
        // Sign and magnitude are stored apart; their product gives one signed number of seconds to
        // compare, such as -1 * 1772 for the first row.
        QCOMPARE(w->form->pendingSettings().correction.sign * w->form->pendingSettings().correction.magnitudeSeconds, correctionSeconds);
        // parseFixedNumber accepts the decimal comma, so "-330,5" is compared as -330.5, while the
        // empty text yields no number and falls back to 0, the value the form must use too.
        QCOMPARE(w->form->pendingSettings().zoneOffsetMinutes, parseFixedNumber(zoneMinutes.toStdString()).value_or(0.0));
        QCOMPARE(status.count(), 0); // the status panel follows only on "Закрыть"

        // A form that was not shown counts as hidden already, so without this the isHidden check
        // at the end would pass even if the button did not close the window.
        w->form->show();
        w->get<QPushButton>("ButtonOk")->click();
        QCOMPARE(status.count(), 1);
        QCOMPARE(status.at(0).at(0).toString(), "Поправка: " + sign + magnitude);
        QCOMPARE(recompute.count(), 1);
        QVERIFY(w->form->isHidden());
    }

    // An unreadable longitude leaves the last good correction standing, in the field and in the
    // pending settings, while the mark, inputProblem and the status panel report the bad text.
    // Clearing the problem needs readable text in both fields.
    void unparsableLongitudeKeepsCorrection() {
        auto w = startWindow();
        QLineEdit* longitude = w->field("MaskEditDolg");
        QLineEdit* zone = w->field("MaskEditTZ");
        zone->setText("-180");
        longitude->setText("37.37");
        QVERIFY(!w->form->inputProblem());
        const QColor normal = longitude->palette().color(QPalette::Base);
        const SignedSpan before = w->form->pendingSettings().correction;
        // Attached after the valid values are entered, so the count of one below belongs to the
        // bad longitude alone.
        QSignalSpy status(w->form.get(), &TOptionsForm::statusPanel0Changed);
        longitude->setText("37;37");
        QCOMPARE(w->field("MaskEditSunTimeDelta")->text(), QString("00:29:32"));
        QVERIFY(w->form->pendingSettings().correction == before);
        // Not silently ignored: the field is marked and the status panel names it.
        QVERIFY(longitude->palette().color(QPalette::Base) != normal);
        QCOMPARE(w->form->inputProblem().value_or(QString()), QString("Не число: долгота «37;37»"));
        QCOMPARE(status.count(), 1);
        QCOMPARE(status.at(0).at(0).toString(), QString("Не число: долгота «37;37»"));
        // The zone minutes are still taken (as 0), and named too.
        zone->setText("abc");
        QCOMPARE(w->form->pendingSettings().zoneOffsetMinutes, 0.0);
        // The zone minutes have dropped to 0, yet the correction still shows the value computed
        // with -180: while the longitude cannot be read there is nothing to compute a new one
        // from.
        QCOMPARE(w->field("MaskEditSunTimeDelta")->text(), QString("00:29:32"));
        QVERIFY(zone->palette().color(QPalette::Base) != normal);
        // Problems are joined into one message in a fixed order, the longitude first, whichever
        // field went wrong first.
        QCOMPARE(w->form->inputProblem().value_or(QString()), QString("Не число: долгота «37;37», зона в минутах «abc»"));
        // Corrected texts clear the marks; an empty zone minutes field means 0 and is no problem.
        longitude->setText("37,37");
        zone->setText("");
        QVERIFY(!w->form->inputProblem());
        QCOMPARE(longitude->palette().color(QPalette::Base), normal);
        QCOMPARE(zone->palette().color(QPalette::Base), normal);
    }

    // One check decides a field's colour at every keystroke: a second unreadable character keeps the
    // mark, a readable text clears it, and a computed field returns to its inactive colour.
    void fieldColourFollowsEveryKeystroke_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<bool>("manual");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("marked"); // per keystroke: 1 marked, 0 not
        QTest::newRow("zone minutes") << "MaskEditTZ" << false << "xy" << "11";
        // 2, 20 and 200 are acceptable; 2000 is a number but lies beyond the 1440 minutes of a
        // day, so the fourth keystroke marks the field and the letter after it must keep the mark.
        QTest::newRow("zone minutes, out of range then unreadable") << "MaskEditTZ" << false << "2000x" << "00011";
        QTest::newRow("longitude") << "MaskEditDolg" << false << "3x7" << "011";
        // A time needs at least one digit after the colon: "1" and "1:" are marked, "1:0" is
        // accepted, and "1:0x" is marked again.
        QTest::newRow("manual correction") << "MaskEditSunTimeDelta" << true << "1:0x" << "1101";
        // The mark comes and goes as the text grows: it clears at "01:0", returns at "01:00:"
        // because the seconds are still missing, and clears again at "01:00:0".
        QTest::newRow("manual correction read") << "MaskEditSunTimeDelta" << true << "01:00:00" << "11100100";
    }
    void fieldColourFollowsEveryKeystroke() {
        QFETCH(QString, field);
        QFETCH(bool, manual);
        QFETCH(QString, typed);
        QFETCH(QString, marked);
        auto w = startWindow();
        w->box("CheckBoxManualTime")->setChecked(manual);
        QLineEdit* edit = w->field(field.toLatin1().constData());
        // Taken after the mode is set, because switching to manual entry changes the ordinary
        // colour of the correction field.
        const QColor normal = edit->palette().color(QPalette::Base);
        edit->clear();
        for (int i = 0; i < typed.size(); ++i) {
            QTest::keyClick(edit, typed[i].toLatin1());
            // Character i of the row's pattern describes the field after keystroke i, so a pattern
            // must be as long as the typed text.
            const bool wrong = marked[i] == QLatin1Char('1');
            QVERIFY2((edit->palette().color(QPalette::Base) == QColor(0xFF, 0xE0, 0xE0)) == wrong,
                     qPrintable(edit->text()));
            // The tooltip explains the mark, so the two must appear and disappear together.
            QCOMPARE(edit->toolTip().isEmpty(), !wrong);
        }
        // The loop only shows that the mark is absent; this shows that the colour from before the
        // typing has come back. It applies only to rows that end on readable text.
        if (marked.endsWith(QLatin1Char('0'))) QCOMPARE(edit->palette().color(QPalette::Base), normal);
        // Out of manual mode the correction is computed again, on its inactive colour.
        w->box("CheckBoxManualTime")->setChecked(false);
        QCOMPARE(w->field("MaskEditSunTimeDelta")->palette().color(QPalette::Base), QColor(0xBF, 0xCD, 0xDB));
    }

    // Escape and the title bar's close button apply the settings as "Закрыть" does: the status bar
    // never shows a correction that the computation does not use.
    void everyWayOfClosingApplies_data() {
        QTest::addColumn<bool>("escape");
        QTest::newRow("Escape") << true;
        QTest::newRow("close button") << false;
    }
    void everyWayOfClosingApplies() {
        QFETCH(bool, escape);
        auto w = startWindow();
        w->form->show();
        QVERIFY(QTest::qWaitForWindowExposed(w->form.get()));
        w->box("CheckBoxManualTime")->setChecked(true);
        w->field("MaskEditSunTimeDelta")->setText("01:00:00");
        // Attached after the entry has been made, so the single status text and the single
        // recompute request counted below come from closing the window.
        QSignalSpy status(w->form.get(), &TOptionsForm::statusPanel0Changed);
        QSignalSpy recompute(w->form.get(), &TOptionsForm::recomputeRequested);
        // The key is sent to the edit field, where the focus would be after typing, and not to the
        // form, so the field must let Escape through to the window.
        if (escape) QTest::keyClick(w->field("MaskEditSunTimeDelta"), Qt::Key_Escape);
        else w->form->close();
        QVERIFY(w->form->isHidden());
        QVERIFY(w->form->pendingSettings().correction == (SignedSpan{1, 3600}));
        QCOMPARE(status.count(), 1);
        QCOMPARE(status.at(0).at(0).toString(), QString("Поправка: +01:00:00"));
        QCOMPARE(recompute.count(), 1);
    }

    // In automatic mode the correction fields are disabled on the inactive-caption colour; their
    // sign and digits must stay legible (contrast ratio of at least 4.5).
    void disabledCorrectionFieldsAreLegible() {
        auto w = startWindow();
        // Relative luminance as WCAG defines it: each channel is made linear, then weighted by how
        // bright the eye sees it. The ratio of two luminances, each raised by 0.05, runs from 1
        // for equal colours to 21 for black on white.
        const auto luminance = [](const QColor& c) {
            const auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
            return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
        };
        for (const char* name : {"EditSunTimeDeltaSign", "MaskEditSunTimeDelta"}) {
            QLineEdit* field = w->field(name);
            QVERIFY(!field->isEnabled());
            QCOMPARE(fieldColor(field), kInactiveCaptionColor);
            // The Disabled group is asked for by name, because that is the one Qt paints with
            // while the field is locked; the active colours could pass while the visible ones
            // fail.
            const QColor text = field->palette().color(QPalette::Disabled, QPalette::Text);
            const QColor base = field->palette().color(QPalette::Disabled, QPalette::Base);
            QCOMPARE(base, QColor(0xBF, 0xCD, 0xDB));
            // The base colour has a luminance of about 0.60, so the text may reach about 0.09 at
            // most to keep the ratio of 4.5. Lighter text cannot pass, since even white gives only
            // about 1.6.
            const double a = luminance(text) + 0.05, b = luminance(base) + 0.05;
            QVERIFY2(std::max(a, b) / std::min(a, b) >= 4.5, name);
        }
    }

    // With the zone minutes empty, and so 0, 300 degrees make 1200 minutes, or 20:00:00, which is
    // accepted. 360 degrees make 1440 minutes, a full day, which brings up a message and leaves
    // the earlier correction in place.
    void correctionOfADayOrMoreIsRefused() {
        auto w = startWindow();
        w->field("MaskEditDolg")->setText("300");
        QString shown;
        // Has to be set up before the setText that opens the message box, because that call does
        // not return until the box is closed. The box runs its own event loop, the timer fires
        // inside it, and the lambda notes the text and accepts the box.
        QTimer::singleShot(0, [&] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                shown = box->text();
                box->accept();
            }
        });
        w->field("MaskEditDolg")->setText("360"); // 24 hours of time
        QCOMPARE(shown, QString(kInvalidTimeMessage));
        QCOMPARE(w->field("MaskEditSunTimeDelta")->text(), QString("20:00:00"));
        QCOMPARE(w->form->pendingSettings().correction.magnitudeSeconds, 20 * 3600);
    }

    // Goes through the whole life of a manual entry: the fields unlock, the typed value is applied
    // on closing, an invalid value is refused, and automatic mode takes the fields over again.
    void manualCorrection() {
        auto w = startWindow();
        w->field("MaskEditTZ")->setText("-180");
        w->field("MaskEditDolg")->setText("37.37");
        QLineEdit* sign = w->field("EditSunTimeDeltaSign");
        QLineEdit* magnitude = w->field("MaskEditSunTimeDelta");
        QVERIFY(!sign->isEnabled() && !magnitude->isEnabled());
        QCOMPARE(fieldColor(magnitude), kInactiveCaptionColor);

        w->box("CheckBoxManualTime")->setChecked(true);
        QVERIFY(sign->isEnabled() && magnitude->isEnabled());
        QCOMPARE(fieldColor(sign), kDefaultColor);
        QCOMPARE(fieldColor(magnitude), kDefaultColor);
        // Selecting the old text makes the first keystroke replace it; the magnitude in particular
        // would otherwise be typed next to the computed time already in the field.
        sign->selectAll();
        QTest::keyClicks(sign, "+");
        magnitude->selectAll();
        QTest::keyClicks(magnitude, "00:10:00");
        // Manual mode: a longitude change no longer rewrites the fields.
        w->field("MaskEditDolg")->setText("30.00");
        QCOMPARE(magnitude->text(), QString("00:10:00"));

        QSignalSpy status(w->form.get(), &TOptionsForm::statusPanel0Changed);
        QSignalSpy recompute(w->form.get(), &TOptionsForm::recomputeRequested);
        // The slot is called directly, so the form need not be shown. It is what turns the typed
        // text into the pending correction: 00:10:00 with "+" becomes 600 seconds.
        w->form->ButtonOkClick();
        QCOMPARE(status.count(), 1);
        QCOMPARE(status.at(0).at(0).toString(), QString("Поправка: +00:10:00"));
        QCOMPARE(recompute.count(), 1);
        QVERIFY(w->form->pendingSettings().correction == (SignedSpan{1, 600}));
        QCOMPARE(w->form->solarTimeSettings().manualCorrection, true);

        // A magnitude that is not a time changes neither the correction nor the panel, but the
        // calendar is still recomputed.
        magnitude->setText("25:00:00");
        w->form->ButtonOkClick();
        QCOMPARE(status.count(), 1);
        QCOMPARE(recompute.count(), 2);
        QVERIFY(w->form->pendingSettings().correction == (SignedSpan{1, 600}));

        // Back to automatic: the correction is computed again and the fields are locked.
        w->box("CheckBoxManualTime")->setChecked(false);
        // The longitude changed to 30.00 while manual mode was on, and that change counts now: 120
        // minutes less 180 is -60, so the fields show "-" and 01:00:00, not the earlier 00:29:32.
        QCOMPARE(magnitude->text(), QString("01:00:00"));
        QCOMPARE(sign->text(), QString("-"));
        QVERIFY(!sign->isEnabled() && !magnitude->isEnabled());
        QCOMPARE(fieldColor(sign), kInactiveCaptionColor);
    }

    // A sign field holds one character at most. A sign replaces the one before it, while letters
    // and digits are dropped without disturbing it: "a1-b" leaves "-".
    void signFields_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("expected");
        QTest::newRow("letter into the correction sign") << "EditSunTimeDeltaSign" << "a" << "";
        QTest::newRow("minus then plus: the plus") << "EditSunTimeDeltaSign" << "-+" << "+";
        QTest::newRow("point is accepted") << "EditSunTimeDeltaSign" << "." << ".";
        QTest::newRow("letters and digits into the longitude sign") << "MaskEditDolgSign" << "a1-b" << "-";
        QTest::newRow("longitude sign: the last sign typed") << "MaskEditDolgSign" << "+-" << "-";
    }
    void signFields() {
        QFETCH(QString, field);
        QFETCH(QString, typed);
        QFETCH(QString, expected);
        auto w = startWindow();
        // The correction sign is locked in automatic mode and would not take the keystrokes. The
        // longitude sign can be edited in either mode, so its rows are not affected.
        w->box("CheckBoxManualTime")->setChecked(true);
        QLineEdit* edit = w->field(field.toLatin1().constData());
        edit->clear();
        QTest::keyClicks(edit, typed);
        QCOMPARE(edit->text(), expected);
        if (!expected.isEmpty()) {
            // The filter on typed characters must not swallow editing keys: Backspace has to empty
            // the field again.
            QTest::keyClick(edit, Qt::Key_Backspace);
            QCOMPARE(edit->text(), expected.chopped(1));
        }
    }

    void zoneRule_data() {
        QTest::addColumn<QString>("zone");
        QTest::addColumn<QDateTime>("clock");
        QTest::addColumn<QString>("zoneMinutes");
        QTest::newRow("Moscow, three hours ahead") << "Europe/Moscow" << clockAt(2024, 6, 15, 3 * 3600) << "-180";
        QTest::newRow("link name") << "W-SU" << clockAt(2024, 1, 15, 3 * 3600) << "-180";
        // The clock is at offset 0 here, yet the zone minutes are +300: the clock supplies only
        // the moment, and the zone's own rules for that moment supply the offset. The same zone in
        // July gives +240.
        QTest::newRow("New York in winter") << "America/New_York" << clockAt(2024, 1, 15, 0) << "+300";
        QTest::newRow("New York in summer") << "America/New_York" << clockAt(2024, 7, 15, 0) << "+240";
        QTest::newRow("Greenwich") << "Etc/UTC" << clockAt(2024, 7, 15, 0) << "+0";
        QTest::newRow("half-hour zone") << "Asia/Kolkata" << clockAt(2024, 7, 15, 0) << "-330";
        QTest::newRow("unknown name leaves the minutes") << "Mars/Olympus" << clockAt(2024, 7, 15, 0) << "-45";
        QTest::newRow("partly typed name leaves the minutes") << "Europe/Mosc" << clockAt(2024, 7, 15, 0) << "-45";
    }
    void zoneRule() {
        QFETCH(QString, zone);
        QFETCH(QDateTime, clock);
        QFETCH(QString, zoneMinutes);
        auto w = makeWindow(clock);
        // A value that none of the known zones in the rows produces, so a row that still shows -45
        // proves that the name was not applied.
        w->field("MaskEditTZ")->setText("-45");
        w->field("MaskEditDolg")->setText("30.00");
        w->get<QComboBox>("ComboBoxTZ")->setEditText(zone);
        QCOMPARE(w->field("MaskEditTZ")->text(), zoneMinutes);
        // The new minutes run the correction rule.
        QCOMPARE(w->form->pendingSettings().zoneOffsetMinutes, zoneMinutes.toDouble());
        // 30.00 degrees make 120 minutes of time. New York in winter gives 120 + 300 = 420
        // minutes; an unknown name keeps -45 and gives 75.
        const double expected = 120 + zoneMinutes.toDouble();
        QCOMPARE(w->form->pendingSettings().correction.sign * w->form->pendingSettings().correction.magnitudeSeconds, qRound(expected * 60));
        // The name is kept as typed, even when it is unknown, and a link name such as W-SU is not
        // replaced by the zone it points to.
        QCOMPARE(QString::fromStdString(w->form->solarTimeSettings().zoneName), zone);
    }

    // The list is filled when the window is shown, keeping the name in the field.
    void zoneListIsSortedAndKeepsTheText() {
        auto w = makeWindow();
        auto* combo = w->get<QComboBox>("ComboBoxTZ");
        QCOMPARE(combo->currentText(), QString());
        combo->setEditText("Asia/Tokyo");
        w->form->show();
        QCOMPARE(combo->currentText(), QString("Asia/Tokyo"));
        // One entry for each name in the database, link names included. The same count after
        // hiding and showing again proves that the list is not filled twice.
        QCOMPARE(combo->count(), int(tz_.names().size()));
        QVERIFY(combo->findText("Europe/Moscow") >= 0);
        QVERIFY(combo->findText("W-SU") >= 0);
        // Comparing neighbours is enough to prove the order of the whole list. Equal names are
        // allowed by <=, and letter case is ignored.
        for (int i = 1; i < combo->count(); ++i)
            QVERIFY(QString::compare(combo->itemText(i - 1), combo->itemText(i), Qt::CaseInsensitive) <= 0);
        w->form->hide();
        w->form->show();
        QCOMPARE(combo->currentText(), QString("Asia/Tokyo"));
        QCOMPARE(combo->count(), int(tz_.names().size()));
    }

    void typingCompletesTheZone() {
        auto w = makeWindow(clockAt(2024, 6, 15, 0));
        auto* combo = w->get<QComboBox>("ComboBoxTZ");
        w->form->show();
        w->form->activateWindow();
        // The line edit needs the keyboard focus for completion to work, and it gets the focus
        // only in an active window.
        QVERIFY(QTest::qWaitForWindowActive(w->form.get()));
        combo->lineEdit()->setFocus();
        QTest::keyClicks(combo->lineEdit(), "Europe/Mosc");
        // Typing completes the name in the field itself, so the zone minutes follow without Enter.
        // The same partial text put in by setEditText, as in zoneRule, is not completed and leaves
        // the minutes alone.
        QCOMPARE(combo->currentText(), QString("Europe/Moscow"));
        QCOMPARE(w->field("MaskEditTZ")->text(), QString("-180"));
        // Typed in other letters, the name is completed and takes the list's spelling when done.
        combo->lineEdit()->clear();
        QTest::keyClicks(combo->lineEdit(), "asia/tok");
        // Still the minutes of Moscow: neither the emptied field nor the beginning in small
        // letters has been taken as a zone. Return takes Asia/Tokyo, nine hours ahead, hence -540.
        QCOMPARE(w->field("MaskEditTZ")->text(), QString("-180"));
        QTest::keyClick(combo->lineEdit(), Qt::Key_Return);
        QCOMPARE(combo->currentText(), QString("Asia/Tokyo"));
        QCOMPARE(w->field("MaskEditTZ")->text(), QString("-540"));
    }

    // «Место»: the typed beginning offers cities; choosing one sets the zone (and so the zone
    // minutes) and the longitude together, and says what it set. A name of several places or of
    // none sets nothing.
    void placeSetsZoneAndLongitude() {
        auto w = makeWindow(clockAt(2024, 6, 15, 0));
        w->form->show();
        w->form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w->form.get()));
        QLineEdit* place = w->field("EditPlace");
        place->setFocus();
        typeText(place, QStringLiteral("Новос"));
        // The completer's filtered model is read rather than the full list of places, so row 0 is
        // the first suggestion that the user sees.
        QAbstractItemModel* offered = place->completer()->completionModel();
        QVERIFY(offered->rowCount() > 0);
        QCOMPARE(offered->index(0, 0).data().toString(), QString("Новосибирск, Россия"));
        // The keys go to the popup, which takes the keyboard while it is open: Down moves to the
        // first suggestion and Return chooses it.
        QTest::keyClick(place->completer()->popup(), Qt::Key_Down);
        QTest::keyClick(place->completer()->popup(), Qt::Key_Return);
        QCOMPARE(place->text(), QString("Новосибирск, Россия"));
        QCOMPARE(w->get<QComboBox>("ComboBoxTZ")->currentText(), QString("Asia/Novosibirsk"));
        QCOMPARE(w->field("MaskEditTZ")->text(), QString("-420"));
        QCOMPARE(w->field("MaskEditDolgSign")->text(), QString("+"));
        // Degrees and minutes of arc, as in the other longitudes here: 82°56' and not 82.56
        // degrees.
        QCOMPARE(w->field("MaskEditDolg")->text(), QString("82.56"));
        QCOMPARE(w->get<QLabel>("LabelPlaceApplied")->text(), QString("Установлено: пояс Asia/Novosibirsk, долгота +82.56"));
        QCOMPARE(w->form->pendingSettings().placeName, std::string("Новосибирск, Россия"));

        // A whole name typed in Latin, then Enter; west longitudes take the sign "-".
        place->clear();
        QTest::keyClicks(place, "new york");
        // With the popup closed, Return reaches the field itself, which then has to find the place
        // from the typed text alone. The result is the listed Russian name, although the text was
        // Latin and in small letters.
        place->completer()->popup()->hide();
        QTest::keyClick(place, Qt::Key_Return);
        QCOMPARE(place->text(), QString("Нью-Йорк, США"));
        QCOMPARE(w->get<QComboBox>("ComboBoxTZ")->currentText(), QString("America/New_York"));
        QCOMPARE(w->field("MaskEditDolgSign")->text(), QString("-"));
        QCOMPARE(w->field("MaskEditDolg")->text(), QString("74.00"));

        // The first name fits several places and the second fits none. Both must leave the zone
        // and longitude of New York as they were, and the label must not claim that something was
        // set.
        for (const char* name : {"Springfield", "Qqxyzzy"}) {
            place->clear();
            QTest::keyClicks(place, name);
            place->completer()->popup()->hide();
            QTest::keyClick(place, Qt::Key_Return);
            QCOMPARE(w->get<QComboBox>("ComboBoxTZ")->currentText(), QString("America/New_York"));
            QCOMPARE(w->field("MaskEditDolg")->text(), QString("74.00"));
            QVERIFY(!w->get<QLabel>("LabelPlaceApplied")->text().startsWith("Установлено"));
        }
        place->completer()->popup()->hide();
    }

    // The minutes are the clock's UTC offset with the sign turned round: 5 h 45 min east becomes
    // -345. Unlike a chosen zone, the button writes no plus sign: "300" and "0" here, "+300" and
    // "+0" in zoneRule.
    void buttonLocal_data() {
        QTest::addColumn<int>("offsetSeconds");
        QTest::addColumn<QString>("zoneMinutes");
        QTest::newRow("three hours east") << 3 * 3600 << "-180";
        QTest::newRow("Greenwich") << 0 << "0";
        QTest::newRow("five hours west") << -5 * 3600 << "300";
        QTest::newRow("Nepal") << (5 * 60 + 45) * 60 << "-345";
    }
    void buttonLocal() {
        QFETCH(int, offsetSeconds);
        QFETCH(QString, zoneMinutes);
        auto w = makeWindow(clockAt(2024, 6, 15, offsetSeconds));
        auto* combo = w->get<QComboBox>("ComboBoxTZ");
        // Starting from a named zone with other minutes shows that the button does two things: it
        // empties the zone name and replaces the minutes. Clearing the name must not bring the old
        // +240 back.
        combo->setEditText("America/New_York");
        QCOMPARE(w->field("MaskEditTZ")->text(), QString("+240"));
        w->get<QPushButton>("ButtonLocal")->click();
        QCOMPARE(combo->currentText(), QString());
        QCOMPARE(w->field("MaskEditTZ")->text(), zoneMinutes);
        QCOMPARE(w->form->pendingSettings().zoneOffsetMinutes, zoneMinutes.toDouble());
        QVERIFY(w->form->solarTimeSettings().zoneName.empty());
    }

    void enablingRules_data() {
        QTest::addColumn<QString>("master");
        QTest::addColumn<QString>("follower");
        QTest::newRow("flying stars and their direction") << "FlyStarsCheckBox" << "CheckBoxUseDun";
        QTest::newRow("outer stems and Tarven's style") << "OuterSteamsCheckBox" << "OuterSteamsCheckBoxTarvStyle";
    }
    // The master box decides only whether the follower can be changed, not whether it is ticked.
    // Both states go through the file, so the follower's tick must survive a restart even while it
    // is disabled.
    void enablingRules() {
        QFETCH(QString, master);
        QFETCH(QString, follower);
        auto w = startWindow();
        QCheckBox* m = w->box(master.toLatin1().constData());
        QCheckBox* f = w->box(follower.toLatin1().constData());
        // Checks the starting state, because the steps below prove something only if both boxes
        // begin clear and the follower begins disabled.
        QVERIFY(!m->isChecked() && !f->isChecked() && !f->isEnabled());
        m->setChecked(true);
        QVERIFY(f->isEnabled());
        f->setChecked(true);
        m->setChecked(false);
        QVERIFY(!f->isEnabled());
        QVERIFY(f->isChecked()); // the tick stays

        // Restarting restores both: the master clear, the follower ticked and disabled.
        saveWindow(*w);
        auto again = startWindow();
        QVERIFY(!again->box(master.toLatin1().constData())->isChecked());
        QCheckBox* restored = again->box(follower.toLatin1().constData());
        QVERIFY(restored->isChecked());
        QVERIFY(!restored->isEnabled());
        // ... and ticked, with the follower enabled again.
        again->box(master.toLatin1().constData())->setChecked(true);
        saveWindow(*again);
        auto third = startWindow();
        QVERIFY(third->box(follower.toLatin1().constData())->isEnabled());
    }

    // The first half ties the form's initial boxes to the defaults of RingOptions, which are
    // declared elsewhere, so changing one without the other fails here. The second half shows that
    // ringOptions reads the boxes directly, without the window being closed first.
    void ringOptionsFollowTheBoxes() {
        auto w = startWindow();
        const RingOptions defaults = w->form->ringOptions();
        const RingOptions expected{};
        QCOMPARE(defaults.earthStems, expected.earthStems);
        QCOMPARE(defaults.earthDeities, expected.earthDeities);
        QCOMPARE(defaults.highlight, expected.highlight);
        QCOMPARE(defaults.flyStars, expected.flyStars);
        w->box("DiShenCheckBox")->setChecked(true);
        w->box("MarkMenAndStarCheckBox")->setChecked(false);
        w->box("DeSiShuCheckBox")->setChecked(true);
        const RingOptions changed = w->form->ringOptions();
        QVERIFY(changed.earthDeities && !changed.highlight && changed.gates);
    }

    void askCloseIsNotRestored() {
        auto w = startWindow();
        w->box("AskCloseCheckBox")->setChecked(true);
        QVERIFY(w->form->askOnClose());
        saveWindow(*w);
        QSettings file(configFilePath(), QSettings::IniFormat);
        // Looked up in the file itself, because the check on a new window alone would also pass if
        // the value were written and then ignored on reading.
        QVERIFY(!file.contains("circle/AskCloseCheckBox_Checked"));
        auto again = startWindow();
        QVERIFY(!again->form->askOnClose());
    }

    void onlyStartAnimationInTheFile() {
        // Taken before the file is written, so it holds the values of a start without any
        // configuration. The temporary window lives until the end of this statement, long enough
        // for the snapshot.
        const auto defaults = persistedValues(*startWindow()->form);
        writeConfigText("[circle]\nStartAnimationCheckBox_Checked=0\n");
        auto w = startWindow();
        QVERIFY(!w->form->showSplashAtStart());
        auto values = persistedValues(*w->form);
        QCOMPARE(values["circle/StartAnimationCheckBox_Checked"], QString("0"));
        // With the one expected difference put back, a single comparison proves that every other
        // value is still at its default.
        values["circle/StartAnimationCheckBox_Checked"] = defaults.at("circle/StartAnimationCheckBox_Checked");
        QVERIFY(values == defaults);
    }

    // Gives the controls new values, saves them, restores them into a second window and compares
    // the two snapshots. A value left at its default would prove nothing: StartAnimationCheckBox,
    // for one, starts ticked and is therefore cleared here.
    void everyPersistedValueSurvivesARestart() {
        auto w = startWindow();
        for (const char* name : {"DiPyanSteamsCheckBox", "TyanPyanSteamsCheckBox", "StarsCheckBox", "TyanShenCheckBox",
                                 "BaMenCheckBox", "StartAnimationCheckBox", "DataCheckCheckBox",
                                 "MarkMenAndStarCheckBox"})
            w->box(name)->setChecked(false);
        for (const char* name : {"DiShenCheckBox", "OuterSteamsCheckBox", "OuterSteamsCheckBoxTarvStyle",
                                 "OuterSteamsAndBranchesCheckBox", "DeSiShuCheckBox", "FlyStarsCheckBox",
                                 "CheckBoxUseDun", "DateNavigatorCheckBox", "CheckBoxHouerInDayInterp",
                                 "CheckBoxExactTerms", "CheckBoxTrueSolarTime", "CheckBoxBuildAtOnce"})
            w->box(name)->setChecked(true);
        // Set through the property system, so the test needs the object's name and not its class.
        w->form->findChild<QObject*>("RadioGroupDayOption")->setProperty("itemIndex", 3);
        // Must come before the zone minutes: choosing the zone writes its own minutes into that
        // field, and the -200 set next has to replace them.
        w->get<QComboBox>("ComboBoxTZ")->setEditText("Europe/Moscow");
        w->field("MaskEditTZ")->setText("-200"); // the restored zone name must not overwrite it
        w->field("MaskEditDolgSign")->setText("-");
        w->field("MaskEditDolg")->setText("12.34");
        // Must come before the two correction fields, as switching the mode off and on recomputes
        // or unlocks them, and after the longitude, whose changes then no longer matter to the
        // typed value.
        w->box("CheckBoxManualTime")->setChecked(true);
        w->field("EditSunTimeDeltaSign")->setText("-");
        w->field("MaskEditSunTimeDelta")->setText("00:10:00");
        // The place's name is kept; restoring it sets neither the zone nor the longitude.
        w->field("EditPlace")->setText("Новосибирск, Россия");
        const auto before = persistedValues(*w->form);
        saveWindow(*w);

        // Not startWindow: the spies below have to be attached before readSettings so that they
        // see what the restore sends out.
        auto again = makeWindow();
        QSignalSpy status(again->form.get(), &TOptionsForm::statusPanel0Changed);
        QSignalSpy navigator(again->form.get(), &TOptionsForm::dateNavigatorVisibilityChanged);
        QSignalSpy recompute(again->form.get(), &TOptionsForm::recomputeRequested);
        auto settings = openConfig();
        again->form->readSettings(*settings);
        QVERIFY(persistedValues(*again->form) == before);
        // The manual entry survives the restart and is applied once restored.
        QCOMPARE(status.last().at(0).toString(), QString("Поправка: -00:10:00"));
        // The session settings are checked here, not the pending ones, because the restored values
        // must already be in force although nobody has closed the window: -10 minutes is {-1,
        // 600}.
        QVERIFY(again->form->sessionSettings().correction == (SignedSpan{-1, 600}));
        QCOMPARE(again->form->sessionSettings().zoneOffsetMinutes, -200.0);
        QCOMPARE(navigator.last().at(0).toBool(), true);
        // However many fields the restore fills, the calendar is asked to recompute once.
        QCOMPARE(recompute.count(), 1);
        QVERIFY(again->form->isHidden());
        QCOMPARE(again->form->dayChartDoorsFamily(), 3);
        QVERIFY(again->form->hourChartsInDayInterpretation());
        QVERIFY(!again->form->warnDateOutOfRange());
        QVERIFY(again->form->termClock() == zorkan::TermClock::DynamicalTime);
        QVERIFY(again->form->solarTimeSettings().trueSolarTime);
    }

    void automaticCorrectionIsRestoredAtStart() {
        // The file's correction text is stale; the restored longitude and zone minutes decide.
        writeConfigText("[circle]\nMaskEditDolg_Text=37.37\nMaskEditTZ_Text=-180\n"
                        "MaskEditSunTimeDelta_Text=00:29:32\nEditSunTimeDeltaSign_Text=-\n");
        auto w = makeWindow();
        QSignalSpy status(w->form.get(), &TOptionsForm::statusPanel0Changed);
        auto settings = openConfig();
        w->form->readSettings(*settings);
        QCOMPARE(status.count(), 2); // the creation text, then the applied correction
        QCOMPARE(status.at(0).at(0).toString(), QString("Поправка: +00:00:00"));
        QCOMPARE(status.at(1).at(0).toString(), QString("Поправка: -00:29:32"));
        QVERIFY(w->form->pendingSettings().correction == (SignedSpan{-1, 29 * 60 + 32}));
    }

    // Each row names one line that must stand in the file exactly as written. The other tests read
    // the file back through the program, so they would not notice a change of key names or
    // notation that writer and reader share.
    void fileFormat_data() {
        QTest::addColumn<QString>("line");
        QTest::newRow("check box") << "BaMenCheckBox_Checked=1";
        QTest::newRow("enabled state") << "MaskEditSunTimeDelta_Enabled=0";
        QTest::newRow("inactive colour") << "EditSunTimeDeltaSign_Color=-2147483645";
        QTest::newRow("text") << "MaskEditSunTimeDelta_Text=00:29:32";
        QTest::newRow("index") << "RadioGroupDayOption_ItemIndex=0";
        QTest::newRow("placement") << "OptionsForm_Position=poMainFormCenter";
        QTest::newRow("zone name") << "ComboBoxTZ_Text=Europe/Moscow";
    }
    void fileFormat() {
        QFETCH(QString, line);
        auto w = startWindow();
        // These two entries produce the 00:29:32 expected by the "text" row: Moscow gives -180
        // minutes and 37°37' gives 150.4667.
        w->get<QComboBox>("ComboBoxTZ")->setEditText("Europe/Moscow");
        w->field("MaskEditDolg")->setText("37.37");
        saveWindow(*w);
        QFile file(configFilePath());
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The raw lines are compared without QSettings, which would undo any escaping; the zone
        // name, for example, must appear with its plain slash.
        const QStringList lines = QString::fromUtf8(file.readAll()).split('\n');
        QVERIFY(lines.contains("[circle]"));
        QVERIFY2(lines.contains(line), qPrintable(lines.join('\n')));
    }

    // Zone minutes beyond a day either way: not restored from the file, and marked instead of
    // applied when typed.
    void zoneMinutesBeyondADay() {
        writeConfigText("[circle]\nMaskEditTZ_Text=100000\nMaskEditDolg_Text=37.37\n");
        auto w = startWindow();
        // The value from the file is dropped, not cut down to the limit, and the empty field then
        // counts as 0. The correction is thus the longitude alone, and there is no mark, as an
        // empty field is no problem.
        QCOMPARE(w->field("MaskEditTZ")->text(), QString());
        QCOMPARE(w->field("MaskEditSunTimeDelta")->text(), QString("02:30:27")); // 150.4666... minutes, truncated
        QVERIFY(w->field("MaskEditTZ")->toolTip().isEmpty());

        w->field("MaskEditTZ")->setText("-180");
        const SignedSpan applied = w->form->pendingSettings().correction;
        // Just past the limit, well past it on the other side, and a number far too large for an
        // integer. In each case the last good -180 stays in force while the rejected text remains
        // in the field.
        for (const char* text : {"1441", "-2000", "1e25"}) {
            w->field("MaskEditTZ")->setText(text);
            QVERIFY2(!w->field("MaskEditTZ")->toolTip().isEmpty(), text);
            QCOMPARE(w->form->pendingSettings().zoneOffsetMinutes, -180.0);
            QVERIFY(w->form->pendingSettings().correction == applied);
            QCOMPARE(w->field("MaskEditSunTimeDelta")->text(), QString("00:29:32"));
            QCOMPARE(w->form->solarTimeSettings().zoneMinutesText, std::string("-180")); // what a recomputation reads
        }
        // The limit itself is allowed: 1440 minutes are exactly one day.
        w->field("MaskEditTZ")->setText("-1440");
        QVERIFY(w->field("MaskEditTZ")->toolTip().isEmpty());
        QCOMPARE(w->form->pendingSettings().zoneOffsetMinutes, -1440.0);
    }

    // A damaged file starts with the defaults and is replaced at exit by a clean file, without a
    // failure message.
    void damagedFileIsReplacedAtExit() {
        QByteArray junk;
        // Because 73 is odd, the sequence runs through all 256 byte values before repeating, so
        // 512 bytes contain each value twice, zero bytes and line breaks included. It is the same
        // on every run.
        for (int i = 0; i < 512; ++i) junk.append(char((i * 73 + 41) % 256));
        writeConfigText(junk);
        auto w = startWindow();
        QVERIFY(w->box("StartAnimationCheckBox")->isChecked());
        // A value other than the default, so the last check of this test can tell a file that was
        // really rewritten and read from one that was ignored.
        w->box("StartAnimationCheckBox")->setChecked(false);
        saveWindow(*w);
        QFile file(configFilePath());
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray text = file.readAll();
        QVERIFY2(!isDamagedConfigText(text), text.constData());
        // The section header must be the very first thing in the file, which shows that nothing of
        // the old bytes was kept in front of it.
        QVERIFY(text.startsWith("[circle]\n"));
        QVERIFY(text.contains("\nStartAnimationCheckBox_Checked=0\n"));
        QVERIFY(!startWindow()->box("StartAnimationCheckBox")->isChecked());
    }

    void damagedFileKeepsDefaults_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("asFolder");
        QTest::newRow("missing file") << QByteArray() << false;
        QTest::newRow("binary garbage") << QByteArray("\x01\x02\xff\xfe[[[\n=\nBaMenCheckBox_Checked=0\n", 28) << false;
        QTest::newRow("broken section header") << QByteArray("[circle\nBaMenCheckBox_Checked=0\n") << false;
        // The section and the keys are right but the values are not: a word for a check box, an
        // index out of range, a colour by name. Each one must be passed over and leave its control
        // at the default.
        QTest::newRow("values of the wrong kind")
            << QByteArray("[circle]\nBaMenCheckBox_Checked=yes\nRadioGroupDayOption_ItemIndex=9\n"
                          "EditSunTimeDeltaSign_Color=red\nMaskEditSunTimeDelta_Enabled=2\nOptionsForm_Position=middle\n")
            << false;
        QTest::newRow("a folder in place of the file") << QByteArray() << true;
    }
    void damagedFileKeepsDefaults() {
        QFETCH(QByteArray, content);
        QFETCH(bool, asFolder);
        // Taken while no configuration file exists yet, so it is the reference for what every
        // damaged file must lead to.
        const auto defaults = persistedValues(*startWindow()->form);
        // Creates a folder at the very path of the configuration file, so opening it as a file
        // cannot work. The row with a missing file has empty content and creates nothing.
        if (asFolder) QVERIFY(QDir().mkpath(configFilePath()));
        else if (!content.isEmpty()) writeConfigText(content);
        auto w = makeWindow();
        QSignalSpy recompute(w->form.get(), &TOptionsForm::recomputeRequested);
        auto settings = openConfig();
        w->form->readSettings(*settings);
        QVERIFY(persistedValues(*w->form) == defaults);
        // The start-up computation must be requested even when nothing could be restored, and
        // still only once.
        QCOMPARE(recompute.count(), 1);
        if (asFolder) QVERIFY(QDir(configFilePath()).removeRecursively());
    }
};

// Supplies main() with a QApplication, which the widgets need, and runs the test slots. The moc
// file is included below because a class with Q_OBJECT is declared in this source file and not in
// a header.
QTEST_MAIN(OptionsTest)
#include "options_test.moc"
