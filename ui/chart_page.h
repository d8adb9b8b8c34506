// The 命式 as one printed A4 page, portrait: the birth, the notes on boundaries, the settings
// used, the grid, 空亡, 大運 and 年運, and the program's name and version in the footer, in the
// Japanese Gothic fonts of the window. The window prints it and exports it as PDF; the command
// line writes the same PDF without a window (`--chart ... --pdf FILE`).
#pragma once

#include "chart_text.h"

#include <QString>
#include <optional>

class QPainter;
class QPrinter;

namespace ruvo {

// What a page shows besides the chart itself: the day it is read for, the window's line
// about the main window's reading (empty when there is none) and the 五行 picture the window
// shows (the bars, or the pentagon).
struct ChartPageExtras {
    chart::Today readingDay;
    QString mainReading;
    bool pentagon = false;
};

// Every line of the settings in force, default or not, as the page lists them.
QString chartSettingsText(const chart::Settings& s);

// Paints the page on a printer set up for it (A4 portrait, full page). False when the printer
// cannot be painted on.
bool printChartPage(QPrinter& printer, const chart::Chart& c, const ChartPageExtras& extras);

// Writes the page as a PDF file. nullopt on success, the user's message otherwise.
std::optional<QString> writeChartPdf(const QString& path, const chart::Chart& c,
                                     const ChartPageExtras& extras);

} // namespace ruvo
