// Saving, appending and printing the nine record lines of the last calculation.
#pragma once

#include "calc_state.h"
#include "form.h"

#include <QString>
#include <string>
#include <vector>

namespace ruvo {

// Writes the record lines to path as CP932 with CR LF line ends: mode 1 replaces the file once
// the new content is complete, mode 2 appends an empty line and the lines. Throws RuvoError.
void writeRecordFile(const QString& path, int16_t mode, const std::vector<std::u16string>& lines);

// FRc_Click (データ保存): save to a new file.
void FRc_Click(CalcState& s, Form& f);
// FPsRc_Click (データ追加保存): append to a file.
void FPsRc_Click(CalcState& s, Form& f);
// TxtSvCmDlg (save through the dialog): the shared work of the two file commands.
void TxtSvCmDlg(CalcState& s, Form& f);
// FPrnt_Click (hidden 印刷): prints the record lines on one page.
void FPrnt_Click(CalcState& s, Form& f);

} // namespace ruvo
