#include "date_runner.h"

#include "operations.h"
#include "result_formats.h"

namespace ruvo {

DateRunner::DateRunner(Correction correction) : correction_(correction) {
    // The calculation-related part of the window's load: hidden hand-entry box, no hand-entered
    // solar-term day, focus in the date box.
    formLoadStart(s_, form_);
    started_ = s_;
}

bool DateRunner::run(std::u16string_view dateText) {
    // Back to the state of a freshly started window in every field a calculation can read before
    // writing it: the number kept when a number is out of range (NVal), the days before the
    // month kept for a month outside 1..12 (MnDays), the flags of F5 and F6 and the hand-entered
    // solar-term day. Every other field a successful calculation reports is written by it first;
    // the texts keep their buffers, so nothing is allocated.
    s_.NVal = started_.NVal;
    s_.MnDays = started_.MnDays;
    s_.STIRMFlg = started_.STIRMFlg;
    s_.STIRYFlg = started_.STIRYFlg;
    s_.STIRFxDay = started_.STIRFxDay;
    text_.assign(dateText);
    form_.setText(Ctl::TYMD, text_);
    if (correction_ != Correction::None && isRealDate(text_)) {
        // F5 or F6 would recalculate exactly what Enter did: one pass does for both.
        enterWithCorrection(s_, form_, correction_ == Correction::Year);
    } else {
        TYMD_KeyDown(s_, form_, KeyEnter, 0);
        if (correction_ == Correction::Month) STIRM_Click(s_, form_);
        if (correction_ == Correction::Year) STIRY_Click(s_, form_);
    }
    if (!message().empty()) return false;
    ChRc(s_);
    return true;
}

} // namespace ruvo
