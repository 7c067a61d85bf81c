#include "Startup.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileSystemWatcher>
#include <QFileInfo>
#include <QIcon>
#include <QMessageBox>
#include <QStandardPaths>
#include <QTimeZone>
#include <QTimer>

#include "Aboutunit.h"
#include "ChartView.h"
#include "InfoUnit.h"
#include "MainUnit.h"
#include "OptionsUnit.h"
#include "app/InterpretationLink.h"
#include "app/InterpritationUnit.h"
#include "SettingsStore.h"
#include "gui/PaintedIcons.h"
#include "gui/Translations.h"
#include "StartUnit.h"
#include "datafiles/data_files.h"
#include "document/file_io.h"
#include "interpretation/generator.h"

#include <cstdio>

#ifdef Q_OS_UNIX
#include <QSocketNotifier>

#include <csignal>
#include <sys/socket.h>
#include <unistd.h>
#endif

namespace {
constexpr const char* kLockFileBaseName = "Calc_Alredy_Runned_Mutex";
constexpr const char* kLockFileName = "Calc_Alredy_Runned_Mutex.lock";
constexpr const char* kApplicationName = "Zorkan";
// Data files and folders skipped because another user planted them in a shared folder, said in the
// main window once it is up (nothing when there were none).
void tellOfSkippedDataFiles(TMainForm* main, const std::vector<std::string>& skipped) {
    if (skipped.empty() || !main) return;
    QStringList names;
    for (const std::string& path : skipped) names << QString::fromStdString(zorkan::document::printableName(path));
    const QString notice = QStringLiteral("Не использованы данные, которые лежат в общей папке и принадлежат другому "
                                          "пользователю: %1. Взяты файлы из следующего места поиска.")
                               .arg(names.join(QStringLiteral(", ")));
    QTimer::singleShot(0, main, [main, notice] { main->showError(notice); });
}

} // namespace

SingleInstanceGuard::SingleInstanceGuard(const QString& lockPath) : path_(lockPath), lock_(lockPath) {
    lock_.setStaleLockTime(0); // never stale by age: only a lock whose process is gone is taken over
}

SingleInstanceGuard::Outcome SingleInstanceGuard::tryAcquire() {
    // Checked before QLockFile reads it: a stale lock is removed and taken over, which for root
    // would take another user's file.
#ifdef Q_OS_UNIX
    const QFileInfo info(path_);
    if ((info.exists() || info.isSymLink()) && info.ownerId() != geteuid()) return Outcome::OtherUsersLock;
#endif
    return lock_.tryLock(0) ? Outcome::Acquired : Outcome::AlreadyRunning;
}

QString SingleInstanceGuard::defaultLockPath() {
    for (const QStandardPaths::StandardLocation location :
         {QStandardPaths::RuntimeLocation, QStandardPaths::GenericCacheLocation}) {
        const QString folder = QStandardPaths::writableLocation(location);
        if (!folder.isEmpty() && QDir().mkpath(folder)) return QDir(folder).filePath(QString::fromLatin1(kLockFileName));
    }
#ifdef Q_OS_UNIX
    const QString user = QString::number(geteuid());
#else
    const QString user = qEnvironmentVariable("USERNAME");
#endif
    return QDir(QDir::tempPath())
        .filePath(QStringLiteral("%1-%2.lock").arg(QString::fromLatin1(kLockFileBaseName), user));
}

QString otherUsersLockMessage(const QString& lockPath) {
    return QStringLiteral("Файл блокировки «%1» принадлежит другому пользователю: программа не может проверить, "
                          "не запущена ли она уже.\r\nУдалите этот файл или запустите программу от имени его владельца.")
        .arg(QDir::toNativeSeparators(lockPath));
}

ZorkanProgram::ZorkanProgram(const QString& tzdataFolder, std::function<QDateTime()> clock)
    : computerZone([] { return QString::fromUtf8(QTimeZone::systemTimeZoneId()); }),
      showNotice([this](const QString& text) {
          QMessageBox::information(main_.get(), QString::fromLatin1(kApplicationName), text);
      }),
      zones_(QDir(tzdataFolder).absolutePath().toStdString()), clock_(std::move(clock)) {}

ZorkanProgram::~ZorkanProgram() = default;

