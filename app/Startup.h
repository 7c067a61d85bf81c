// The program's start and end: the single-instance guard, the windows created in their order with
// their settings restored, the first chart, and the settings written at exit.
#pragma once

#include <QDateTime>
#include <QLockFile>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

#include "app/ZoneSource.h"
#include "calendar/tzdb.h"

class QApplication;
class QObject;
class QWidget;
class TAboutForm;
class TInfoForm;
class TInterpritationForm;
class TMainForm;
class TOptionsForm;
class TStartForm;

// One running instance per user: a lock file in a folder of the user's own, held until the process
// ends. A lock left by a crashed run (its process is gone) is taken over; a lock file that belongs
// to another user is never touched and is reported as such.
class SingleInstanceGuard {
public:
    enum class Outcome { Acquired, AlreadyRunning, OtherUsersLock };

    explicit SingleInstanceGuard(const QString& lockPath = defaultLockPath());
    Outcome tryAcquire();
    bool acquire() { return tryAcquire() == Outcome::Acquired; } // false: another instance runs
    const QString& lockPath() const { return path_; }
    // The per-user runtime folder ($XDG_RUNTIME_DIR); without one (unset, or a /tmp/runtime-<user>
    // that is someone else's) the user's own cache folder; only where neither exists the temporary
    // folder, with the user id in the name. No two users ever share the name.
    static QString defaultLockPath();

private:
    QString path_;
    QLockFile lock_;
};

// A second start asks the running instance to come forward by rewriting a file beside the lock;
// the running instance watches that file and calls `onRequest` each time it is rewritten.
void requestRaise(const QString& lockPath);
void watchRaiseRequests(const QString& lockPath, std::function<void()> onRequest, QObject* owner);
// What the running instance does on a request: its main window shown, in front and active.
void bringForward(QWidget* window);

// The message for a lock file another user owns, naming it.
QString otherUsersLockMessage(const QString& lockPath);

// The windows of one run, created in order, and their configuration.
class ZorkanProgram {
public:
    // `tzdataFolder` (a folder of sources, or one source file) is read by start() and the settings
    // window, as far as they need it; relative paths are taken from the working folder. The
    // program passes the one findTzSource gives.
    explicit ZorkanProgram(const QString& tzdataFolder = QStringLiteral("tzdata"),
                           std::function<QDateTime()> clock = {});
    ~ZorkanProgram();

    // Creates the main and settings windows, restores "calc.conf", applies the settings and decides
    // the first chart.
    // On the first start (no zone, zone minutes or longitude in the file) the computer's zone and
    // its principal place's longitude are taken, and showNotice says so.
    void start();

    // The computer's time zone (IANA name) and the first start's notice; tests replace them.
    std::function<QString()> computerZone;
    std::function<void(const QString&)> showNotice;
    // Writes every window's section of "calc.conf"; returns the one message to show on failure.
    std::optional<QString> writeSettings() const;

    TMainForm* mainForm() const { return main_.get(); }
    TOptionsForm* optionsForm() const { return options_; }
    // The windows other than these two are made the first time they are asked for.
    TAboutForm* aboutForm();
    TInfoForm* infoForm();
    TStartForm* startForm();
    TInterpritationForm* interpretationForm();
    // True while the splash is on the screen (false when it was never made).
    bool startShown() const;
    const zorkan::TzDatabase& tz() const { return zones_.database(); }

private:
    ZoneSource zones_;
    std::function<QDateTime()> clock_;
    std::unique_ptr<TMainForm> main_;
    TOptionsForm* options_ = nullptr; // owned by the main window
    TAboutForm* about_ = nullptr;     // owned by the main window
    TInfoForm* info_ = nullptr;       // owned by the main window
    TStartForm* start_ = nullptr;     // owned by the main window
    TInterpritationForm* interpretation_ = nullptr; // owned by the main window
};

// The whole program after QApplication exists: the guard, the start-up, the event loop and the exit.
// A second start shows `alreadyRunning` (by default a message box) and returns at once.
int runZorkan(QApplication& app, std::function<void(const QString&)> alreadyRunning = {});
