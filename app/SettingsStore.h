// Where "calc.conf" lies and how it is read and written as a file: the folder, files that cannot
// be settings, the atomic write at exit. Its keys and values are read and written by the session
// (session/settings.h); the windows show the settings value in their controls.
#pragma once

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

#include "session/ini_text.h"
#include "session/settings.h"

class QWidget;

namespace zorkan {

// Window placements as the file names them; a window keeps its own in the dynamic property
// "Position" (e.g. "poDesktopCenter" for the main window, "poMainFormCenter" for the settings).
constexpr const char* kPositionProperty = "Position";

// A stored number larger than its spin box can take (a zoom that this screen cannot hold) is kept in
// this dynamic property of the spin box and written back in place of the value shown, until the
// window clears it at the user's own change.
constexpr const char* kWantedValueProperty = "wantedValue";

// A field's colour (kDefaultColor or kInactiveCaptionColor of the settings) is kept in its dynamic
// property "Color" and shown in its palette.
void setFieldColor(QWidget* field, qint32 color);
qint32 fieldColor(const QWidget* field);

// A configuration text that is not an INI text of ours: not UTF-8, control characters, or a line
// that is neither a section, a key=value line nor a comment. Such a file restores nothing and is
// replaced by a clean one at exit.
inline bool isDamagedConfigText(const QByteArray& bytes) {
    return isDamagedIniText(std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())));
}
bool isDamagedConfigFile(const QString& path);

// Zone minutes beyond kMaxZoneMinutes either way: such a stored value is not restored and the
// settings window marks it instead of applying it. A text that is no number counts as 0 and passes.
inline bool zoneMinutesInRange(const QString& text) { return zoneMinutesInRange(text.toStdString()); }

// The longitude of a zone's principal place as the settings write it, from the text of the tz
// database's "zone1970.tab" (coordinates ±DDMM[SS]±DDDMM[SS]): the sign ("+" east, "-" west) and
// "degrees.minutes" rounded to the minute ("37.37" for Moscow's 37°37'04"). None for a zone the
// table does not list.
struct ZoneLongitude {
    QString sign;
    QString text;
};
std::optional<ZoneLongitude> principalPlaceLongitude(const QString& zone1970Text, const QString& zone);
// "zone1970.tab" from the working folder, beside the executable, or the system's tz database.
QString readZone1970Table();

// The full path of "calc.conf" in the per-user application configuration folder.
QString configFilePath();

// A settings file is a few kilobytes; one over this size is damaged (a 200 MB file took half a
// minute and more than a gigabyte to parse).
constexpr qint64 kMaxConfigBytes = qint64{1} << 20;
// A "calc.conf" that no settings file can be, and that would hang or swamp the parse: no regular
// file (a fifo would block the start for ever) or one over kMaxConfigBytes. It is moved aside to
// "calc.conf.damaged" (replacing an older copy), so that the program starts with its defaults and
// writes a clean file at exit. Returns the message for the user when it did so; none when the file
// is usable or absent. A file it cannot move stays, and the program reads nothing from it.
std::optional<QString> setAsideUnusableConfig();
bool isUnusableConfigFile(const QString& path);

// Reads "calc.conf" after setAsideUnusableConfig (its message, if any, goes to `notice`). A missing,
// unreadable or damaged file gives a text without values.
std::unique_ptr<IniText> openConfig(std::optional<QString>* notice = nullptr);

// Writes the sections of every window in one pass at exit into the file's text as it stands (other
// sections and keys stay; a damaged file is replaced by a clean one); the file is replaced
// atomically, so a failure leaves the previous file as it was. Returns one message for the user,
// with the reason, only when the write failed.
std::optional<QString> writeConfiguration(const std::function<void(IniText&)>& writeSections);

} // namespace zorkan
