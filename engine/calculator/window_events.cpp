#include "window_events.h"

#include "calendar.h"
#include "input_codes.h"
#include "numbers.h"

namespace ruvo {

void Form_KeyDown(CalcState& s, Form& f, int16_t /*keyCode*/, int16_t shift) {
    s.ShiftOn = (shift & ShiftMask) != 0;
    s.CtrlOn = (shift & CtrlMask) != 0;
    s.AltOn = (shift & AltMask) != 0;
    if (std::get<bool>(s.CtrlOn) && std::get<bool>(s.AltOn) && std::get<bool>(s.ShiftOn)) {
        f.endProgram();
    }
}

void Form_MouseDown(CalcState& s, Form& f, int16_t button, int16_t shift) {
    s.ShiftOn = (shift & ShiftMask) != 0;
    if (button != RightButton) return;
    if (s.FocusNo == 1) {
        CLC(s, f);
        f.setFocus(Ctl::TYMD);
    }
}

void TYMD_KeyDown(CalcState& s, Form& f, int16_t keyCode, int16_t /*shift*/) {
    if (keyCode != KeyEnter) return;
    CLC(s, f);
    f.setFocus(Ctl::TYMD);
}

void TYMD_GotFocus(CalcState& s) {
    s.FocusNo = 1;
}

void PgEnd_Click(CalcState& /*s*/, Form& f) {
    f.unload();
}

void BEnd_Click(CalcState& s, Form& f) {
    PgEnd_Click(s, f);
}

void formLoadStart(CalcState& s, Form& f) {
    f.setVisible(Ctl::TSTIRFx, false);
    f.setVisible(Ctl::LSTIRFx, false);
    s.FocusNo = 1;
    f.setText(Ctl::TSTIRFx, u"0");
    s.STIRFxDay = 0;
}

std::u16string eraTable() {
    return u"　\r\n"
           u"\r\n"
           u"明治１年 ＝ 慶応  ４年 ＝ １８６８年\r\n"
           u"大正１年 ＝ 明治４５年 ＝ １９１２年\r\n"
           u"昭和１年 ＝ 大正１５年 ＝ １９２６年\r\n"
           u"平成１年 ＝ 昭和６４年 ＝ １９８９年\r\n"
           u"令和１年 ＝ 平成３１年 ＝ ２０１９年";
}

int32_t centredEdge(double screenTwips, double windowTwips) {
    const double diff = roundHalfEven(screenTwips - windowTwips);
    return static_cast<int32_t>(std::trunc(diff / 2));
}

} // namespace ruvo
