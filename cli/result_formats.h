// The ways the result of one date is written: the record block the window's save writes, or one
// tab-separated row.
#pragma once

#include "calc_state.h"
#include "text_sink.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

namespace ruvo {

// One calculated date as a format sees it.
struct DateResult {
    uint64_t index;              // position in the input, from 0
    std::u16string_view input;   // the date text as the date box holds it
    bool ok;                     // false: the calculation failed
    const CalcState& state;      // the record after the calculation and ChRc
    std::u16string_view message; // the message line: the error text of a failed calculation
    // The columns of the input line before its date, with the tab after each, written
    // unchanged first: the first cells of a row, or the first line of a block. Empty: none.
    std::u16string_view prefix = {};
    bool echoInput = false; // a block starts with the input line (a row has it already)
};

class ResultFormat {
public:
    virtual ~ResultFormat() = default;
    // Written once before the first date (a heading row, say); may write nothing.
    virtual void begin(TextSink& out) { (void)out; }
    // The output of one date, including whatever separates it from the date before.
    virtual void write(TextSink& out, const DateResult& r) = 0;
};

// The nine record lines of each date, one empty line between two dates (as an append writes
// it); a failed date gives one line, the program's error text.
std::unique_ptr<ResultFormat> makeRecordFormat();

// A heading row, then one tab-separated row per date: the input text, the record values without
// the labels' padding blanks, and a last column with the error text of a failed date.
std::unique_ptr<ResultFormat> makeTsvFormat();

// Writes an input text as one TSV cell: backslash, tab, CR and NUL escaped as \\, \t, \r and \0
// so that they cannot break the row.
void writeInputCell(TextSink& out, std::u16string_view t);

// The heading row of the TSV format, tab-separated.
std::u16string_view tsvHeading();

// Writes r through format. When the output is CP932 and some character of r has no CP932 code,
// nothing of r is written but the same row or block as a failure that says so (the prefix's
// cells left empty), and false is returned; no substitute byte reaches the output.
bool writeEncodable(ResultFormat& format, TextSink& out, const DateResult& r);

// The message of a line whose text cannot be written in CP932.
std::u16string unencodableMessage();

// The input line split at its last tab: the columns before the date (each with its tab) and
// the date text.
struct InputColumns {
    std::u16string_view prefix;
    std::u16string_view date;
};
InputColumns splitColumns(std::u16string_view line);

// Year, month and day when text is a real date of the calendar the program counts in: "Y M D",
// three whole numbers (the year may be negative) between ASCII blanks, as the date box reads
// them, the month 1 to 12 and the day within its month; nullopt otherwise.
std::optional<std::array<int32_t, 3>> readRealDate(std::u16string_view text);
inline bool isRealDate(std::u16string_view text) {
    return readRealDate(text).has_value();
}

// The message of a line that is not a real date (--strict).
inline constexpr std::u16string_view kNotADate =
    u"日付ではありません: 「年 月 日」の形の実在の日付を書いてください";

} // namespace ruvo
