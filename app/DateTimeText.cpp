#include "app/DateTimeText.h"

#include <QLocale>
#include <QRegularExpression>

QString shortDateFormat() {
    QString f = QLocale().dateFormat(QLocale::ShortFormat);
    // A format with month or weekday names does not fit the editor's ten characters: numbers instead.
    if (f.contains(QStringLiteral("MMM")) || f.contains(QStringLiteral("ddd"))) return QStringLiteral("dd.MM.yyyy");
    // Widen a one- or two-letter year to four letters.
    f.replace(QRegularExpression(QStringLiteral("(?<!y)y{1,2}(?!y)")), QStringLiteral("yyyy"));
    return f;
}

QString longTimeFormat() {
    QString f = QLocale().timeFormat(QLocale::LongFormat);
    f.remove(QRegularExpression(QStringLiteral("\\s*t+\\s*"))); // no zone name
    return f.trimmed();
}

QString formatDateAndTime(const QDate& date, const QTime& time, bool alwaysTime) {
    const QLocale locale;
    QString text = locale.toString(date, shortDateFormat());
    if (alwaysTime || time != QTime(0, 0)) text += QLatin1Char(' ') + locale.toString(time, longTimeFormat());
    return text;
}

QString instantText(double days, bool alwaysTime) {
    const zorkan::DateTimeParts parts = zorkan::splitDays(days);
    return formatDateAndTime(QDate(parts.date.year, parts.date.month, parts.date.day),
                             QTime(parts.time.hour, parts.time.minute, parts.time.second, parts.time.millisecond),
                             alwaysTime);
}

QString minuteText(zorkan::CivilMinute minute) {
    const zorkan::DateTimeParts parts = zorkan::partsOf(minute);
    return QLocale().toString(QDate(parts.date.year, parts.date.month, parts.date.day), shortDateFormat()) +
           QLatin1Char(' ') + QTime(parts.time.hour, parts.time.minute).toString(QStringLiteral("HH:mm"));
}
