#include "result_formats.h"

#include "calendar.h"
#include "cp932.h"
#include "errors.h"
#include "numbers.h"
#include "operations.h"

#include <algorithm>
#include <charconv>
#include <optional>

namespace ruvo {

namespace {

class RecordFormat : public ResultFormat {
public:
    void write(TextSink& out, const DateResult& r) override {
        if (r.index > 0) out.endLine();
        if (!r.prefix.empty()) out.line(r.prefix.substr(0, r.prefix.size() - 1));
        if (r.echoInput) out.line(r.input);
        if (!r.ok) {
            out.line(r.message);
            return;
        }
        const CalcState& s = r.state;
        for (const std::u16string* line : {&s.RcDate, &s.RcWk, &s.RcDays, &s.RcJDay, &s.RcKNS,
                                           &s.RcJKaN, &s.RcStr1, &s.RcStr2, &s.RcKB}) {
            out.line(*line);
        }
    }
};

constexpr std::u16string_view kTsvHeading =
    u"入力\t生年月日\t曜日\t日数\tユリウス日\t年干支\t年干支番号\t月干支\t月干支番号\t日干支\t"
    u"日干支番号\t生日干\t宿命星(年)\t宿命星(月)\t十二運星(年)\t十二運星(月)\t十二運星(日)\t"
    u"空亡\tメッセージ";

class TsvFormat : public ResultFormat {
public:
    void begin(TextSink& out) override { out.line(kTsvHeading); }

    void write(TextSink& out, const DateResult& r) override {
        out.text(r.prefix);
        writeInputCell(out, r.input);
        if (!r.ok) {
            // Every value column empty, the error text in the last one.
            out.ascii("\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t");
            out.line(r.message);
            return;
        }
        const CalcState& s = r.state;
        cell(out, s.RcDate);
        cell(out, s.WkNm);
        number(out, static_cast<int64_t>(s.DayCntDsp));
        number(out, static_cast<int64_t>(s.JDay));
        cell(out, s.YKNSNm);
        number(out, s.YKNS);
        cell(out, s.MKNSNm);
        number(out, s.MKNS);
        cell(out, s.DKNSNm);
        number(out, s.DKNS);
        cell(out, s.JKaNNm);
        cell(out, s.YStr1Nm);
        cell(out, s.MStr1Nm);
        cell(out, unpadded(s.YStr2Nm));
        cell(out, unpadded(s.MStr2Nm));
        cell(out, unpadded(s.DStr2Nm));
        cell(out, s.KBNm);
        out.ascii("\t"); // the message column is empty
        out.endLine();
    }

private:
    // The one-character Twelve-stage names carry blanks for alignment; the value is without.
    static std::u16string_view unpadded(std::u16string_view t) {
        const size_t first = t.find_first_not_of(u' ');
        return first == std::u16string_view::npos ? std::u16string_view() : t.substr(first);
    }
    static void cell(TextSink& out, std::u16string_view t) {
        out.ascii("\t");
        out.text(t);
    }
    static void number(TextSink& out, int64_t v) {
        char buf[24];
        buf[0] = '\t';
        const auto res = std::to_chars(buf + 1, buf + sizeof buf, v);
        out.ascii(std::string_view(buf, static_cast<size_t>(res.ptr - buf)));
    }
};

} // namespace

void writeInputCell(TextSink& out, std::u16string_view t) {
    size_t special = 0;
    for (char16_t c : t)
        special += (c == u'\\' || c == u'\t' || c == u'\r' || c == u'\0') ? 1 : 0;
    if (special == 0) {
        out.text(t);
        return;
    }
    std::u16string escaped;
    escaped.reserve(t.size() + special);
    for (char16_t c : t) {
        switch (c) {
        case u'\\':
            escaped += u"\\\\";
            break;
        case u'\t':
            escaped += u"\\t";
            break;
        case u'\r':
            escaped += u"\\r";
            break;
        case u'\0':
            escaped += u"\\0";
            break;
        default:
            escaped += c;
        }
    }
    out.text(escaped);
}

std::unique_ptr<ResultFormat> makeRecordFormat() {
    return std::make_unique<RecordFormat>();
}

std::unique_ptr<ResultFormat> makeTsvFormat() {
    return std::make_unique<TsvFormat>();
}

std::u16string_view tsvHeading() {
    return kTsvHeading;
}

std::u16string unencodableMessage() {
    return errorLine(kNotInCp932) + u" (CP932 にない文字があります)";
}

bool writeEncodable(ResultFormat& format, TextSink& out, const DateResult& r) {
    const size_t mark = out.bytes().view().size();
    out.clearUnencodable();
    format.write(out, r);
    if (!out.unencodable()) return true;
    out.bytes().truncate(mark);
    out.clearUnencodable();
    const std::u16string message = unencodableMessage();
    const std::u16string emptyCells(
        static_cast<size_t>(std::count(r.prefix.begin(), r.prefix.end(), u'\t')), u'\t');
    DateResult failed{r.index, u"", false, r.state, message, emptyCells, r.echoInput};
    format.write(out, failed);
    out.clearUnencodable();
    return false;
}

InputColumns splitColumns(std::u16string_view line) {
    const size_t tab = line.rfind(u'\t');
    if (tab == std::u16string_view::npos) return {{}, line};
    return {line.substr(0, tab + 1), line.substr(tab + 1)};
}

std::optional<std::array<int32_t, 3>> readRealDate(std::u16string_view text) {
    std::array<int64_t, 3> v{};
    size_t count = 0;
    size_t i = 0;
    while (i < text.size()) {
        if (text[i] == u' ') {
            ++i;
            continue;
        }
        if (count == 3) return std::nullopt;
        const bool negative = text[i] == u'-';
        if (negative && count != 0) return std::nullopt; // only the year may be negative
        if (negative) ++i;
        int64_t n = 0;
        size_t digits = 0;
        for (; i < text.size() && text[i] != u' '; ++i, ++digits) {
            if (text[i] < u'0' || text[i] > u'9' || digits >= 12) return std::nullopt;
            n = n * 10 + (text[i] - u'0');
        }
        if (digits == 0) return std::nullopt;
        v[count++] = negative ? -n : n;
    }
    if (count != 3) return std::nullopt;
    const auto [y, m, d] = v;
    if (y < INT32_MIN || y > INT32_MAX || m < 1 || m > 12 || d < 1) return std::nullopt;
    constexpr std::array<int, 13> kDays{0, 31, 0, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const int64_t last =
        m == 2 ? februaryDays(static_cast<int32_t>(y)) : kDays[static_cast<size_t>(m)];
    if (d > last) return std::nullopt;
    return std::array<int32_t, 3>{static_cast<int32_t>(y), static_cast<int32_t>(m),
                                  static_cast<int32_t>(d)};
}

} // namespace ruvo
