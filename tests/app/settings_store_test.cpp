// "calc.conf" as a file: keys and value formats, restoring the main window's section, and writing
// the file at exit (damaged, foreign and unwritable files).
#include <QComboBox>
#include <QSettings>
#include <QFile>
#include <QLineEdit>
#include <QSignalSpy>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

#include "app/MainUnit.h"
#include "app/SettingsStore.h"
#include "calendar/tzdb.h"

using namespace zorkan;

namespace {

// The texts of the main window's choosers in a shorter list, as the file names the items.
const ChooserTexts kTexts{{"拆补法", "太乙法", "月家法"}, {"Судьба по году", "甲子 戊", "乙丑"}};

// The value the main window's section holds, after reading the file.
LoadedSettings readMainSection(const ChooserTexts& texts = kTexts) {
    auto file = openConfig();
    return readSettings(*file, texts);
}

std::optional<QString> writeMainSectionOf(const Settings& value) {
    return writeConfiguration([&](IniText& file) { writeMainSection(value, kTexts, file); });
}

QString fileText() {
    QFile file(configFilePath());
    if (!file.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(file.readAll());
}

void writeFileText(const QByteArray& text) {
    QDir().mkpath(QFileInfo(configFilePath()).absolutePath());
    QFile file(configFilePath());
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text);
}

} // namespace

class SettingsStoreTest : public QObject {
    Q_OBJECT
    QTemporaryDir home_;

private slots:
    // Every test and data row gets a home of its own: QSettings keeps the files it has parsed in a
    // process-wide cache keyed by path, so rows that rewrote one path could read the previous row.
    void init() {
        static int row = 0;
        const QString home = home_.path() + QString("/row%1").arg(++row);
        QVERIFY(QDir().mkpath(home));
        qputenv("HOME", home.toUtf8());
    }

    void initTestCase() {
        QVERIFY(home_.isValid());
        qputenv("HOME", home_.path().toUtf8());
        QStandardPaths::setTestModeEnabled(true);
        QCoreApplication::setApplicationName("Zorkan");
        QVERIFY(configFilePath().startsWith(home_.path()));
        QVERIFY(configFilePath().endsWith("/calc.conf"));
    }

    void propertiesGroupedByComponent() {
        // The settings window's list: 31 properties, the exact-terms, true-solar-time and
        // build-at-once options, the zone name restored last but the place.
        const auto& circle = circleEntries();
        QCOMPARE(int(circle.size()), 35);
        QCOMPARE(QString(circle.back().name), QString("EditPlace_Text"));
        QCOMPARE(QString(circle[9].name), QString("EditSunTimeDeltaSign_Color"));
        QCOMPARE(QString(circle[11].name), QString("EditSunTimeDeltaSign_Text"));
        QCOMPARE(QString(circle[33].name), QString("ComboBoxTZ_Text"));
        QStringList main;
        for (const SettingEntry& e : mainEntries()) main << e.name;
        QCOMPARE(main, QStringList({"MainForm_Position", "YueMinComboBox_Text", "ZoomRxSpinEdit_Value", "TypeComboBox_Text"}));
    }

