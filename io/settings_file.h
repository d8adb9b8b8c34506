// The settings file RUVO.INI: the data folder and the eleven memory slots.
//
// Where it lies: beside the program when the program's folder takes new files (a program kept
// in a folder of its own, or installed for one user). Otherwise (installed for every user) each
// user has a copy of his own, $XDG_CONFIG_HOME/RUVO/RUVO.INI or ~/.config/RUVO/RUVO.INI, made at
// the first write (Ctrl+R) or edit (Ctrl+I) from the program folder's copy; until then the
// program folder's copy is read.
#pragma once

#include "calc_state.h"
#include "form.h"

#include <QString>

namespace ruvo {

// Path of the settings file that is written and edited (see above).
QString settingsPath(const Form& f);
// Path of the settings file that is read: the user's own copy once it exists, else the program
// folder's.
QString settingsReadPath(const Form& f);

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
