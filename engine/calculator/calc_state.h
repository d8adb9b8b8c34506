// RUVO computes the Four Pillars (year, month and day stem-branch) of a typed birth date.
//
//   date text in TYMD ──> NTr ──> CLC (calendar, indices) ──> ChSw (names, stars) ──> labels
//                                   ^          solar terms, relative view, memory slots
//                                   └── every command is an operation on CalcState
//
// The one CalcState record, owned by the window, holds everything the program computes or keeps
// between events. Operations never touch a widget: they read and write this record and speak to
// the window only through the Form surface (form.h). The Qt window implements Form with widgets,
// the tests with plain strings, so the same operations run in both.
//
// The short names (KNS 干支, Str1/Str2 the two stars, STIR 節入り, Fx hand-entered, Bs base, Mmry
// memory, Rc record, Dsp screen form, the Y/M/D pillar prefixes, the T/L/B control prefixes) are
// explained in docs/glossary.md.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <variant>

namespace ruvo {

// Empty, a Boolean, a 32-bit integer or a double, as the modifier states and ErrVal hold them.
using Variant = std::variant<std::monostate, bool, int32_t, double>;

// Everything the program computes or keeps between events; one record, owned by the window.
struct CalcState {
    // Date entry and the number reader.
    int32_t NPos = 0;     // scan position in the date text: the last position NTr consumed
    int32_t TknStart = 0; // first position of the current token (date text or settings text)
    int32_t NLen = 0;     // length of the last number token
    std::u16string Ch;    // scratch character / token text
    double NValR = 0;     // value of the last token as read
    int32_t NVal = 0;     // value of the last token as a whole number (kept when out of range)
    int32_t Yr = 0;       // year of the date
    int32_t Mn = 0;       // month of the date (any value is stored)
    int32_t Dy = 0;       // day of the month (any value is stored)

    // Calendar.
    int16_t FebDays = 0;  // days of February in Yr
    int16_t MnDays = 0;   // days of the year before the first day of month Mn
    double YrDays = 0;    // day count of 1 January of Yr
    double DayCnt = 0;    // day count of the date; 0 is 1 January of year 0
    double DayCntDsp = 0; // day count as shown (skips 0)
    double JDay = 0;      // Julian day number
    int32_t WkNo = 0;     // weekday 1 = Sunday .. 7 = Saturday; also scratch
    std::u16string WkNm;  // weekday name

    // Sexagenary indices (1..60) and names.
    int32_t YKNS = 0;                      // year pillar index
    int32_t MKNS = 0;                      // month pillar index
    int32_t DKNS = 0;                      // day pillar index
    int32_t KNSNo = 0;                     // input of KNSTr
    std::u16string KNSNm;                  // output of KNSTr
    std::u16string YKNSNm, MKNSNm, DKNSNm; // pillar names
    std::u16string KBNm;                   // void-branch pair of the day
    std::u16string JKaNNm;                 // yin/yang of the day stem
    int32_t BsDKNS = 0;                    // day index of the base date

    // Stars.
    int32_t Str1Src = 0;             // index whose stem Str1Tr compares with the day stem
    int16_t Str1No = 0;              // Ten-God number 0..9
    std::u16string Str1Nm;           // Ten-God name found by Str1Tr
    std::u16string YStr1Nm, MStr1Nm; // Ten-God stars of the year and month pillars
    int32_t Str2Src = 0;             // index whose branch Str2Tr reads against the day stem
    int16_t Str2No = 0;              // Twelve-stage number 1..12
    std::u16string Str2Nm;           // Twelve-stage name found by Str2Tr
    std::u16string YStr2Nm, MStr2Nm, DStr2Nm;    // Twelve-stage stars of the three pillars
    std::u16string YStr2Dsp, MStr2Dsp, DStr2Dsp; // the same in their screen forms (L7)

    // Solar terms.
    std::u16string STIRTbl; // table row of Yr, or "N"
    int16_t STIRDay = 0;    // solar-term day of month Mn
    int16_t STIRFxDay = 0;  // hand-entered solar-term day; 0 = none
    int16_t STIRYFlg = 0;   // 1 once the year correction ran on the current result
    // 1 from the start of a month correction until its own recalculation clears it again, so
    // after the correction it is 0 and F5 works again.
    int16_t STIRMFlg = 0;

    // Memory slots: 0 is the base date (LBsYMD), 1..10 the slot labels LM1..LM10.
    std::array<std::u16string, 11> Mmry; // the date text of each slot

    // Settings file.
    std::u16string DtDr;     // data folder
    std::u16string INIBuf;   // whole text of the settings file / text being written
    int32_t INIPos = 0;      // scan position in INIBuf, from 1
    int16_t INIEnd = 0;      // 0 pair read, 1 no further pair, 2 pair whose value ran to the end
    std::u16string INIKey;   // key of the last pair read
    std::u16string INIVal;   // value of the last pair read
    bool INILoading = false; // a settings load is running (a second one is ignored meanwhile)

    // Record lines for export. RcDate holds two forms: the calculation pass writes the screen form
    // ("1984年 5月 12日", shown in Lbl0), ChRc the record form ("1984年5月12日") just before a save
    // or a print, which stays until the next pass.
    std::u16string RcDate;                        // date line
    std::u16string RcDays, RcJDay, RcWk;          // day count, Julian day and weekday lines
    std::u16string RcKNS, RcJKaN, RcStr1, RcStr2; // stem-branch, day stem and the two star lines
    std::u16string RcKB;                          // void-branch line
    int16_t SvMode = 0;                           // save mode: 1 new file, 2 append

    // Error numbers.
    int32_t ErrNm = 0; // error of the last settings-file read; 0 = success
    Variant ErrVal;    // error of the last save or print, or the editor's process number

    // Window input state.
    int16_t FocusNo = 0;            // 1 date box had the focus last, 2 the solar-term-day box
    Variant ShiftOn, CtrlOn, AltOn; // modifier keys held at the last press that read them

    // Scratch of the calculation pass and the star lookups.
    int32_t Tmp1 = 0; // 1583 in the pass; the other stem digit or the branch in a star lookup
    int32_t Tmp2 = 0; // Yr - 1 in the pass; the table code in a star lookup
    double TmpR = 0;  // day count of 1 January 1583 in the pass (from that year on)
};

} // namespace ruvo
