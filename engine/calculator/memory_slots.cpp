/*
 * Slot texts live in CalcState::Mmry and show in the slot labels, which each handler updates
 * itself. A left press recalls a slot into the date box, or with Alt stores the box into it, and
 * either way empties the result labels. A double click recalls the slot and recalculates it with
 * CLC. The right button hands the slot to BsToKNS.
 */
#include "memory_slots.h"

#include "calendar.h"
#include "input_codes.h"
#include "relative.h"

#include <array>

namespace ruvo {

namespace {

// The result labels a recall or a store empties, in this order.
constexpr std::array<Ctl, 9> kResultLabels{Ctl::LWk, Ctl::L1, Ctl::L2, Ctl::L4, Ctl::L5,
                                           Ctl::L6,  Ctl::L7, Ctl::L8, Ctl::L9};

void clearResults(Form& f) {
    for (Ctl c : kResultLabels)
        f.setText(c, u"");
}

// at() makes a slot number outside 0..10 throw std::out_of_range.
std::u16string& slot(CalcState& s, int n) {
    return s.Mmry.at(static_cast<size_t>(n));
}

} // namespace

void LMClck(CalcState& s, Form& f, int16_t MNo) {
    f.setText(Ctl::TYMD, slot(s, MNo));
    clearResults(f);
}

void LMAltClck(CalcState& s, Form& f, int16_t MNo) {
    slot(s, MNo) = f.text(Ctl::TYMD);
    clearResults(f);
}

void CLCDblClck(CalcState& s, Form& f, int16_t MNo) {
    f.setText(Ctl::TYMD, slot(s, MNo));
    CLC(s, f);
}

void Mmry1MvP_Click(CalcState& s, Form& f) {
    for (int k = 10; k >= 2; --k)
        slot(s, k) = slot(s, k - 1);
    // Slot 10 has already been overwritten above, so its old text comes from LM10, whose caption
    // the label loop has not moved yet.
    slot(s, 1) = f.text(Ctl::LM10);
    for (int k = 10; k >= 2; --k)
        f.setText(slotLabel(k), f.text(slotLabel(k - 1)));
    f.setText(Ctl::LM1, slot(s, 1));
}

void Mmry1MvM_Click(CalcState& s, Form& f) {
    for (int k = 1; k <= 9; ++k)
        slot(s, k) = slot(s, k + 1);
    slot(s, 10) = f.text(Ctl::LM1);
    for (int k = 1; k <= 9; ++k)
        f.setText(slotLabel(k), f.text(slotLabel(k + 1)));
    f.setText(Ctl::LM10, slot(s, 10));
}

void LM_MouseDown(CalcState& s, Form& f, int16_t n, int16_t button, int16_t shift) {
    s.AltOn = (shift & AltMask) != 0;
    if (button == LeftButton) {
        if (std::get<bool>(s.AltOn)) {
            LMAltClck(s, f, n);
            // LMAltClck stores into the slot only, so this puts the stored text on the slot's
            // label too.
            f.setText(slotLabel(n), f.text(Ctl::TYMD));
        } else {
            LMClck(s, f, n);
        }
    } else if (button == RightButton) {
        BsToKNS(s, f, n);
    }
}

void LM_DblClick(CalcState& s, Form& f, int16_t n) {
    CLCDblClck(s, f, n);
}

} // namespace ruvo
