// What every test of the program's windows sets up: private configuration and runtime folders, the
// Russian locale and the program's name, a configuration file of the test's own, and the program
// started as main() starts it, at a fixed "now".
#pragma once

#include <QApplication>
#include <QByteArray>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QString>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <memory>

#include "app/SettingsStore.h"
#include "app/Startup.h"

namespace zorkan::test_support {

class ProgramFixture {
public:
    // The configuration most tests start from: the splash off, so that the program opens on the
    // empty grid.
    static constexpr char kWithoutSplash[] = "[circle]\nStartAnimationCheckBox_Checked=0\n";

    // In initTestCase: the folders, the locale and the name, as the program's own start sets them.
    void initTestCase() {
        QVERIFY(configHome_.isValid() && runtimeDir_.isValid());
        qputenv("XDG_CONFIG_HOME", configHome_.path().toUtf8());
        qputenv("XDG_RUNTIME_DIR", runtimeDir_.path().toUtf8());
        QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
        QApplication::setApplicationName(QStringLiteral("Zorkan"));
    }

    // A configuration folder of its own (QSettings caches parsed files by path), holding `text`.
    void newConfiguration(const QByteArray& text = kWithoutSplash) {
        const QString home = configHome_.path() + QStringLiteral("/configuration%1").arg(++configurations_);
        QVERIFY(QDir().mkpath(home));
        qputenv("XDG_CONFIG_HOME", home.toUtf8());
        writeConfig(text);
    }

    // Replaces the configuration file of the folder in use.
    static void writeConfig(const QByteArray& text) {
        QVERIFY(QDir().mkpath(QFileInfo(configFilePath()).path()));
        QFile file(configFilePath());
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(text), text.size());
    }

    // The program with the staged time-zone sources and the clock fixed at `now`, started. The
    // computer's zone is Etc/UTC, which has no place, so a first start assumes nothing; `beforeStart`
    // may replace that and the other hooks.
    static std::unique_ptr<ZorkanProgram> startProgram(const QDateTime& now,
                                                       const std::function<void(ZorkanProgram&)>& beforeStart = {}) {
        auto program = std::make_unique<ZorkanProgram>(QStringLiteral(ZORKAN_STAGED_TZDATA_DIR), [now] { return now; });
        program->computerZone = [] { return QStringLiteral("Etc/UTC"); };
        if (beforeStart) beforeStart(*program);
        program->start();
        return program;
    }

    QString runtimeFolder() const { return runtimeDir_.path(); }

private:
    QTemporaryDir configHome_;
    QTemporaryDir runtimeDir_;
    int configurations_ = 0;
};

} // namespace zorkan::test_support
