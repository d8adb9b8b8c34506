// The texts of a chart as the chart window, its copy and the command line show them. One place
// builds every cell, so the window, the copied text and the command line's rows agree byte for
// byte.
#pragma once

#include "chart.h"

#include <array>
#include <string>
#include <vector>

namespace ruvo::chart {

struct Today {
    int32_t year = 0, month = 0, day = 0;
};

// The rows of the chart grid, top to bottom.
inline constexpr std::array<const char16_t*, 7> GridRows{
    u"通変星", u"天干", u"地支", u"蔵干", u"蔵干の通変星", u"十二運", u"納音"};
// The column titles, left to right (hour, day, month, year).
inline constexpr std::array<const char16_t*, 4> GridColumns{u"時柱", u"日柱", u"月柱", u"年柱"};

// The seven cells of a column, in the order of GridRows; all empty for a missing hour.
std::array<std::u16string, 7> columnCells(const Chart& c, int column);
// Header lines: the birth, the 節 of the month and the next one, the settings that differ
// from the defaults and the notes (summer time, clock fixes).
std::vector<std::u16string> headerLines(const Chart& c);
// "空亡 日 寅卯・年 戌亥　日干 丙 (陽)".
std::u16string voidLine(const Chart& c);
// "順行 立運 8歳 (7年11ヶ月, 1992年5月から)"; "性別の指定なし" without a sex.
std::u16string luckLine(const Chart& c);
// One luck pillar: age, pillar, Ten-God star and Twelve-stage star of its stem and branch.
std::array<std::u16string, 4> luckCells(const Chart& c, int k);
// The calendar years a luck pillar runs, "1986–1995" (the years its first and last age are
// reached).
std::u16string luckYears(const Chart& c, int k);
// The luck pillar running on a day (-1 when none yet).
int currentLuck(const Chart& c, const Today& today);
// One yearly pillar: year, age, pillar, Ten-God star, Twelve-stage star.
std::array<std::u16string, 5> yearCells(const Chart& c, int32_t year);
// The years the yearly table shows around the current one (never before the birth year).
std::pair<int32_t, int32_t> yearRange(const Chart& c, const Today& today);

// The whole chart as text (lines ended by LF), as the window copies it; `today` is the day the
// chart is read for. Made to paste into a spreadsheet: the grid, 大運 and 年運 are blocks of
// tab-separated cells with a heading row, the same number of cells in every row, numbers alone
// in their cells and the current-row mark ▶ in a column of its own.
std::u16string chartText(const Chart& c, const Today& today);

// The 月運 block of the copied text: the reading day's year, twelve rows from the 寅 month,
// the current one marked.
std::u16string monthText(const Chart& c, const Today& today);
// The tab-separated 月運 of a year: a header row and twelve rows (no line ends); the rows throw
// ChartError when the year's 節 are out of reach.
std::u16string monthTsvHeader();
std::vector<std::u16string> monthTsvRows(const Chart& c, int32_t year, const Today& today);

// The tab-separated header row and one chart's row (no line end).
std::u16string tsvHeader();
std::u16string tsvRow(const Chart& c);
// The row appended to out: a caller that clears and reuses out writes rows without allocating.
void appendTsvRow(std::u16string& out, const Chart& c);

// A JST moment as "YYYY-MM-DD HH:MM" (withSeconds: ":SS" too).
std::u16string momentText(const JstMoment& t, bool withSeconds);
void appendMomentText(std::u16string& out, const JstMoment& t, bool withSeconds);
// Names of the settings' choices, as the window offers them.
std::u16string_view lateRatName(LateRat v);
std::u16string_view clockFixName(ClockFix v);
std::u16string_view hiddenCountName(HiddenCount v);
std::u16string_view ageRoundingName(AgeRounding v);

// The parts with sep between them (the lists of the copied text and the TSV cells).
std::u16string joinTexts(const std::vector<std::u16string>& parts, std::u16string_view sep);

} // namespace ruvo::chart
