// The texts of dates and times in the system's formats, shared by the date editor, the navigator and
// the windows' labels.
#pragma once

#include <QDate>
#include <QString>
#include <QTime>

#include "calendar/instant.h"

// The system's short date format with the year widened to four digits ("dd.MM.yyyy", "M/d/yyyy").
QString shortDateFormat();
// The system's long time format without a zone name ("HH:mm:ss").
QString longTimeFormat();
// An instant's date and time in those formats; the time is left out when it is exactly midnight,
// unless `alwaysTime` asks for it (a solar term's start shows its time even at midnight).
QString formatDateAndTime(const QDate& date, const QTime& time, bool alwaysTime = false);
// An instant's day count (on any scale) as formatDateAndTime writes it.
QString instantText(double days, bool alwaysTime = false);
// A minute as every date field of the program shows it: the system's short date and hh:mm.
QString minuteText(zorkan::CivilMinute minute);
