#include "app/SettingsStore.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMetaProperty>
#include <QPalette>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QStandardPaths>
#include <QStringDecoder>
#include <QStringList>
#include <QWidget>

#include "calendar/solar_time.h"

#include <cmath>

namespace zorkan {
namespace {

constexpr const char* kColorProperty = "Color";

const QStringList& knownPositions() {
    static const QStringList positions = {
        "poDesigned", "poDefault", "poDefaultPosOnly", "poDefaultSizeOnly",
        "poScreenCenter", "poDesktopCenter", "poMainFormCenter", "poOwnerFormCenter", "poWorkAreaCenter"};
    return positions;
}

// The system's inactive-caption colour as the settings fields show it.
const QColor kInactiveCaptionRgb(0xBF, 0xCD, 0xDB);
const QColor kInactiveCaptionText(0x20, 0x20, 0x20); // contrast ratio about 10 on the colour above

std::optional<bool> parseFlag(const QString& text) {
    const QString t = text.trimmed();
    if (t == "1") return true;
    if (t == "0") return false;
    return std::nullopt;
}

std::optional<qint64> parseWhole(const QString& text) {
    bool ok = false;
    const qint64 value = text.trimmed().toLongLong(&ok);
    if (!ok) return std::nullopt;
    return value;
}

QString flagText(bool value) { return value ? QStringLiteral("1") : QStringLiteral("0"); }

// A value as the INI file holds it: an unquoted text with commas comes back as a list.
QString storedText(const QVariant& value) {
    if (value.userType() == QMetaType::QStringList) return value.toStringList().join(',');
    return value.toString();
}

QByteArray qtPropertyName(const QString& property) {
    QString name = property;
    if (!name.isEmpty()) name[0] = name[0].toLower();
    return name.toUtf8();
}

QWidget* componentOf(QWidget* window, const QString& component) {
    if (component.isEmpty() || component == window->objectName()) return window;
    return window->findChild<QWidget*>(component);
}

QString keyOf(const QWidget* window, const PersistedProperty& p) {
    const QString component = p.component.isEmpty() ? window->objectName() : p.component;
    return component + '_' + p.property;
}

// Sets one property from its stored text; a text that is not of the property's kind is ignored.
void applyValue(QWidget* widget, const QString& property, const QString& text) {
    if (property == "Checked") {
        auto* button = qobject_cast<QAbstractButton*>(widget);
        const auto flag = parseFlag(text);
        if (button && flag) button->setChecked(*flag);
    } else if (property == "Enabled") {
        if (const auto flag = parseFlag(text)) widget->setEnabled(*flag);
    } else if (property == "Color") {
        if (const auto code = parseWhole(text); code && *code >= INT32_MIN && *code <= INT32_MAX)
            setFieldColor(widget, static_cast<qint32>(*code));
    } else if (property == "Text") {
        if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
            edit->setText(text);
        } else if (auto* combo = qobject_cast<QComboBox*>(widget)) {
            const QSignalBlocker block(combo);
            const int item = combo->findText(text, Qt::MatchExactly);
            if (item >= 0) combo->setCurrentIndex(item);
            if (combo->isEditable()) combo->setEditText(text);
        } else {
            widget->setProperty("text", text);
        }
    } else if (property == "Value") {
        // The file writes numbers with a point; a comma there is damage, not a decimal separator.
        if (text.contains(QLatin1Char(','))) return;
        const auto value = parseFixedNumber(text.toStdString());
        if (!value) return;
        if (auto* spin = qobject_cast<QSpinBox*>(widget)) {
            // A value below the field's range (a zoom of 0 or below) leaves the design value; one above
            // it (a zoom larger than this screen can hold) is taken as far as the field allows.
            const long whole = std::lround(*value);
            if (whole >= spin->minimum()) spin->setValue(static_cast<int>(std::min<long>(whole, spin->maximum())));
            if (whole > spin->maximum() && whole <= INT_MAX) spin->setProperty(kWantedValueProperty, static_cast<int>(whole));
        }
        else if (auto* dspin = qobject_cast<QDoubleSpinBox*>(widget)) dspin->setValue(*value);
        else widget->setProperty("value", *value);
    } else if (property == kPositionProperty) {
        if (knownPositions().contains(text.trimmed())) widget->setProperty(kPositionProperty, text.trimmed());
    } else {
        const QByteArray name = qtPropertyName(property);
        const int index = widget->metaObject()->indexOfProperty(name.constData());
        if (index < 0) return;
        const QMetaProperty meta = widget->metaObject()->property(index);
        if (meta.typeId() == QMetaType::Int) {
            if (const auto value = parseWhole(text); value && *value >= INT_MIN && *value <= INT_MAX)
                meta.write(widget, static_cast<int>(*value));
        } else if (meta.typeId() == QMetaType::Bool) {
            if (const auto flag = parseFlag(text)) meta.write(widget, *flag);
        } else {
            meta.write(widget, text);
        }
    }
}

// The stored text of one property, or none when the widget has no such property.
std::optional<QString> valueText(const QWidget* widget, const QString& property) {
    if (property == "Checked") {
        if (const auto* button = qobject_cast<const QAbstractButton*>(widget)) return flagText(button->isChecked());
        return std::nullopt;
    }
    if (property == "Enabled") return flagText(!widget->testAttribute(Qt::WA_ForceDisabled));
    if (property == "Color") return QString::number(fieldColor(widget));
    if (property == "Text") {
        if (const auto* edit = qobject_cast<const QLineEdit*>(widget)) return edit->text();
        if (const auto* combo = qobject_cast<const QComboBox*>(widget)) return combo->currentText();
        const QVariant text = widget->property("text");
        return text.isValid() ? std::optional<QString>(text.toString()) : std::nullopt;
    }
    if (property == "Value") {
        double value = 0;
        if (const auto* spin = qobject_cast<const QSpinBox*>(widget))
            value = spin->property(kWantedValueProperty).isValid() ? spin->property(kWantedValueProperty).toInt() : spin->value();
        else if (const auto* dspin = qobject_cast<const QDoubleSpinBox*>(widget)) value = dspin->value();
        else if (const QVariant v = widget->property("value"); v.isValid()) value = v.toDouble();
        else return std::nullopt;
        return QString::number(value, 'g', 15);
    }
    if (property == kPositionProperty) {
        const QVariant position = widget->property(kPositionProperty);
        return position.isValid() ? std::optional<QString>(position.toString()) : std::nullopt;
    }
    const QVariant value = widget->property(qtPropertyName(property).constData());
    if (!value.isValid()) return std::nullopt;
    if (value.userType() == QMetaType::Bool) return flagText(value.toBool());
    return value.toString();
}

// Stored values that are of their kind but that no setting may hold: such a value is not restored.
bool storedValueAcceptable(const PersistedProperty& p, const QString& text) {
    if (p.component == "MaskEditTZ" && p.property == "Text") return zoneMinutesInRange(text);
    return true;
}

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

std::vector<PersistedProperty> persistedProperties(const QString& list) {
    std::vector<PersistedProperty> flat;
    QStringList components; // in order of first appearance
    for (const QString& item : list.split(';', Qt::SkipEmptyParts)) {
        const int point = item.indexOf('.');
        PersistedProperty p;
        if (point < 0) p.property = item.trimmed();
        else {
            p.component = item.left(point).trimmed();
            p.property = item.mid(point + 1).trimmed();
        }
        if (!components.contains(p.component)) components << p.component;
        flat.push_back(p);
    }
    std::vector<PersistedProperty> grouped;
    for (const QString& component : components)
        for (const PersistedProperty& p : flat)
            if (p.component == component) grouped.push_back(p);
    return grouped;
}

bool isDamagedConfigText(const QByteArray& bytes) {
    QByteArray text = bytes;
    if (text.startsWith("\xEF\xBB\xBF")) text.remove(0, 3); // a byte-order mark is harmless
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString decoded = decoder.decode(text);
    if (decoder.hasError()) return true;
    for (const QChar c : decoded)
        if (c.category() == QChar::Other_Control && c != '\t' && c != '\r' && c != '\n') return true;
    for (const QString& raw : decoded.split(QRegularExpression("\r\n|\r|\n"))) {
        const QString line = raw.trimmed();
        if (line.isEmpty() || line.startsWith(';') || line.startsWith('#') || line.contains('=')) continue;
        if (line.startsWith('[') && line.endsWith(']')) continue;
        return true; // neither a section, a key=value line nor a comment
    }
    return false;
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

bool zoneMinutesInRange(const QString& text) {
    const auto minutes = parseFixedNumber(text.toStdString());
    return !minutes || std::fabs(*minutes) <= kMaxZoneMinutes; // text that is no number counts as 0
}

void restoreSection(QSettings& settings, QWidget* window, const QString& section, const QString& list) {
    // Unreadable or damaged: keep the defaults (the file is replaced at exit).
    if (settings.status() != QSettings::NoError || isDamagedConfigFile(settings.fileName())) return;
    settings.beginGroup(section);
    for (const PersistedProperty& p : persistedProperties(list)) {
        const QString key = keyOf(window, p);
        if (!settings.contains(key)) continue;
        const QString text = storedText(settings.value(key));
        if (!storedValueAcceptable(p, text)) continue;
        if (QWidget* widget = componentOf(window, p.component)) applyValue(widget, p.property, text);
    }
    settings.endGroup();
}

void saveSection(QSettings& settings, const QWidget* window, const QString& section, const QString& list) {
    settings.beginGroup(section);
    for (const PersistedProperty& p : persistedProperties(list)) {
        const QWidget* widget = componentOf(const_cast<QWidget*>(window), p.component);
        if (!widget) continue;
        if (const auto text = valueText(widget, p.property)) settings.setValue(keyOf(window, p), *text);
    }
    settings.endGroup();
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

std::unique_ptr<QSettings> openConfig(std::optional<QString>* notice) {
    const std::optional<QString> setAside = setAsideUnusableConfig();
    if (notice) *notice = setAside;
    // One that could not be moved is not parsed: settings over no file restore nothing.
    if (isUnusableConfigFile(configFilePath())) return std::make_unique<QSettings>(QString(), QSettings::IniFormat);
    return std::make_unique<QSettings>(configFilePath(), QSettings::IniFormat);
}

std::optional<QString> writeConfiguration(const std::function<void(QSettings&)>& writeSections) {
    const QString path = configFilePath();
    setAsideUnusableConfig(); // said at the start already, if it was so then
    if (isUnusableConfigFile(path)) // never parsed, not even to be replaced
        return QStringLiteral("Не удалось сохранить настройки в файл \"%1\": файл повреждён и не может быть заменён.")
            .arg(QDir::toNativeSeparators(path));
    // A damaged file is replaced by the current settings rather than patched: none of its keys stay.
    const bool damaged = isDamagedConfigFile(path);
    {
        QSettings settings(path, QSettings::IniFormat);
        if (damaged) settings.clear();
        writeSections(settings);
        settings.sync();
        // A FormatError only says the old text did not parse; the write itself succeeded.
        if (settings.status() != QSettings::AccessError) return std::nullopt;
    }
    // QSettings does not say why; the reason is what a save file in that folder meets.
    QString reason = QStringLiteral("нет доступа на запись");
    const QFileInfo folder(QFileInfo(path).absolutePath());
    if (folder.exists() && !folder.isDir()) {
        reason = QStringLiteral("\"%1\" не является папкой").arg(QDir::toNativeSeparators(folder.filePath()));
    } else {
        QSaveFile probe(path);
        if (!probe.open(QIODevice::WriteOnly)) reason = probe.errorString();
        probe.cancelWriting();
    }
    return QStringLiteral("Не удалось сохранить настройки в файл \"%1\": %2.")
        .arg(QDir::toNativeSeparators(path), reason);
}

} // namespace zorkan