void ZorkanProgram::start() {
    std::optional<QString> settingsNotice;
    const std::unique_ptr<zorkan::IniText> config = zorkan::openConfig(&settingsNotice);
    const zorkan::LoadedSettings loaded = zorkan::readSettings(*config, mainChooserTexts());
    const auto stored = [&](const char* key) { return config->value(zorkan::kCircleSection, key).has_value(); };
    const bool firstStart = !stored("ComboBoxTZ_Text") && !stored("MaskEditTZ_Text") && !stored("MaskEditDolg_Text");
    // Of the time zones, only the one the settings name (or the computer's, on the first start) is
    // read now; the others when the settings window lists them or is given another name.
    const QString computer = firstStart ? computerZone() : QString();
    zones_.readOnly(firstStart ? computer.toStdString()
                               : config->value(zorkan::kCircleSection, "ComboBoxTZ_Text").value_or(std::string()));

    // The main window takes the current moment and recomputes without any correction.
    main_ = std::make_unique<TMainForm>(zones_.database(), nullptr, clock_);
    // The application's icon, set by runZorkan, stands for every window; painted here only without it.
    if (QApplication::windowIcon().isNull()) main_->setWindowIcon(zorkanIcon());
    main_->restoreSettings(loaded);
    main_->ZoomRxSpinEditChange();

    // The settings window restores its section and applies it, which recomputes with the settings.
    options_ = new TOptionsForm(zones_, main_.get());
    main_->setOptionsForm(options_);
    options_->restore(loaded);
    std::optional<QString> notice;
    if (firstStart) {
        notice = options_->takeComputerZone(computer,
                                            zorkan::principalPlaceLongitude(zorkan::readZone1970Table(), computer));
    }
    // The moment the main window took is the computer's wall clock; the chart's "now" is that
    // instant on the zone the settings chose.
    main_->setMomentToNow();

    // The other windows are made the first time they are shown (or asked for), so that nothing the
    // first window does not need is read or decoded before it appears.
    main_->setReferenceWindows({[this] { return aboutForm(); }, [this] { return infoForm(); },
                                [this] { return startForm(); }});
    main_->setInterpretationWindow([this] { return interpretationForm(); });

    // Before the splash, which stays on top of every window.
    if (notice) showNotice(*notice);
    // With the splash setting on, the first chart is built when the splash closes; otherwise the
    // empty grid waits for the user's first build.
    if (options_->showSplashAtStart()) startForm()->show();
    else main_->setFirstBuildPending(false);
    // A settings file set aside as damaged is said once the windows are up.
    if (settingsNotice) {
        QTimer::singleShot(0, main_.get(), [main = main_.get(), notice = *settingsNotice] { main->showError(notice); });
    }
}

TAboutForm* ZorkanProgram::aboutForm() {
    if (!about_) about_ = new TAboutForm(main_.get());
    return about_;
}

TInfoForm* ZorkanProgram::infoForm() {
    if (!info_) info_ = new TInfoForm(main_.get());
    return info_;
}

TStartForm* ZorkanProgram::startForm() {
    if (!start_) {
        TMainForm* main = main_.get();
        std::vector<std::string> skipped;
        // The splash marks the first build pending when it is made (closing it builds). Made on
        // demand, it leaves the flag as it was: pending until start-up decides, decided after.
        const bool pending = main->firstBuildPending();
        start_ = new TStartForm({[main] { return main->firstBuildPending(); },
                                 [main](bool value) { main->setFirstBuildPending(value); },
                                 [main] { main->ButtonBuildClick(); }},
                                main, QString::fromStdString(zorkan::findDataFile(TStartForm::kAnimationFile,
                                                                                  zorkan::processDataLocations(),
                                                                                  &skipped)));
        main->setFirstBuildPending(pending);
        tellOfSkippedDataFiles(main, skipped);
    }
    return start_;
}

bool ZorkanProgram::startShown() const { return start_ && start_->isVisible(); }

TInterpritationForm* ZorkanProgram::interpretationForm() {
    if (!interpretation_) {
        interpretation_ = new TInterpritationForm(main_.get());
        std::vector<std::string> skipped;
        interpretation_->dataFolder = QString::fromStdString(zorkan::findDataFolder(
            {zorkan::kMenFileName, zorkan::kSteamsFileName}, zorkan::processDataLocations(), &skipped));
        tellOfSkippedDataFiles(main_.get(), skipped);
        attachInterpretation(*main_, *interpretation_);
    }
    return interpretation_;
}

std::optional<QString> ZorkanProgram::writeSettings() const {
    if (!main_) return std::nullopt;
    return zorkan::writeConfiguration([this](zorkan::IniText& file) {
        zorkan::Settings value = options_ ? options_->settingsValue() : zorkan::Settings{};
        main_->keepSettings(value);
        zorkan::writeMainSection(value, mainChooserTexts(), file);
        if (options_) zorkan::writeCircleSection(value, file);
    });
}

#ifdef Q_OS_UNIX
namespace {

// SIGTERM, SIGHUP and SIGINT end the program as F10 does. The handler only writes a byte into a
// socket pair (all a signal handler may safely do); the event loop reads it, closes the main window
// without the closing question and quits, so that the settings are written and the lock released
// on the way out.
int terminationSockets[2] = {-1, -1};

void onTerminationSignal(int) {
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(terminationSockets[0], &byte, 1);
}

class TerminationSignals {
public:
    explicit TerminationSignals(std::function<void()> onSignal) {
        if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, terminationSockets) != 0) return;
        notifier_ = std::make_unique<QSocketNotifier>(terminationSockets[1], QSocketNotifier::Read);
        QObject::connect(notifier_.get(), &QSocketNotifier::activated, [onSignal = std::move(onSignal)] {
            char byte = 0;
            [[maybe_unused]] const ssize_t read = ::read(terminationSockets[1], &byte, 1);
            onSignal();
        });
        struct sigaction action {};
        action.sa_handler = onTerminationSignal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        for (const int signal : kSignals) ::sigaction(signal, &action, nullptr);
    }
    ~TerminationSignals() {
        if (!notifier_) return;
        for (const int signal : kSignals) ::signal(signal, SIG_DFL);
        notifier_.reset();
        for (int& fd : terminationSockets) {
            ::close(fd);
            fd = -1;
        }
    }
    TerminationSignals(const TerminationSignals&) = delete;
    TerminationSignals& operator=(const TerminationSignals&) = delete;

