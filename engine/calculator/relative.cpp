#include "relative.h"

#include "calendar.h"
#include "result_lines.h"
#include "stars.h"

namespace ruvo {

void BsKNSClc(CalcState& s, Form& f) {
    f.setText(Ctl::TYMD, f.text(Ctl::LBsYMD));
    CLC(s, f);
    s.BsDKNS = s.DKNS;
}

void BsToKNS(CalcState& s, Form& f, int16_t MNo) {
    BsKNSClc(s, f);
    f.setText(Ctl::TYMD, s.Mmry.at(static_cast<size_t>(MNo)));
    CLC(s, f);
    ToKNS_Click(s, f);
}

void ToKNS_Click(CalcState& s, Form& f) {
    // Without a base day index (no base date was ever calculated) there is no day stem to read
    // against: the plain result of the date stays on screen, unmarked.
    if (s.BsDKNS < 1 || s.BsDKNS > 60) return;
    const int32_t ownDay = s.DKNS;
    s.DKNS = s.BsDKNS;
    ChSw(s, f);
    f.setText(Ctl::L4, f.text(Ctl::L4) + u"    [相対]");
    s.Str2Src = ownDay;
    Str2Tr(s);
    s.DStr2Nm = s.Str2Nm;
    s.DStr2Dsp = screenForm(s);
    f.setText(Ctl::L7, stageLine(s));
}

void BsKNSTr_Click(CalcState& s, Form& f) {
    BsKNSClc(s, f);
}

} // namespace ruvo
