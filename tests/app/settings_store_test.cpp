// The generic persistence of "calc.conf": keys and value formats, restoring a window's section as
// the main window uses it, and writing the file at exit (damaged, foreign and unwritable files).
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QSignalSpy>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

#include "app/SettingsStore.h"

using namespace zorkan;

namespace {

// A stand-in for the main window's persisted controls, named as the main window names them.
struct MainWindowLike {
    QWidget window;
    QComboBox* type = new QComboBox(&window);
    QComboBox* destiny = new QComboBox(&window);
    QSpinBox* zoom = new QSpinBox(&window);

    MainWindowLike() {
        window.setObjectName("MainForm");
        window.setProperty(kPositionProperty, "poDesktopCenter");
        type->setObjectName("TypeComboBox");
        type->addItems({"拆补法", "太乙法", "月家法"});
        destiny->setObjectName("YueMinComboBox");
        destiny->setEditable(true);
        destiny->addItems({"Судьба по году", "甲子 戊", "乙丑"});
        zoom->setObjectName("ZoomRxSpinEdit");
        zoom->setRange(1, 1000);
        zoom->setValue(100);
    }
};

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
        const auto list = persistedProperties("A.Checked;B.Text;Position;A.Enabled;B.Color");
        QStringList keys;
        for (const auto& p : list) keys << p.component + "." + p.property;
        QCOMPARE(keys, QStringList({"A.Checked", "A.Enabled", "B.Text", "B.Color", ".Position"}));
        // The settings window's list: 31 properties, the exact-terms, true-solar-time and
        // build-at-once options, the zone name restored last.
        const auto circle = persistedProperties(kCirclePersisted);
        QCOMPARE(int(circle.size()), 35);
        QCOMPARE(circle.back().component, QString("EditPlace"));
        QCOMPARE(circle[9].component + "." + circle[9].property, QString("EditSunTimeDeltaSign.Color"));
        QCOMPARE(circle[11].component + "." + circle[11].property, QString("EditSunTimeDeltaSign.Text"));
    }

    void mainSectionRoundTrip() {
        MainWindowLike saved;
        saved.type->setCurrentIndex(2);
        saved.destiny->setEditText("甲子 戊");
        saved.zoom->setValue(120);
        const auto error = writeConfiguration(
            [&](QSettings& s) { saveSection(s, &saved.window, kMainSection, kMainPersisted); });
        QVERIFY(!error);
        const QStringList lines = fileText().split('\n');
        for (const char* line : {"[Main]", "MainForm_Position=poDesktopCenter", "ZoomRxSpinEdit_Value=120",
                                 "TypeComboBox_Text=月家法", "YueMinComboBox_Text=甲子 戊"})
            QVERIFY2(lines.contains(QString::fromUtf8(line)), line);

        MainWindowLike restored;
        restored.window.setProperty(kPositionProperty, "poDesigned");
        QSignalSpy typeChanged(restored.type, &QComboBox::currentIndexChanged);
        QSignalSpy destinyChanged(restored.destiny, &QComboBox::currentTextChanged);
        QSignalSpy zoomChanged(restored.zoom, &QSpinBox::valueChanged);
        auto settings = openConfig();
        restoreSection(*settings, &restored.window, kMainSection, kMainPersisted);
        QCOMPARE(restored.type->currentIndex(), 2);
        QCOMPARE(restored.destiny->currentIndex(), 1);
        QCOMPARE(restored.destiny->currentText(), QString("甲子 戊"));
        QCOMPARE(restored.zoom->value(), 120);
        QCOMPARE(restored.window.property(kPositionProperty).toString(), QString("poDesktopCenter"));
        // The two texts select their items silently; a changed zoom runs the zoom rule.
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
        MainWindowLike w;
        auto settings = openConfig();
        restoreSection(*settings, &w.window, kMainSection, kMainPersisted);
        QCOMPARE(w.type->currentIndex(), type);
        QCOMPARE(w.zoom->value(), zoom);
    }

    void writeKeepsOtherSections() {
        writeFileText("[Main]\nZoomRxSpinEdit_Value=80\n[Interpretation]\nFont=SimHei\n");
        QWidget window;
        window.setObjectName("OptionsForm");
        auto* edit = new QLineEdit("37.37", &window);
        edit->setObjectName("MaskEditDolg");
        QVERIFY(!writeConfiguration([&](QSettings& s) { saveSection(s, &window, kCircleSection, "MaskEditDolg.Text"); }));
        QSettings settings(configFilePath(), QSettings::IniFormat);
        QCOMPARE(settings.value("Main/ZoomRxSpinEdit_Value").toString(), QString("80"));
        QCOMPARE(settings.value("Interpretation/Font").toString(), QString("SimHei"));
        QCOMPARE(settings.value("circle/MaskEditDolg_Text").toString(), QString("37.37"));
    }

    void writeReplacesADamagedFile() {
        writeFileText("[circle\n\x01garbage=\n");
        MainWindowLike w;
        QVERIFY(!writeConfiguration([&](QSettings& s) { saveSection(s, &w.window, kMainSection, kMainPersisted); }));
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
        QVERIFY(settings->allKeys().isEmpty());
        MainWindowLike w;
        w.zoom->setValue(90);
        restoreSection(*settings, &w.window, kMainSection, kMainPersisted);
        QCOMPARE(w.zoom->value(), 90);
        const QFileInfo copy(configFilePath() + ".damaged");
        QVERIFY(copy.exists() || copy.isSymLink());
        if (!fifo) QCOMPARE(copy.size(), big.size()); // the user's file is kept whole
        // At exit a clean file takes its place.
        QVERIFY(!writeConfiguration([&](QSettings& s) { saveSection(s, &w.window, kMainSection, kMainPersisted); }));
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
        MainWindowLike main;
        QWidget options;
        options.setObjectName("OptionsForm");
        int sectionsWritten = 0;
        const auto error = writeConfiguration([&](QSettings& s) {
            saveSection(s, &main.window, kMainSection, kMainPersisted);
            ++sectionsWritten;
            saveSection(s, &options, kCircleSection, kCirclePersisted);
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