    void mainSectionRoundTrip() {
        Settings saved;
        saved.familyItem = 2;
        saved.destinyItem = 1;
        saved.controls.zoomPercent = 120;
        const auto error = writeMainSectionOf(saved);
        QVERIFY(!error);
        const QStringList lines = fileText().split('\n');
        for (const char* line : {"[Main]", "MainForm_Position=poDesktopCenter", "ZoomRxSpinEdit_Value=120",
                                 "TypeComboBox_Text=月家法", "YueMinComboBox_Text=甲子 戊"})
            QVERIFY2(lines.contains(QString::fromUtf8(line)), line);

        Settings base;
        base.controls.mainPosition = "poDesigned";
        auto file = openConfig();
        const LoadedSettings restored = readSettings(*file, kTexts, base);
        QCOMPARE(restored.value.familyItem, 2);
        QCOMPARE(restored.value.destinyItem, 1);
        QCOMPARE(restored.value.controls.zoomPercent, 120.0);
        QCOMPARE(QString::fromStdString(restored.value.controls.mainPosition), QString("poDesktopCenter"));

        // In the main window the two texts select their items silently; a changed zoom runs the
        // zoom rule.
        Settings real;
        real.familyItem = 2;
        real.destinyItem = 1;
        real.controls.zoomPercent = 120;
        QVERIFY(!writeConfiguration([&](IniText& f) { writeMainSection(real, mainChooserTexts(), f); }));
        const TzDatabase tz;
        TMainForm window(tz);
        window.setProperty(kPositionProperty, "poDesigned");
        QSignalSpy typeChanged(window.familyChooser(), &QComboBox::currentIndexChanged);
        QSignalSpy destinyChanged(window.destinyChooser(), &QComboBox::currentTextChanged);
        QSignalSpy zoomChanged(window.zoomField(), &QSpinBox::valueChanged);
        auto again = openConfig();
        window.restoreSettings(readSettings(*again, mainChooserTexts()));
        QCOMPARE(window.familyChooser()->currentIndex(), 2);
        QCOMPARE(window.destinyChooser()->currentIndex(), 1);
        QCOMPARE(window.zoomField()->value(), 120);
        QCOMPARE(window.property(kPositionProperty).toString(), QString("poDesktopCenter"));
        QCOMPARE(typeChanged.count(), 0);
        QCOMPARE(destinyChanged.count(), 0);
        QCOMPARE(zoomChanged.count(), 1);
    }