private:
    static constexpr int kSignals[] = {SIGTERM, SIGHUP, SIGINT};
    std::unique_ptr<QSocketNotifier> notifier_;
};

} // namespace
#endif

namespace {
QString raiseRequestPath(const QString& lockPath) { return lockPath + QStringLiteral(".raise"); }
} // namespace

void requestRaise(const QString& lockPath) {
    const QString path = raiseRequestPath(lockPath);
    (void)zorkan::document::writeFileAtomically(QFile::encodeName(path).toStdString(),
                                                QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs).toStdString());
}

void watchRaiseRequests(const QString& lockPath, std::function<void()> onRequest, QObject* owner) {
    const QString path = raiseRequestPath(lockPath);
    if (!QFileInfo::exists(path)) (void)zorkan::document::writeFileAtomically(QFile::encodeName(path).toStdString(), std::string());
    auto* watcher = new QFileSystemWatcher(QStringList{path}, owner);
    QObject::connect(watcher, &QFileSystemWatcher::fileChanged, owner, [watcher, path, onRequest] {
        // A rewrite by rename replaces the file watched: watch the new one.
        if (!watcher->files().contains(path) && QFileInfo::exists(path)) watcher->addPath(path);
        onRequest();
    });
}

void bringForward(QWidget* window) {
    if (!window) return;
    if (window->isMinimized()) window->showNormal();
    else window->show();
    window->raise();
    window->activateWindow();
}

int runZorkan(QApplication& app, std::function<void(const QString&)> alreadyRunning) {
    SingleInstanceGuard guard;
    const SingleInstanceGuard::Outcome locked = guard.tryAcquire();
    if (locked != SingleInstanceGuard::Outcome::Acquired) {
        // Before any window or setting: the message, then the end.
        const QString message = locked == SingleInstanceGuard::Outcome::OtherUsersLock
                                    ? otherUsersLockMessage(guard.lockPath())
                                    : QString::fromUtf8(kAlreadyRunningMessage);
        // The running instance brings its window forward; this one says why it ends.
        if (locked == SingleInstanceGuard::Outcome::AlreadyRunning) requestRaise(guard.lockPath());
        if (alreadyRunning) alreadyRunning(message);
        else QMessageBox::warning(nullptr, QString::fromLatin1(kApplicationName), message);
        return locked == SingleInstanceGuard::Outcome::OtherUsersLock ? 1 : 0;
    }
    QApplication::setApplicationName(QString::fromLatin1(kApplicationName));
    // The menu entry zorkan.desktop: desktops match the window to it (its icon, its name).
    QGuiApplication::setDesktopFileName(QStringLiteral("zorkan"));
    QApplication::setWindowIcon(zorkanIcon());
    installQtTranslations(app);

    std::vector<std::string> skipped;
    ZorkanProgram program(QString::fromStdString(zorkan::findTzSource(zorkan::processDataLocations(), &skipped)));
    program.start();
    tellOfSkippedDataFiles(program.mainForm(), skipped);
    program.mainForm()->show();
    watchRaiseRequests(guard.lockPath(), [&program] { bringForward(program.mainForm()); }, program.mainForm());
    // ZORKAN_EXIT_AFTER_FIRST_CHART=1: a check of an installed copy. Once the event loop runs, the
    // splash is closed as a click closes it (which builds the first chart), the chart's text goes to
    // standard output, and the program ends: status 0 when a chart was built, 1 when not.
    if (qEnvironmentVariableIsSet("ZORKAN_EXIT_AFTER_FIRST_CHART")) {
        QTimer::singleShot(0, &app, [&program] {
            TMainForm* main = program.mainForm();
            if (program.startShown()) program.startForm()->close();
            const QString chart = main->mainRichMemo()->toPlainText();
            std::fputs(chart.toUtf8().constData(), stdout);
            std::fputs("\n", stdout);
            const bool built = !main->firstBuildPending() && chart != main->richMemoEmptyGrid()->toPlainText();
            QApplication::exit(built ? 0 : 1);
        });
    }
#ifdef Q_OS_UNIX
    const TerminationSignals termination([&program] {
        if (TMainForm* main = program.mainForm()) main->MenuItemExitClick();
        QApplication::quit();
    });
#endif
    const int code = app.exec();
    if (const auto failure = program.writeSettings())
        QMessageBox::warning(nullptr, QString::fromLatin1(kApplicationName), *failure);
    return code;
}
