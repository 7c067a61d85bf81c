// The configuration file "calc.conf": an INI file in the user's configuration folder with one
// section per window. Each window persists a fixed list of its controls' properties, written as
// "Component.Property;..." (a name without a point is a property of the window itself); the key of
// a value is the component's object name, "_" and the property name.
#pragma once

#include <QSettings>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QWidget;

namespace zorkan {

constexpr const char* kConfigFileName = "calc.conf";

constexpr const char* kMainSection = "Main";
constexpr const char* kMainPersisted = "Position;YueMinComboBox.Text;ZoomRxSpinEdit.Value;TypeComboBox.Text";

constexpr const char* kCircleSection = "circle";
constexpr const char* kCirclePersisted =
    "BaMenCheckBox.Checked;CheckBoxHouerInDayInterp.Checked;CheckBoxManualTime.Checked;"
    "CheckBoxUseDun.Checked;DataCheckCheckBox.Checked;DateNavigatorCheckBox.Checked;"
    "DeSiShuCheckBox.Checked;DiPyanSteamsCheckBox.Checked;DiShenCheckBox.Checked;"
    "EditSunTimeDeltaSign.Color;EditSunTimeDeltaSign.Enabled;EditSunTimeDeltaSign.Text;"
    "FlyStarsCheckBox.Checked;MarkMenAndStarCheckBox.Checked;MaskEditDolg.Text;MaskEditDolgSign.Text;"
    "MaskEditSunTimeDelta.Color;MaskEditSunTimeDelta.Enabled;MaskEditSunTimeDelta.Text;MaskEditTZ.Text;"
    "OuterSteamsAndBranchesCheckBox.Checked;OuterSteamsCheckBox.Checked;"
    "OuterSteamsCheckBoxTarvStyle.Checked;OuterSteamsCheckBoxTarvStyle.Enabled;Position;"
    "RadioGroupDayOption.ItemIndex;StarsCheckBox.Checked;StartAnimationCheckBox.Checked;"
    "TyanPyanSteamsCheckBox.Checked;TyanShenCheckBox.Checked;CheckBoxExactTerms.Checked;CheckBoxTrueSolarTime.Checked;CheckBoxBuildAtOnce.Checked;"
    "ComboBoxTZ.Text;"
    "EditPlace.Text";

// Window placements as the file names them; a window keeps its own in the dynamic property
// "Position" (e.g. "poDesktopCenter" for the main window, "poMainFormCenter" for the settings).
constexpr const char* kPositionProperty = "Position";

// A stored number larger than its spin box can take (a zoom that this screen cannot hold) is kept in
// this dynamic property of the spin box and written back in place of the value shown, until the
// window clears it at the user's own change.
constexpr const char* kWantedValueProperty = "wantedValue";

// Field colours as the file writes them: the default colour and the system's inactive-caption
// colour. A field's colour is kept in its dynamic property "Color" and shown in its palette.
constexpr qint32 kDefaultColor = 536870912;
constexpr qint32 kInactiveCaptionColor = -2147483645;
void setFieldColor(QWidget* field, qint32 color);
qint32 fieldColor(const QWidget* field);

struct PersistedProperty {
    QString component; // object name; empty for the window itself
    QString property;  // Checked, Enabled, Text, Color, Value, ItemIndex, Position, ...
};
// The list in order, grouped component by component in the order of their first appearance.
std::vector<PersistedProperty> persistedProperties(const QString& list);

// How each kind of property is written: Checked and Enabled as 1 or 0, Text unchanged, Color as a
// signed decimal, Value in general number format with a point, ItemIndex as a decimal, Position
// as the placement's identifier. Any other property is read through the widget's Qt property of
// that name (first letter in lower case).
//
// Restoring sets every listed property whose key is present and holds a value of its kind, as a
// user's change would (check boxes and fields run their change handlers; a combo box selects the
// matching item, or takes the text when editable, without signalling). A missing key, or a number
// outside a spin box's range, or zone minutes out of range, leaves the current value. An unreadable
// or damaged file restores nothing.
void restoreSection(QSettings& settings, QWidget* window, const QString& section, const QString& list);
void saveSection(QSettings& settings, const QWidget* window, const QString& section, const QString& list);

// A configuration text that is not an INI text of ours: not UTF-8, control characters, or a line
// that is neither a section, a key=value line nor a comment. Such a file restores nothing and is
// replaced by a clean one at exit.
bool isDamagedConfigText(const QByteArray& bytes);
bool isDamagedConfigFile(const QString& path);

// Zone minutes beyond kMaxZoneMinutes either way: such a stored value is not restored and the
// settings window marks it instead of applying it. A text that is no number counts as 0 and passes.
bool zoneMinutesInRange(const QString& text);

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

// Opens "calc.conf" for reading and writing (the folder is created when it is written), after
// setAsideUnusableConfig; its message, if any, goes to `notice`.
std::unique_ptr<QSettings> openConfig(std::optional<QString>* notice = nullptr);

// Writes the sections of every window in one pass at exit; the file is replaced atomically (QSettings
// writes through QSaveFile), so a failure leaves the previous file as it was. A damaged file is
// replaced by a clean one. Returns one message for the user, with the reason, only when the write
// failed.
std::optional<QString> writeConfiguration(const std::function<void(QSettings&)>& writeSections);

} // namespace zorkan
