#include "result_export.h"

#include "cp932.h"
#include "errors.h"
#include "file_io.h"
#include "numbers.h"
#include "result_lines.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <new>
#include <optional>
#include <unistd.h>

namespace ruvo {

namespace {

// Every line of a result file ends with CR LF, whatever the platform.
constexpr char kLineEnd[] = "\r\n";

// The bytes of one save: the lines in CP932, each with its line end; an append starts with an
// extra line end, which is the empty line between two results (or ends a last line left open).
QByteArray recordBytes(const std::vector<std::u16string>& lines, bool leadingLineEnd) {
    QByteArray bytes;
    if (leadingLineEnd) bytes += kLineEnd;
    for (const std::u16string& line : lines) {
        bytes += toCp932(line);
        bytes += kLineEnd;
    }
    return bytes;
}

// The message of a failed save or print: 0 and a cancelled dialog show nothing, a missing file
// choice has its own text, every other number the plain error line.
void reportFailure(CalcState& s, Form& f, int32_t number) {
    s.ErrVal = number;
    if (number == 0 || number == err::Cancelled) return;
    if (number == err::FileNotFound)
        f.setText(Ctl::LMsg, u"ファイル 未選択  ErrNm=" + intText(number));
    else
        f.setText(Ctl::LMsg, errNmLine(number));
}

bool isWritableFolder(const QString& path) {
    return QFileInfo(path).isDir() &&
           ::access(QFile::encodeName(path).constData(), W_OK | X_OK) == 0;
}

// The folder the save dialog opens in: the data folder when it names a folder the user may
// write to other than the program's; otherwise (no DtDr in the settings, which leaves the
// program's folder, or a data folder that is missing or not writable) the user's documents
// folder, or the home folder without one. Results never land beside an installed program.
std::u16string dialogFolder(const CalcState& s, const Form& f) {
    if (!s.DtDr.empty() && s.DtDr != f.programFolder() &&
        isWritableFolder(QString::fromStdU16String(s.DtDr)))
        return s.DtDr;
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (!documents.isEmpty() && QFileInfo(documents).isDir()) return documents.toStdU16String();
    return QDir::homePath().toStdU16String();
}

} // namespace

void writeRecordFile(const QString& path, int16_t mode, const std::vector<std::u16string>& lines) {
    // A dialog that returns no name at all means no file was chosen.
    if (path.isEmpty()) throw RuvoError(err::FileNotFound);
    if (mode == 1)
        writeWholeFile(path, recordBytes(lines, false));
    else
        appendToFile(path, recordBytes(lines, true));
}

void FRc_Click(CalcState& s, Form& f) {
    s.SvMode = 1;
    TxtSvCmDlg(s, f);
    f.setFocus(Ctl::TYMD);
}

void FPsRc_Click(CalcState& s, Form& f) {
    s.SvMode = 2;
    TxtSvCmDlg(s, f);
    f.setFocus(Ctl::TYMD);
}

void TxtSvCmDlg(CalcState& s, Form& f) {
    f.setText(Ctl::LMsg, u"");
    // The lines come from the last calculation, not from what the screen shows now.
    ChRc(s);
    try {
        const std::optional<std::u16string> path = f.askSaveFile(dialogFolder(s, f));
        if (!path) throw RuvoError(err::Cancelled);
        writeRecordFile(QString::fromStdU16String(*path), s.SvMode, recordLines(s));
    } catch (const RuvoError& e) {
        reportFailure(s, f, e.number());
    } catch (const std::bad_alloc&) {
        reportFailure(s, f, err::OutOfMemory);
    }
}

void FPrnt_Click(CalcState& s, Form& f) {
    f.setText(Ctl::LMsg, u"");
    ChRc(s);
    try {
        f.printLines(recordLines(s));
    } catch (const RuvoError& e) {
        reportFailure(s, f, e.number());
    } catch (const std::bad_alloc&) {
        reportFailure(s, f, err::OutOfMemory);
    }
}

} // namespace ruvo
