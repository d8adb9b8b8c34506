/*
 * Turns a computed Chart into the texts the program shows: the grid cells, the header and note
 * lines, the 大運 and 年運 tables, the 月運 block, the whole copied text and the tab-separated rows of
 * the command line. chartText builds the copied text by calling headerLines, columnCells,
 * voidLine, luckLine, currentLuck, yearRange and monthText in that order, appending everything to
 * one string. appendTsvRow writes the fields of one row in the same order that tsvHeader names
 * them. Every number goes through NumberText, so padding and decimals are decided in one place.
 * The only state kept between calls is appendTsvRow's thread-local relation buffer.
 */
#include "chart_text.h"

#include "chart_boundary.h"
#include "numbers.h"
#include "reading_aids.h"

namespace ruvo::chart {

namespace {

// Numbers in the chart's texts, through the program's one formatter (numbers.h).
std::u16string num(int64_t v) {
    // A plain number with no padding, used for years, ages and counts.
    return NumberText(v).str();
}

std::u16string two(int v) {
    // The value is widened to int64_t for NumberText, and ZeroPadded{2} gives the two-digit fields
    // of dates and clock times.
    return NumberText(int64_t{v}, ZeroPadded{2}).str();
}

std::u16string pillarName(int32_t p) {
    return std::u16string(sexagenaryName(p));
}

std::u16string termText(const Term& t) {
    // The sectional term's name, a space, then its JST moment without seconds.
    return std::u16string(sectionalTermName(t.index)) + u" " + momentText(t.jst, false);
}

// The columns in the order the command line lists them: year, month, day, hour.
constexpr std::array<int, 4> kTsvOrder{YearCol, MonthCol, DayCol, HourCol};

} // namespace

std::u16string momentText(const JstMoment& t, bool withSeconds) {
    std::u16string s;
    // Delegates to appendMomentText, so the returned form and the appended form cannot drift
    // apart.
    appendMomentText(s, t, withSeconds);
    return s;
}

void appendMomentText(std::u16string& out, const JstMoment& t, bool withSeconds) {
    out += NumberText(int64_t{t.year});
    // The year goes out unpadded; each later field is written after its own separator and padded,
    // so 2024, 3, 5, 9, 7 gives "2024-03-05 09:07".
    for (const auto& [sep, v] : {std::pair{u'-', t.month}, std::pair{u'-', t.day},
                                 std::pair{u' ', t.hour}, std::pair{u':', t.minute}}) {
        out += sep;
        out += NumberText(int64_t{v}, ZeroPadded{2});
    }
    // The TSV passes true here so that term moments carry seconds; termText passes false.
    if (withSeconds) {
        out += u':';
        out += NumberText(int64_t{t.second}, ZeroPadded{2});
    }
}

// Each of these four functions returns a view of a string literal, so the view stays valid after
// the call. A value outside the listed cases falls through to an empty view.
std::u16string_view lateRatName(LateRat v) {
    switch (v) {
    case LateRat::NightRat:
        return u"夜子時";
    case LateRat::DayAt23:
        return u"23時で日替わり";
    case LateRat::SameDayRat:
        return u"当日の子";
    }
    return {};
}
std::u16string_view clockFixName(ClockFix v) {
    switch (v) {
    case ClockFix::None:
        return u"なし";
    case ClockFix::LocalMean:
        return u"地方時差";
    case ClockFix::LocalMeanAndEquation:
        return u"地方時差＋均時差";
    }
    return {};
}
std::u16string_view hiddenCountName(HiddenCount v) {
    switch (v) {
    case HiddenCount::CalendarDays:
        return u"月律分野 (暦日数)";
    case HiddenCount::ElapsedTime:
        return u"月律分野 (経過時間)";
    case HiddenCount::MainOnly:
        return u"本気のみ";
    }
    return {};
}
std::u16string_view ageRoundingName(AgeRounding v) {
    switch (v) {
    case AgeRounding::Nearest:
        return u"四捨五入";
    case AgeRounding::Down:
        return u"切り捨て";
    case AgeRounding::Up:
        return u"切り上げ";
    }
    return {};
}

std::array<std::u16string, 7> columnCells(const Chart& c, int column) {
    // at() throws std::out_of_range for a column outside 0..3.
    const Column& col = c.columns.at(static_cast<size_t>(column));
    // An absent column, such as an unknown hour, gives seven empty cells, so the grid keeps its
    // shape.
    if (!col.present) return {};
    // The cells come in GridRows order. In the day column, the top cell holds the day-master label
    // instead of a Ten-God star.
    return {column == DayCol ? std::u16string(u"日主") : std::u16string(tenGodName(col.stemStar)),
            std::u16string(stemName(stemOf(col.pillar))),
            std::u16string(branchName(branchOf(col.pillar))),
            std::u16string(stemName(col.hiddenStem)),
            std::u16string(tenGodName(col.hiddenStar)),
            std::u16string(stageName(col.stage)),
            std::u16string(nayinName(col.pillar))};
}

std::vector<std::u16string> headerLines(const Chart& c) {
    const Birth& b = c.birth;
    std::u16string birth =
        u"生年月日 " + num(b.year) + u"年" + num(b.month) + u"月" + num(b.day) + u"日 ";
    // The time is printed only when both hour and minute are set; otherwise the time-less text is
    // used.
    if (b.hour && b.minute) {
        birth += two(*b.hour) + u":" + two(*b.minute) + (b.inSummerTime ? u" (夏時刻)" : u" (JST)");
    } else {
        birth += u"時刻なし";
    }
    // Three cases are possible: male, female, and the text for an unspecified sex.
    birth += b.sex == Sex::Male ? u" 男" : b.sex == Sex::Female ? u" 女" : u" 性別なし";
    // The second line gives the current sectional term, the next one and c.monthDay, the day count
    // within the month.
    std::vector<std::u16string> lines{birth, u"節入り " + termText(c.term) + u"　次 " +
                                                 termText(c.nextTerm) + u"　(" + num(c.monthDay) +
                                                 u"日目)"};

    std::vector<std::u16string> notes;
    const Settings& s = c.settings;
    // A default-constructed Settings is the baseline, so each note is added only when the chart's
    // setting differs from it. A chart with all defaults and no corrections gets just two lines.
    const Settings d;
    if (s.lateRat != d.lateRat)
        notes.push_back(u"子の刻: " + std::u16string(lateRatName(s.lateRat)));
    if (s.clockFix != d.clockFix) {
        // The longitude appears only with a clock correction, with two decimals from
        // FixedPoint{2}.
        notes.push_back(u"時刻補正: " + std::u16string(clockFixName(s.clockFix)) + u" 東経" +
                        NumberText(s.longitude, FixedPoint{2}).str() + u"°");
    }
    if (s.summerTimeFix != d.summerTimeFix) notes.emplace_back(u"夏時刻補正: あり");
    if (s.hiddenCount != d.hiddenCount) {
        notes.push_back(u"蔵干: " + std::u16string(hiddenCountName(s.hiddenCount)));
    }
    if (s.ageRounding != d.ageRounding) {
        notes.push_back(u"立運の端数: " + std::u16string(ageRoundingName(s.ageRounding)));
    }
    if (b.inSummerTime) notes.emplace_back(u"夏時刻の期間です");
    // This is true when the hour column is present and any field of the corrected reading moment
    // differs from the entered birth. The corrected moment is then added as a note.
    const bool fixed = c.columns[HourCol].present &&
                       (c.readYear != b.year || c.readMonth != b.month || c.readDay != b.day ||
                        c.readHour != *b.hour || c.readMinute != *b.minute);
    if (fixed) {
        notes.push_back(u"補正後の時刻 " + num(c.readYear) + u"-" + two(c.readMonth) + u"-" +
                        two(c.readDay) + u" " + two(c.readHour) + u":" + two(c.readMinute));
    }
    // All notes share one line, separated by full-width spaces, and the line is left out when
    // there are none. personLine in compat.cpp uses only the first line.
    if (!notes.empty()) lines.push_back(joinTexts(notes, u"　"));
    return lines;
}

std::u16string voidLine(const Chart& c) {
    // Both void pairs are taken from the pillars themselves. The day stem is followed by its
    // yin/yang mark.
    const int dayStem = stemOf(c.columns[DayCol].pillar);
    return u"空亡 日 " + std::u16string(voidBranches(c.columns[DayCol].pillar)) + u"・年 " +
           std::u16string(voidBranches(c.columns[YearCol].pillar)) + u"　日干 " +
           std::u16string(stemName(dayStem)) + (isYang(dayStem) ? u" (陽)" : u" (陰)");
}

std::u16string luckLine(const Chart& c) {
    // Without luck data (no sex given) a fixed text stands in for the whole line.
    if (!c.hasLuck) return u"性別の指定なし";
    // The start is given as the birth year plus the starting age, in the birth month. For example,
    // a birth in 1984-05 with startAge 8 gives "1992年5月から".
    return std::u16string(c.forward ? u"順行" : u"逆行") + u" 立運 " + num(c.startAge) + u"歳 (" +
           num(c.startYears) + u"年" + num(c.startMonths) + u"ヶ月, " +
           num(c.birth.year + c.startAge) + u"年" + num(c.birth.month) + u"月から)";
}

std::array<std::u16string, 4> luckCells(const Chart& c, int k) {
    const LuckPillar& l = c.luck.at(static_cast<size_t>(k));
    const int dayStem = stemOf(c.columns[DayCol].pillar);
    // The star and stage are reckoned from the day stem against the luck pillar's stem and branch.
    return {num(l.age) + u"歳", pillarName(l.pillar),
            std::u16string(tenGodName(tenGod(dayStem, stemOf(l.pillar)))),
            std::u16string(stageName(stage(dayStem, branchOf(l.pillar))))};
}

std::u16string luckYears(const Chart& c, int k) {
    const int32_t from = c.birth.year + c.luck.at(static_cast<size_t>(k)).age;
    // A pillar spans ten calendar years, both ends included: a birth year of 1978 and an age of 8
    // give "1986–1995".
    return num(from) + u"–" + num(from + 9);
}

int currentLuck(const Chart& c, const Today& today) {
    if (!c.hasLuck) return -1;
    // The age is the exact age ageOn gives on the reading day, not a plain difference of years.
    const int32_t age =
        ageOn(c.birth.year, c.birth.month, c.birth.day, today.year, today.month, today.day);
    int current = -1;
    // Scans ten entries and keeps the last index whose start age is at most the age. Before the
    // first start age, the result stays -1.
    for (int k = 0; k < 10; ++k) {
        if (c.luck.at(static_cast<size_t>(k)).age <= age) current = k;
    }
    return current;
}

std::array<std::u16string, 5> yearCells(const Chart& c, int32_t year) {
    const int dayStem = stemOf(c.columns[DayCol].pillar);
    const int32_t p = yearIndex(year);
    // The age here is only the difference of years, unlike currentLuck, which uses ageOn.
    return {num(year), num(year - c.birth.year) + u"歳", pillarName(p),
            std::u16string(tenGodName(tenGod(dayStem, stemOf(p)))),
            std::u16string(stageName(stage(dayStem, branchOf(p))))};
}

std::pair<int32_t, int32_t> yearRange(const Chart& c, const Today& today) {
    // The range starts five years back but never before the birth year, and ends ten years ahead
    // but never before the start. A birth in 2022 read in 2024 gives 2022..2034. A birth in 2040
    // read in 2024 gives the single year 2040.
    const int32_t from = std::max(c.birth.year, today.year - 5);
    return {from, std::max(from, today.year + 10)};
}

std::u16string monthText(const Chart& c, const Today& today) {
    std::u16string t = u"月運 (" + num(today.year) + u")\n";
    std::array<MonthRow, 12> rows;
    // monthLuck throws ChartError when the year's terms cannot be computed. The block then holds a
    // single message line, so chartText still finishes.
    try {
        rows = monthLuck(c, today.year, today);
    } catch (const ChartError&) {
        return t + u"この年の節入りは計算できません\n";
    }
    t += u"現在\t月\t節入り\t干支\t通変星\t十二運\t空亡\n";
    for (const MonthRow& m : rows) {
        // The mark sits in its own first column; other rows begin with the tab, which leaves that
        // cell empty.
        if (m.current) t += u"▶";
        // Appended piece by piece: GCC 12's Release build misreads the string sums as an
        // overlapping copy (-Wrestrict).
        t += u'\t';
        t += branchName(m.branch);
        t += u'月';
        for (const auto& cell : monthCells(m)) {
            t += u'\t';
            t += cell;
        }
        t += u"\n";
    }
    return t;
}

std::u16string chartText(const Chart& c, const Today& today) {
    std::u16string t = u"命式\n";
    // The header lines come first, then the note lines from noteLines.
    for (const auto& line : headerLines(c))
        t += line + u"\n";
    for (const auto& line : noteLines(c))
        t += line + u"\n";
    t += u"\t";
    // The leading tab leaves the corner cell empty above the row titles.
    t += joinTexts({GridColumns[0], GridColumns[1], GridColumns[2], GridColumns[3]}, u"\t");
    t += u"\n";
    std::array<std::array<std::u16string, 7>, 4> cells;
    // Cells are gathered per column, then written row by row, which turns the four columns into
    // the seven grid rows.
    for (int col = 0; col < 4; ++col)
        cells.at(static_cast<size_t>(col)) = columnCells(c, col);
    for (size_t row = 0; row < GridRows.size(); ++row) {
        t += GridRows.at(row);
        for (const auto& col : cells)
            t += u"\t" + col.at(row);
        t += u"\n";
    }
    // The 空亡 marks as a row of their own, so each branch cell stays the branch alone for a
    // spreadsheet and every row keeps its four cells.
    t += GridVoidRow;
    for (const auto& mark : gridVoidCells(c)) {
        t += u'\t';
        t += mark;
    }
    t += u"\n";
    t += voidLine(c) + u"\n";
    t += gridVoidLine(c) + u"\n";
    // The counts are computed once and used for both the 五行 line and the 通変星 line.
    const ElementCounts counts = countElements(c);
    t += u"五行 " + elementLine(counts) + u"\n";
    t += u"通変星 " + groupLine(counts) + u"\n";
    const auto relations = chartRelationTexts(c);
    // The heading gets a "なし" suffix when there are no relations; otherwise each relation follows
    // on its own tab-indented line.
    t += u"合・冲・刑・害" + std::u16string(relations.empty() ? u" なし" : u"") + u"\n";
    for (const auto& r : relations)
        t += u"\t" + r + u"\n";
    t += u"大運 " + luckLine(c) + u"\n";
    const int dayStem = stemOf(c.columns[DayCol].pillar);
    // The luck and yearly tables share this lambda, so both end with the same four cells. The void
    // cell is checked against the day pillar and left empty when the branch is not void, which
    // keeps the cell count fixed.
    auto stars = [&](int32_t p) {
        return pillarName(p) + u"\t" + std::u16string(tenGodName(tenGod(dayStem, stemOf(p)))) +
               u"\t" + std::u16string(stageName(stage(dayStem, branchOf(p)))) + u"\t" +
               (isVoidBranch(c.columns[DayCol].pillar, branchOf(p)) ? u"空亡" : u"");
    };
    if (c.hasLuck) {
        t += u"現在\t年齢\t開始年\t終了年\t干支\t通変星\t十二運\t空亡\n";
        const int current = currentLuck(c, today);
        for (int k = 0; k < 10; ++k) {
            const LuckPillar& l = c.luck.at(static_cast<size_t>(k));
            const int32_t from = c.birth.year + l.age;
            if (k == current) t += u"▶";
            // Age, start year and end year. The end year is nine years after the start, as in
            // luckYears.
            for (const std::u16string& cell : {num(l.age), num(from), num(from + 9)}) {
                t += u"\t";
                t += cell;
            }
            t += u"\t";
            t += stars(l.pillar);
            t += u"\n";
        }
    }
    t += u"年運 (鑑定年 " + num(today.year) + u")\n";
    t += u"現在\t西暦\t年齢\t干支\t通変星\t十二運\t空亡\n";
    const auto [from, to] = yearRange(c, today);
    // Both ends of yearRange are included, and the mark goes on the reading year.
    for (int32_t y = from; y <= to; ++y) {
        if (y == today.year) t += u"▶";
        for (const std::u16string& cell : {num(y), num(y - c.birth.year)}) {
            t += u"\t";
            t += cell;
        }
        t += u"\t";
        t += stars(yearIndex(y));
        t += u"\n";
    }
    t += monthText(c, today);
    return t;
}

std::u16string tsvHeader() {
    // There are twenty field names, which must stay in the order appendTsvRow writes its fields.
    return u"year\tmonth\tday\thour\ttsuhen\tzokan\tzokan_tsuhen\tunsei\tnayin\tkuubou_day\t"
           u"kuubou_year\tdirection\tritsuun_days\tritsuun\tdayun\tsetsuiri\tnext_setsuiri\t"
           u"gogyou\tgroups\trelations";
}

std::u16string tsvRow(const Chart& c) {
    std::u16string row;
    // A thin wrapper over appendTsvRow, so both forms produce the same bytes.
    appendTsvRow(row, c);
    return row;
}

namespace {

// One cell per column of the grid in the order of the command line (year, month, day, hour),
// sep between them; an absent hour leaves its cell empty. cell appends a column's value.
template <typename Cell>
void appendColumns(std::u16string& out, const Chart& c, std::u16string_view sep, bool withDay,
                   Cell cell) {
    // Separators go only between cells, so an absent column still has its slot but an empty cell.
    // With sep "/" and no hour, a row ends in "/" and nothing after it. When withDay is false, the
    // day column is dropped entirely.
    bool first = true;
    for (int k : kTsvOrder) {
        if (k == DayCol && !withDay) continue;
        if (!first) out += sep;
        first = false;
        const Column& col = c.columns[static_cast<size_t>(k)];
        if (col.present) cell(col);
    }
}

// The five numbers separated by "/".
void appendCounts(std::u16string& out, const std::array<int, 5>& v) {
    // For example, {2, 1, 0, 3, 2} gives "2/1/0/3/2".
    for (size_t k = 0; k < v.size(); ++k) {
        if (k > 0) out += u'/';
        out += NumberText(int64_t{v[k]});
    }
}

} // namespace

void appendTsvRow(std::u16string& out, const Chart& c) {
    // The four pillars, year first, each in its own tab-separated field.
    appendColumns(out, c, u"\t", true, [&](const Column& k) { out += sexagenaryName(k.pillar); });
    // The grid's rows, a field each: the stem stars (the day's own is the day master), the
    // hidden stems, their stars, the twelve stages and 納音.
    out += u'\t';
    // The day is skipped here, so the stem-star field holds at most three entries.
    appendColumns(out, c, u"/", false, [&](const Column& k) { out += tenGodName(k.stemStar); });
    out += u'\t';
    // With an empty separator, the hidden stems' names are written one after another in a single
    // field.
    appendColumns(out, c, u"", true, [&](const Column& k) { out += stemName(k.hiddenStem); });
    out += u'\t';
    appendColumns(out, c, u"/", true, [&](const Column& k) { out += tenGodName(k.hiddenStar); });
    out += u'\t';
    appendColumns(out, c, u"/", true, [&](const Column& k) { out += stageName(k.stage); });
    out += u'\t';
    appendColumns(out, c, u"/", true, [&](const Column& k) { out += nayinName(k.pillar); });
    out += u'\t';
    // The void pairs of the day pillar and the year pillar, in separate fields.
    out += voidBranches(c.columns[DayCol].pillar);
    out += u'\t';
    out += voidBranches(c.columns[YearCol].pillar);
    if (c.hasLuck) {
        out += c.forward ? u"\t順行\t" : u"\t逆行\t";
        // The starting point in days is written with four decimals, from FixedPoint{4}.
        out += NumberText(c.startDays, FixedPoint{4});
        out += u'\t';
        out += NumberText(int64_t{c.startAge});
        out += u'\t';
        // All luck pillars go into one field, separated by spaces.
        for (size_t k = 0; k < c.luck.size(); ++k) {
            if (k > 0) out += u' ';
            out += sexagenaryName(c.luck[k].pillar);
        }
    } else {
        // Four empty fields stand in for direction, days, age and 大運, so the row still matches the
        // header.
        out += u"\t\t\t\t";
    }
    out += u'\t';
    // The term moments include seconds, unlike the copied text.
    appendMomentText(out, c.term.jst, true);
    out += u'\t';
    appendMomentText(out, c.nextTerm.jst, true);
    const ElementCounts e = countElements(c);
    out += u'\t';
    appendCounts(out, e.elements);
    out += u'\t';
    appendCounts(out, e.groups);
    out += u'\t';
    // The relations' list keeps its memory from row to row on each thread.
    thread_local std::vector<Relation> relations;
    std::array<Place, 4> storage;
    const std::span<const Place> places = chartPlaces(c, storage);
    // relationsAmong refills the reused buffer, with options from the chart's settings.
    relationsAmong(places, relationOptions(c.settings), relations);
    for (size_t k = 0; k < relations.size(); ++k) {
        if (k > 0) out += u" / ";
        // Relations are joined with " / ", and each is named through the places found above.
        appendRelationText(out, relations[k], places);
    }
}

} // namespace ruvo::chart

namespace ruvo::chart {

std::u16string monthTsvHeader() {
    // Seven field names, in the order monthTsvRows writes them.
    return u"month\tsetsuiri\tpillar\ttsuhen\tunsei\tkuubou\tcurrent";
}

std::vector<std::u16string> monthTsvRows(const Chart& c, int32_t year, const Today& today) {
    std::vector<std::u16string> out;
    // Unlike monthText, this does not catch ChartError; it passes to the caller.
    for (const MonthRow& m : monthLuck(c, year, today)) {
        std::u16string row = std::u16string(branchName(m.branch));
        for (const auto& cell : monthCells(m))
            row += u"\t" + cell;
        // The current mark is the last field here, while monthText puts it first.
        row += m.current ? u"\t▶" : u"\t";
        out.push_back(std::move(row));
    }
    return out;
}

std::u16string joinTexts(const std::vector<std::u16string>& parts, std::u16string_view sep) {
    std::u16string out;
    for (size_t k = 0; k < parts.size(); ++k) {
        // Separators go only between parts: an empty list gives an empty string, and one part
        // gives that part alone.
        if (k > 0) out += sep;
        out += parts[k];
    }
    return out;
}

} // namespace ruvo::chart
