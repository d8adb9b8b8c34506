// The 命式 as one printed A4 page, portrait: the birth, the notes on boundaries, the settings
// used, the grid, 空亡, 大運 and 年運, and the program's name and version in the footer, in the
// Japanese Gothic fonts of the window. The window prints it and exports it as PDF; the command
// line writes the same PDF without a window (`--chart ... --pdf FILE`). The 相性 of two people
// is printed the same way, on a page of its own.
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

// One of the two people of a 相性 page: the name as the list keeps it ("" for none) and the chart.
struct CompatPerson {
    QString name;
    const chart::Chart& chart;
};

// The 相性 page, A4 portrait: both people side by side (name, birth, grid, 五行) and the facts
// that join them. Printed and written as PDF as the 命式 page is.
bool printCompatPage(QPrinter& printer, const CompatPerson& a, const CompatPerson& b);
std::optional<QString> writeCompatPdf(const QString& path, const CompatPerson& a,
                                      const CompatPerson& b);

} // namespace ruvo
