// Fuzzes the solar-term-day box: each LF-separated piece of the input is set as the box's text,
// which runs its change handler as typing does. Afterwards the hand-entered day lies in
// 1..32767, the label shows it after " 指定節入日　", the whole text is selected, and the letters
// A to E and plain day numbers read as they should.

#include "fuzz_support.h"

#include "calc_state.h"
#include "fake_form.h"
#include "operations.h"

#include <cstdint>
#include <string>

namespace {

using ruvo::Ctl;

constexpr std::u16string_view kCaption = u" 指定節入日　";

// The day a text of one to five ASCII digits stands for, or -1 for any other text.
int32_t plainNumber(const std::u16string& text) {
    if (text.empty() || text.size() > 5) return -1;
    int32_t value = 0;
    for (char16_t c : text) {
        if (c < u'0' || c > u'9') return -1;
        value = value * 10 + (c - u'0');
    }
    return value;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ruvo::CalcState s;
    ruvo::test::FakeForm f(s);
    for (const std::u16string& text : ruvo::fuzz::textsOf(data, size)) {
        f.setText(Ctl::TSTIRFx, text);

        FUZZ_CHECK(s.STIRFxDay >= 1 && s.STIRFxDay <= 32767);
        const std::u16string caption = f.text(Ctl::LSTIRFx);
        FUZZ_CHECK(ruvo::fuzz::startsWith(caption, kCaption));
        FUZZ_CHECK(caption.substr(kCaption.size()) == ruvo::fuzz::decimal(s.STIRFxDay));
        FUZZ_CHECK(f.selStart == 0 && f.selLength == static_cast<int>(text.size()));
        FUZZ_CHECK(s.Ch == text);

        if (text.size() == 1 && text[0] >= u'A' && text[0] <= u'E') {
            FUZZ_CHECK(s.STIRFxDay == 10 + (text[0] - u'A'));
        }
        const int32_t number = plainNumber(text);
        if (number >= 1 && number <= 32767) FUZZ_CHECK(s.STIRFxDay == number);
        if (number == 0) FUZZ_CHECK(s.STIRFxDay == 1);
    }
    return 0;
}