    void restoreIgnoresWhatDoesNotFit_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("zoom");
        QTest::newRow("unknown family text") << QByteArray("[Main]\nTypeComboBox_Text=nothing\n") << 0 << 100;
        QTest::newRow("zoom with a comma") << QByteArray("[Main]\nZoomRxSpinEdit_Value=\"1,5\"\n") << 0 << 100;
        QTest::newRow("zoom with a point") << QByteArray("[Main]\nZoomRxSpinEdit_Value=150.0\n") << 0 << 150;
        QTest::newRow("zoom of 0") << QByteArray("[Main]\nZoomRxSpinEdit_Value=0\n") << 0 << 100;
        QTest::newRow("negative zoom") << QByteArray("[Main]\nZoomRxSpinEdit_Value=-40\n") << 0 << 100;
        QTest::newRow("another section only") << QByteArray("[circle]\nZoomRxSpinEdit_Value=150\n") << 0 << 100;
        QTest::newRow("damaged file") << QByteArray("[Main\nZoomRxSpinEdit_Value=150\n") << 0 << 100;
        QTest::newRow("section names are case sensitive") << QByteArray("[main]\nTypeComboBox_Text=太乙法\n") << 0 << 100;
        QTest::newRow("family by its text") << QByteArray("[Main]\nTypeComboBox_Text=太乙法\n") << 1 << 100;
    }
    void restoreIgnoresWhatDoesNotFit() {
        QFETCH(QByteArray, content);
        QFETCH(int, type);
        QFETCH(int, zoom);
        writeFileText(content);
        const LoadedSettings loaded = readMainSection();
        QCOMPARE(loaded.value.familyItem, type);
        // The zoom field takes 1 % and more: a smaller stored zoom leaves the design value.
        const long stored = std::lround(loaded.value.controls.zoomPercent);
        QCOMPARE(loaded.has(SettingKey::Zoom) && stored >= 1 ? int(stored) : 100, zoom);
    }

    void writeKeepsOtherSections() {
        writeFileText("[Main]\nZoomRxSpinEdit_Value=80\n[Interpretation]\nFont=SimHei\n");
        QVERIFY(!writeConfiguration([&](IniText& file) { file.set(kCircleSection, "MaskEditDolg_Text", "37.37"); }));
        QSettings settings(configFilePath(), QSettings::IniFormat);
        QCOMPARE(settings.value("Main/ZoomRxSpinEdit_Value").toString(), QString("80"));
        QCOMPARE(settings.value("Interpretation/Font").toString(), QString("SimHei"));
        QCOMPARE(settings.value("circle/MaskEditDolg_Text").toString(), QString("37.37"));
    }

    void writeReplacesADamagedFile() {
        writeFileText("[circle\n\x01garbage=\n");
        QVERIFY(!writeMainSectionOf(Settings{}));
        QSettings settings(configFilePath(), QSettings::IniFormat);
        QCOMPARE(settings.status(), QSettings::NoError);
        QCOMPARE(settings.allKeys().size(), 4);
        QVERIFY(!fileText().contains("garbage"));
    }

    // A file too large to be settings, or a fifo that would block the start for ever: moved aside,
    // said, and the defaults used; nothing of it is parsed.
    void unusableFileIsSetAside_data() {
        QTest::addColumn<bool>("fifo");
        QTest::newRow("over 1 MiB") << false;
        QTest::newRow("fifo") << true;
    }
    void unusableFileIsSetAside() {
        QFETCH(bool, fifo);
        QByteArray big = "[Main]\n";
        while (big.size() <= kMaxConfigBytes) big += "ZoomRxSpinEdit_Value=140\n";
        if (fifo) {
            QDir().mkpath(QFileInfo(configFilePath()).absolutePath());
            QCOMPARE(mkfifo(QFile::encodeName(configFilePath()).constData(), 0644), 0);
        } else {
            writeFileText(big);
        }
        std::optional<QString> notice;
        const auto settings = openConfig(&notice);
        QVERIFY(notice.has_value());
        QVERIFY2(notice->contains(configFilePath() + ".damaged"), qPrintable(*notice));
        QVERIFY(settings->text().empty());
        QVERIFY(!readSettings(*settings, kTexts).has(SettingKey::Zoom));
        Settings w;
        w.controls.zoomPercent = 90;
        const QFileInfo copy(configFilePath() + ".damaged");
        QVERIFY(copy.exists() || copy.isSymLink());
        if (!fifo) QCOMPARE(copy.size(), big.size()); // the user's file is kept whole
        // At exit a clean file takes its place.
        QVERIFY(!writeMainSectionOf(w));
        QVERIFY(QFileInfo(configFilePath()).isFile());
        QVERIFY(fileText().contains("ZoomRxSpinEdit_Value=90"));
        // A usable file is left alone and nothing is said.
        QVERIFY(!setAsideUnusableConfig());
    }

    void damagedTexts_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("damaged");
        QTest::newRow("empty") << QByteArray() << false;
        QTest::newRow("sections, keys, comments, blank lines")
            << QByteArray("\xEF\xBB\xBF; note\r\n[Main]\r\nA=1\n\n[circle]\nB=\n# x\n") << false;
        QTest::newRow("NUL byte") << QByteArray("[Main]\nA=1\0\n", 13) << true;
        QTest::newRow("not UTF-8") << QByteArray("[Main]\nA=\xff\xfe\n") << true;
        QTest::newRow("control character") << QByteArray("[Main]\nA=\x01\n") << true;
        QTest::newRow("broken section") << QByteArray("[Main\nA=1\n") << true;
        QTest::newRow("line without =") << QByteArray("[Main]\nA\n") << true;
    }
    void damagedTexts() {
        QFETCH(QByteArray, text);
        QFETCH(bool, damaged);
        QCOMPARE(isDamagedConfigText(text), damaged);
    }

    void unwritableFolderGivesOneMessage() {
        // The configuration folder cannot be created: a plain file stands in its place.
        const QString folder = QFileInfo(configFilePath()).absolutePath();
        QDir().mkpath(QFileInfo(folder).absolutePath());
        {
            QFile blocker(folder);
            QVERIFY(blocker.open(QIODevice::WriteOnly));
        }
        int sectionsWritten = 0;
        const auto error = writeConfiguration([&](IniText& file) {
            writeMainSection(Settings{}, kTexts, file);
            ++sectionsWritten;
            writeCircleSection(Settings{}, file);
            ++sectionsWritten;
        });
        QCOMPARE(sectionsWritten, 2);
        QVERIFY(error.has_value());
        QVERIFY(error->contains("calc.conf"));
        QVERIFY2(error->contains("не является папкой"), qPrintable(*error)); // the reason
        QVERIFY(QFileInfo(folder).isFile()); // nothing else was touched
    }
};

QTEST_MAIN(SettingsStoreTest)
#include "settings_store_test.moc"
