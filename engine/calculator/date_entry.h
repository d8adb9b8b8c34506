// Date entry: reading the numbers of the date text one at a time.
#pragma once

#include "calc_state.h"
#include "form.h"

#include <string_view>

namespace ruvo {

// NTr (number token): reads the next number of dateText after position NPos (1-based). Leading
// ASCII blanks are skipped; the token is the run of digits, signs and points that follows. Sets
// TknStart, NLen, Ch (the token), NValR (its value) and NVal (the value as a whole number, kept
// when out of the 32-bit range), and leaves NPos on the token's last character.
void NTr(CalcState& s, std::u16string_view dateText);
// NTr over the text of the date box TYMD.
void NTr(CalcState& s, const Form& f);

} // namespace ruvo
