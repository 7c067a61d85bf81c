#include "app/SettingsStore.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPalette>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QStringList>
#include <QWidget>

#include "document/file_io.h"

namespace zorkan {
namespace {

constexpr const char* kColorProperty = "Color";

// The system's inactive-caption colour as the settings fields show it.
const QColor kInactiveCaptionRgb(0xBF, 0xCD, 0xDB);
const QColor kInactiveCaptionText(0x20, 0x20, 0x20); // contrast ratio about 10 on the colour above

} // namespace

void setFieldColor(QWidget* field, qint32 color) {
    field->setProperty(kColorProperty, color);
    if (color != kInactiveCaptionColor) {
        field->setPalette(QPalette()); // back to the inherited palette
        return;
    }
    QPalette palette = field->palette();
    for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        palette.setColor(group, QPalette::Base, kInactiveCaptionRgb);
        // The greyed text of a disabled field would nearly vanish on this background (a "-" sign
        // above all): dark text keeps the sign and the digits legible.
        palette.setColor(group, QPalette::Text, kInactiveCaptionText);
    }
    field->setPalette(palette);
}

qint32 fieldColor(const QWidget* field) {
    const QVariant color = field->property(kColorProperty);
    return color.isValid() ? color.toInt() : kDefaultColor;
}

bool isUnusableConfigFile(const QString& path) {
    const QFileInfo info(path);
    if (!info.exists() && !info.isSymLink()) return false;
    // QFileInfo follows links; a dangling one is simply absent.
    if (!info.exists()) return false;
    return !info.isFile() || info.size() > kMaxConfigBytes;
}

bool isDamagedConfigFile(const QString& path) {
    if (isUnusableConfigFile(path)) return true;
    QFile file(path);
    if (!file.exists()) return false;
    if (!file.open(QIODevice::ReadOnly)) return false; // unreadable is not damaged: it is left alone
    return isDamagedConfigText(file.read(kMaxConfigBytes + 1));
}

std::optional<QString> setAsideUnusableConfig() {
    const QString path = configFilePath();
    if (!isUnusableConfigFile(path)) return std::nullopt;
    const QString copy = path + QStringLiteral(".damaged");
    const QString shown = QDir::toNativeSeparators(path);
    QFile::remove(copy);
    if (!QFile::rename(path, copy)) {
        return QStringLiteral("Файл настроек \"%1\" повреждён (это не обычный файл или он больше %2 байт) и не "
                              "может быть переименован; программа работает с настройками по умолчанию.")
            .arg(shown)
            .arg(kMaxConfigBytes);
    }
    return QStringLiteral("Файл настроек \"%1\" повреждён (это не обычный файл или он больше %2 байт). Он "
                          "сохранён как \"%3\"; программа работает с настройками по умолчанию.")
        .arg(shown)
        .arg(kMaxConfigBytes)
        .arg(QDir::toNativeSeparators(copy));
}

std::optional<ZoneLongitude> principalPlaceLongitude(const QString& zone1970Text, const QString& zone) {
    static const QRegularExpression coordinates(QStringLiteral("^[+-]\\d{4}(\\d{2})?([+-])(\\d{3})(\\d{2})(\\d{2})?$"));
    for (const QString& line : zone1970Text.split(QLatin1Char('\n'))) {
        if (line.startsWith(QLatin1Char('#'))) continue;
        const QStringList fields = line.split(QLatin1Char('\t'));
        if (fields.size() < 3 || fields[2].trimmed() != zone) continue;
        const QRegularExpressionMatch m = coordinates.match(fields[1].trimmed());
        if (!m.hasMatch()) return std::nullopt;
        int degrees = m.captured(3).toInt();
        int minutes = m.captured(4).toInt() + (m.captured(5).toInt() >= 30 ? 1 : 0);
        if (minutes == 60) {
            ++degrees;
            minutes = 0;
        }
        return ZoneLongitude{m.captured(2), QStringLiteral("%1.%2").arg(degrees).arg(minutes, 2, 10, QLatin1Char('0'))};
    }
    return std::nullopt;
}

