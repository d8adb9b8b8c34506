#include "result_lines.h"

#include "line_text.h"
#include "numbers.h"
#include "sexagenary.h"
#include "stars.h"

namespace ruvo {

namespace {

// The stem-branch line, the same on screen and in the record, into out.
void knsLine(std::u16string& out, const CalcState& s) {
    assignLine(out, u"干支", Blanks<10>{}, s.YKNSNm, u" (年)    ", s.MKNSNm, u" (月)    ", s.DKNSNm,
               u" (日)   ", NumberText(int64_t{s.YKNS}), u"  ", NumberText(int64_t{s.MKNS}), u"  ",
               NumberText(int64_t{s.DKNS}));
}

void stageLine(std::u16string& out, const CalcState& s) {
    assignLine(out, u"十二運星", Blanks<4>{}, s.YStr2Dsp, u" (年)    ", s.MStr2Dsp, u" (月)    ",
               s.DStr2Dsp, u" (日)");
}

// Screen form of the last Twelve-stage star into out.
void screenForm(std::u16string& out, const CalcState& s) {
    if (s.Str2No >= 5 && s.Str2No <= 11)
        assignLine(out, u" ", s.Str2Nm);
    else
        out = s.Str2Nm;
}

// The text of the label being set: one buffer per thread, reused from pass to pass, so that
// showing a result allocates nothing once the buffer has grown.
std::u16string& labelText() {
    thread_local std::u16string text;
    return text;
}

} // namespace

std::u16string screenForm(const CalcState& s) {
    std::u16string out;
    screenForm(out, s);
    return out;
}

std::u16string stageLine(const CalcState& s) {
    std::u16string out;
    stageLine(out, s);
    return out;
}

void ChSw(CalcState& s, Form& f) {
    s.KNSNo = s.YKNS;
    KNSTr(s);
    setName(s.YKNSNm, s.KNSNm);
    s.KNSNo = s.MKNS;
    KNSTr(s);
    setName(s.MKNSNm, s.KNSNm);
    s.KNSNo = s.DKNS;
    KNSTr(s);
    setName(s.DKNSNm, s.KNSNm);
    KBTr(s);

    s.Str1Src = s.YKNS;
    Str1Tr(s);
    setName(s.YStr1Nm, s.Str1Nm);
    s.Str1Src = s.MKNS;
    Str1Tr(s);
    setName(s.MStr1Nm, s.Str1Nm);

    s.Str2Src = s.YKNS;
    Str2Tr(s);
    setName(s.YStr2Nm, s.Str2Nm);
    screenForm(s.YStr2Dsp, s);
    s.Str2Src = s.MKNS;
    Str2Tr(s);
    setName(s.MStr2Nm, s.Str2Nm);
    screenForm(s.MStr2Dsp, s);
    s.Str2Src = s.DKNS;
    Str2Tr(s);
    setName(s.DStr2Nm, s.Str2Nm);
    screenForm(s.DStr2Dsp, s);
    JKaN(s);

    std::u16string& label = labelText();
    f.setText(Ctl::Lbl0, s.RcDate);
    knsLine(label, s);
    f.setText(Ctl::L4, label);
    assignLine(label, u"生日干", Blanks<7>{}, s.JKaNNm);
    f.setText(Ctl::L5, label);
    assignLine(label, u"宿命星", Blanks<7>{}, s.YStr1Nm, u" (年)    ", s.MStr1Nm, u" (月)");
    f.setText(Ctl::L6, label);
    stageLine(label, s);
    f.setText(Ctl::L7, label);
    assignLine(label, u"空亡", Blanks<42>{}, s.KBNm, u" (日)");
    f.setText(Ctl::L8, label);
    f.resultsShown();
}

void ChRc(CalcState& s) {
    // Each line is built into its own field, whose buffer is reused from save to save.
    assignLine(s.RcDate, NumberText(int64_t{s.Yr}), u"年", NumberText(int64_t{s.Mn}), u"月",
               NumberText(int64_t{s.Dy}), u"日");
    s.DayCntDsp = s.DayCnt;
    if (0 <= s.DayCnt) s.DayCntDsp = s.DayCnt + 1;
    assignLine(s.RcDays, u"日数", Blanks<12>{}, NumberText(s.DayCntDsp));
    assignLine(s.RcJDay, u"ユリウス日", Blanks<4>{}, NumberText(s.JDay));
    s.RcWk = s.WkNm;
    knsLine(s.RcKNS, s);
    assignLine(s.RcJKaN, u"生日干", Blanks<8>{}, s.JKaNNm);
    assignLine(s.RcStr1, u"宿命星", Blanks<8>{}, s.YStr1Nm, u" (年)    ", s.MStr1Nm, u" (月)");
    assignLine(s.RcStr2, u"十二運星", Blanks<6>{}, s.YStr2Nm, u" (年)    ", s.MStr2Nm, u" (月)    ",
               s.DStr2Nm, u" (日)");
    assignLine(s.RcKB, u"空亡", Blanks<36>{}, s.KBNm, u" (日)");
}

std::vector<std::u16string> recordLines(const CalcState& s) {
    return {s.RcDate, s.RcWk, s.RcDays, s.RcJDay, s.RcKNS, s.RcJKaN, s.RcStr1, s.RcStr2, s.RcKB};
}

} // namespace ruvo
