// The «Расчёт» text of the main window: how the Ju of the current family was chosen, worded from
// what the recomputation reports (the term, the 符头 and 超神/接气, the 置闰 steps, the Yuan).
#pragma once

#include <QDate>
#include <QString>

#include "calendar/yuan_ju.h"

// solarDay: the date of the moment's solar day (the day pillar's day); termStart: the term's start
// as the status bar shows it.
QString juCalculationText(const zorkan::JuDerivation& why, const QDate& solarDay, const QString& termStart);
