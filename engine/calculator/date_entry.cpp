#include "date_entry.h"

#include "numbers.h"

namespace ruvo {

namespace {

// The character at 1-based position pos as a code, or -1 ("" in the program's terms) beyond
// either end.
int32_t charAt(std::u16string_view text, int32_t pos) {
    if (pos < 1 || static_cast<size_t>(pos) > text.size()) return -1;
    return text[static_cast<size_t>(pos) - 1];
}

bool isTokenChar(int32_t c) {
    return c == u'.' || c == u'+' || c == u'-' || (c >= u'0' && c <= u'9');
}

} // namespace

void NTr(CalcState& s, std::u16string_view dateText) {
    // Only the ASCII blank separates numbers; any other character ends the reading for good.
    int32_t c = 0;
    do {
        s.NPos = add32(s.NPos, 1);
        c = charAt(dateText, s.NPos);
    } while (c == u' ');
    s.TknStart = s.NPos;
    while (isTokenChar(c)) {
        s.NPos = add32(s.NPos, 1);
        c = charAt(dateText, s.NPos);
    }
    s.NLen = s.NPos - s.TknStart;
    std::u16string_view token;
    if (s.NLen > 0) token = dateText.substr(static_cast<size_t>(s.TknStart) - 1, s.NLen);
    s.Ch.assign(token.data(), token.size());
    s.NValR = leadingNumber(token);
    if (s.NValR >= -2147483648.0 && s.NValR <= 2147483647.0) {
        s.NVal = toInt32(s.NValR);
    }
    s.NPos = s.NPos - 1;
}

void NTr(CalcState& s, const Form& f) {
    NTr(s, f.text(Ctl::TYMD));
}

} // namespace ruvo
