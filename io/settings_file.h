// The settings file RUVO.INI beside the program: the data folder and the eleven memory slots.
#pragma once

#include "calc_state.h"
#include "form.h"

#include <QString>

namespace ruvo {

// Path of the settings file in the program's folder.
QString settingsPath(const Form& f);

// INIFOpn (open): reads the whole file into INIBuf; ErrNm and LMsg on failure.
void INIFOpn(CalcState& s, Form& f);
// CmChTrI (tokenizer): the next key and value of INIBuf from INIPos on; status in INIEnd.
void CmChTrI(CalcState& s);
// INILoad: defaults, then every pair of the file applied in order.
void INILoad(CalcState& s, Form& f);
// INIFNew_Click (Ctrl+N): loads the settings again.
void INIFNew_Click(CalcState& s, Form& f);
// INIFEdt_Click (Ctrl+I): opens the file in the desktop's text editor.
void INIFEdt_Click(CalcState& s, Form& f);
// INIFRc_Click (hidden Ctrl+R): writes the data folder and the slots to the file.
void INIFRc_Click(CalcState& s, Form& f);

} // namespace ruvo
