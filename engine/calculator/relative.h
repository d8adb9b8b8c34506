// The relative view: a date's pillars read against the day stem of the base date (slot 0).
#pragma once

#include "calc_state.h"
#include "form.h"

#include <cstdint>

namespace ruvo {

// BsKNSClc (base calculation): calculates the base date and keeps its day index in BsDKNS.
void BsKNSClc(CalcState& s, Form& f);
// BsToKNS (base to relative): slot MNo's date read against the base date's day stem.
void BsToKNS(CalcState& s, Form& f, int16_t MNo);
// ToKNS_Click (相対干支): turns the current result into the relative view against BsDKNS.
void ToKNS_Click(CalcState& s, Form& f);
// BsKNSTr_Click (基準生日干支): calculates the base date.
void BsKNSTr_Click(CalcState& s, Form& f);

} // namespace ruvo