QString readZone1970Table() {
    const QString name = QStringLiteral("zone1970.tab");
    for (const QString& path : {name, QDir(QCoreApplication::applicationDirPath()).filePath(name),
                                QStringLiteral("/usr/share/zoneinfo/") + name}) {
        QFile file(path);
        if (file.open(QIODevice::ReadOnly)) return QString::fromUtf8(file.read(1 << 20));
    }
    return {};
}

QString configFilePath() {
#ifdef Q_OS_WIN
    // %APPDATA%\Zorkan: the roaming profile, which follows the user from computer to computer.
    constexpr auto kLocation = QStandardPaths::AppDataLocation;
#else
    constexpr auto kLocation = QStandardPaths::AppConfigLocation;
#endif
    return QDir(QStandardPaths::writableLocation(kLocation)).filePath(kConfigFileName);
}

namespace {
// The bytes of the file, or none when it is absent or cannot be read.
std::optional<QByteArray> readConfigBytes(const QString& path) {
    QFile file(path);
    if (!file.exists() || !file.open(QIODevice::ReadOnly)) return std::nullopt;
    return file.read(kMaxConfigBytes + 1);
}
} // namespace

std::unique_ptr<IniText> openConfig(std::optional<QString>* notice) {
    const std::optional<QString> setAside = setAsideUnusableConfig();
    if (notice) *notice = setAside;
    // One that could not be moved is not parsed: it gives nothing.
    if (isUnusableConfigFile(configFilePath())) return std::make_unique<IniText>();
    const std::optional<QByteArray> bytes = readConfigBytes(configFilePath());
    if (!bytes) return std::make_unique<IniText>();
    return std::make_unique<IniText>(IniText::parse(std::string_view(bytes->constData(), static_cast<size_t>(bytes->size()))));
}

std::optional<QString> writeConfiguration(const std::function<void(IniText&)>& writeSections) {
    const QString path = configFilePath();
    setAsideUnusableConfig(); // said at the start already, if it was so then
    if (isUnusableConfigFile(path)) // never parsed, not even to be replaced
        return QStringLiteral("Не удалось сохранить настройки в файл \"%1\": файл повреждён и не может быть заменён.")
            .arg(QDir::toNativeSeparators(path));
    // The keys of other versions and windows stay; a damaged file is replaced by the current settings
    // rather than patched: none of its keys stay.
    IniText file;
    if (const std::optional<QByteArray> bytes = readConfigBytes(path))
        file = IniText::parse(std::string_view(bytes->constData(), static_cast<size_t>(bytes->size())));
    if (file.damaged()) file.clear();
    writeSections(file);

    const auto failed = [&](const QString& reason) {
        return QStringLiteral("Не удалось сохранить настройки в файл \"%1\": %2.").arg(QDir::toNativeSeparators(path), reason);
    };
    const QFileInfo folder(QFileInfo(path).absolutePath());
    if (folder.exists() && !folder.isDir())
        return failed(QStringLiteral("\"%1\" не является папкой").arg(QDir::toNativeSeparators(folder.filePath())));
    if (!QDir().mkpath(folder.filePath())) return failed(QStringLiteral("нет доступа на запись"));
    const document::FileStatus status = document::writeFileAtomically(path.toStdString(), file.text());
    if (status) return std::nullopt;
    // The writer's message names the file; the reason is what follows the name.
    QString reason = QString::fromStdString(status.message);
    const QString name = QString::fromStdString(document::printableName(path.toStdString())) + QStringLiteral(": ");
    if (const qsizetype at = reason.indexOf(name); at >= 0) reason = reason.mid(at + name.size());
    while (reason.endsWith(QLatin1Char('.'))) reason.chop(1);
    return failed(reason);
}

} // namespace zorkan
