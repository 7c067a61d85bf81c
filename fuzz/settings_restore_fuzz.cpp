// Restoring the settings window from any "calc.conf": the damage check, the INI reader, the
// settings value read from it, the restore with its change handlers and the apply step, offscreen.
// What is written back reads back the same. Message boxes the handlers show
// (a correction of a day or more) are dismissed as soon as they appear.
#include <QApplication>
#include <QByteArray>
#include <QDir>
#include <QEvent>
#include <QMessageBox>
#include <QMetaObject>

#include <cstddef>
#include <cstdint>
#include <memory>

#include "app/OptionsUnit.h"
#include "app/SettingsStore.h"
#include "calendar/tzdb.h"
#include "fuzz/fuzz_input.h"

namespace {

class DismissMessageBoxes : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show)
            if (auto* box = qobject_cast<QMessageBox*>(watched))
                QMetaObject::invokeMethod(box, "reject", Qt::QueuedConnection);
        return false;
    }
};

struct Environment {
    std::unique_ptr<QApplication> app;
    zorkan::TzDatabase tz;
    DismissMessageBoxes dismiss;
};
Environment* environment = nullptr;

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    environment = new Environment;
    environment->app = std::make_unique<QApplication>(*argc, *argv);
    environment->tz = zorkan::TzDatabase::loadFolder(zorkan::fuzz::stagedTzdataFolder());
    environment->app->installEventFilter(&environment->dismiss);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    (void)zorkan::isDamagedConfigText(bytes);
    const zorkan::IniText file = zorkan::IniText::parse(std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())));
    {
        TOptionsForm form(environment->tz);
        form.setClock([] { return QDateTime(QDate(2024, 6, 15), QTime(12, 0), Qt::UTC); });
        form.readSettings(file);
        (void)form.sessionSettings();
        (void)form.ringOptions();
        // What the window writes reads back as the values it wrote.
        zorkan::IniText written;
        form.writeSettings(written);
        const zorkan::IniText reread = zorkan::IniText::parse(written.text());
        if (reread.damaged()) __builtin_trap();
        for (const zorkan::SettingEntry& e : zorkan::circleEntries())
            if (reread.value(e.section, e.name) != written.value(e.section, e.name)) __builtin_trap();
    }
    return 0;
}
