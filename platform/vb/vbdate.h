#pragma once
// The platform's date: a double counting days from 1899-12-30, the fraction the
// time of day. Negative values keep the time fraction positive in magnitude,
// as the platform stores them (-1.25 is 1899-12-29 06:00).

#include <QDateTime>

namespace vb {

double toOADate(const QDateTime& dt);
QDateTime fromOADate(double value);
// The base date itself, on which stored times of day lie.
QDate baseDate();

} // namespace vb
