// What the chart needs from the system: today's date, Japan's 1948–51 summer time (a table in
// the program), and the chart settings kept in the user's own file chart.ini (not RUVO.INI,
// whose writer keeps only the keys it knows).
#pragma once

#include "chart_text.h"
#include "summer_time.h"

#include <QByteArray>
#include <QString>

namespace ruvo {

// Today's date, for the current marks of the luck and yearly pillars.
chart::Today chartToday();

// The chart settings file: $XDG_CONFIG_HOME/RUVO/chart.ini, else ~/.config/RUVO/chart.ini;
// empty when neither variable names an absolute folder (no place to keep settings).
QString chartSettingsPath();

// The chart settings stored for this user, with the defaults for anything missing or unknown.
// The file is read only when it is a regular file of at most kMaxSettingsFileBytes, and never
// waited for; otherwise the defaults come back and problem (when given) says why. A missing
// file is no problem.
chart::Settings loadChartSettings(QString* problem = nullptr);

// Stores the settings that differ between before and after, and only those: the file is read
// again, the changed keys replaced or added, every other line kept, and the whole file written
// back under its lock, so a change made meanwhile by another RUVO process stays. False, and
// problem (when given) saying that the setting holds for this run only, when it was not stored.
bool saveChartSettings(const chart::Settings& before, const chart::Settings& after,
                       QString* problem = nullptr);

// The chart.ini text with the settings that differ between before and after set to after's
// values, and every other line kept: what saveChartSettings writes over text.
QByteArray mergeChartSettings(const QByteArray& text, const chart::Settings& before,
                              const chart::Settings& after);

// The settings a chart.ini text holds, the defaults for anything missing or unknown. Keys are
// read from the [General] section or before any section, as QSettings writes them.
chart::Settings parseChartSettings(const QByteArray& text);

} // namespace ruvo
