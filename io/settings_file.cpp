#include "settings_file.h"

#include "cp932.h"
#include "errors.h"
#include "file_io.h"
#include "numbers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <array>
#include <new>
#include <string_view>
#include <unistd.h>

namespace ruvo {

namespace {

// The base date (slot 0) a load starts from: year 0, 1 January.
constexpr const char16_t* kDefaultBaseDate = u"0 1 1";
// Error number of a value that the settings file cannot hold, one with a line break in it.
constexpr int32_t kUnwritableValue = err::InvalidCall;

constexpr char16_t kBlank = u' ';
constexpr char16_t kCR = u'\r';
constexpr char16_t kLF = u'\n';

// The keys of the memory slots, M0 to M10, in slot order.
constexpr std::array<std::u16string_view, 11> kSlotKeys{u"M0", u"M1", u"M2", u"M3", u"M4", u"M5",
                                                        u"M6", u"M7", u"M8", u"M9", u"M10"};

// Stands for "no character": the position lies past the end of the text.
constexpr int kEnd = -1;

// The character of the text at position p (from 1), or kEnd past the end.
int charAt(const std::u16string& text, int32_t p) {
    if (p < 1) throw RuvoError(err::InvalidCall);
    const auto index = static_cast<std::size_t>(p) - 1;
    return index < text.size() ? text[index] : kEnd;
}

// The n characters of the text from position start (from 1).
std::u16string slice(const std::u16string& text, int32_t start, int32_t n) {
    if (start < 1 || n < 0) throw RuvoError(err::InvalidCall);
    const auto index = static_cast<std::size_t>(start) - 1;
    if (index >= text.size()) return {};
    return text.substr(index, static_cast<std::size_t>(n));
}

// Keeps a load from starting while another runs: the load lets window events run between two
// pairs, and a second load would reset the slots and rescan INIBuf under the first.
class LoadGuard {
public:
    explicit LoadGuard(CalcState& s) : s_(s) { s_.INILoading = true; }
    ~LoadGuard() { s_.INILoading = false; }
    LoadGuard(const LoadGuard&) = delete;
    LoadGuard& operator=(const LoadGuard&) = delete;

private:
    CalcState& s_;
};

// Applies the last pair read to the data folder or a memory slot and its label; other keys are
// ignored. Keys match by exact, case-sensitive comparison.
void applyPair(CalcState& s, Form& f) {
    if (s.INIKey == u"DtDr") {
        s.DtDr = s.INIVal;
        return;
    }
    for (int n = 0; n <= 10; ++n) {
        if (s.INIKey == kSlotKeys[static_cast<std::size_t>(n)]) {
            s.Mmry[static_cast<std::size_t>(n)] = s.INIVal;
            f.setText(slotLabel(n), s.INIVal);
            return;
        }
    }
}

bool holdsLineBreak(const std::u16string& value) {
    return value.find_first_of(u"\r\n") != std::u16string::npos;
}

// The message of a failed read: the missing file has its own line.
std::u16string readErrorLine(int32_t number) {
    return number == err::FileNotFound ? std::u16string(u"RUVO.INI がない") : errNmLine(number);
}

QString programSettingsPath(const Form& f) {
    return QString::fromStdU16String(f.programFolder()) + QStringLiteral("/RUVO.INI");
}

// The user's own settings file, used when the program's folder takes no new files; "" where the
// program's folder takes them, or where the user has no folder of his own.
QString userSettingsPath(const Form& f) {
    const QByteArray program = QFile::encodeName(QString::fromStdU16String(f.programFolder()));
    if (::access(program.constData(), W_OK) == 0) return {};
    const QString folder = userSettingsFolder();
    return folder.isEmpty() ? QString() : folder + QStringLiteral("/RUVO.INI");
}

// Whether anything (a link, even a dangling one, included) has the name path.
bool entryExists(const QString& path) {
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

// Makes the folder of the user's own settings file when it is missing; a folder that cannot be
// made fails the write that follows with its own error.
void makeUserFolder(const QString& path) {
    QDir().mkpath(QFileInfo(path).absolutePath());
}

// Makes the user's own settings file from the program folder's copy when it does not exist yet.
void makeUserCopy(const Form& f, const QString& user) {
    if (user.isEmpty() || entryExists(user)) return;
    makeUserFolder(user);
    writeWholeFile(user, readWholeFile(programSettingsPath(f), kMaxSettingsFileBytes));
}

} // namespace

QString settingsPath(const Form& f) {
    const QString user = userSettingsPath(f);
    return user.isEmpty() ? programSettingsPath(f) : user;
}

QString settingsReadPath(const Form& f) {
    const QString user = userSettingsPath(f);
    return !user.isEmpty() && entryExists(user) ? user : programSettingsPath(f);
}

void INIFOpn(CalcState& s, Form& f) {
    s.ErrNm = 0;
    try {
        // Without a CP932 converter the file could be neither read nor written faithfully.
        if (!cp932Available()) throw RuvoError(kNotInCp932);
        // Only a regular file is read, and only up to a size no real settings file reaches: a
        // FIFO would block the window and an endless device would fill the memory.
        const QByteArray bytes = readWholeFile(settingsReadPath(f), kMaxSettingsFileBytes);
        s.INIBuf = fromCp932(bytes);
        return;
    } catch (const RuvoError& e) {
        s.ErrNm = e.number();
    } catch (const std::bad_alloc&) {
        s.ErrNm = err::OutOfMemory;
    }
    f.setText(Ctl::LMsg, readErrorLine(s.ErrNm));
}

namespace {

// The key text last cut from the scanned text, kept as a position and a length and copied into
// INIKey once when the call ends: a long line of blank-separated words is cut at every blank,
// and copying the growing key each time would take time in the square of the line's length.
struct KeyCut {
    bool cut = false;
    int32_t start = 0;
    int32_t length = 0;

    void set(int32_t from, int32_t n) {
        cut = true;
        start = from;
        length = n;
    }
    void applyTo(CalcState& s) const {
        if (cut) s.INIKey = slice(s.INIBuf, start, length);
    }
};

// The scan of CmChTrI; the key it finds is left in key.
void scanPair(CalcState& s, KeyCut& key) {
    enum class Step { Skip, Head, Comment, Key, AfterKey, Value };
    const std::u16string& buf = s.INIBuf;
    int32_t& p = s.INIPos;
    const auto length = static_cast<int32_t>(buf.size());

    s.INIEnd = 0;
    p = sub32(p, 1);
    Step step = Step::Skip;
    for (;;) {
        switch (step) {
        case Step::Skip:
            p = add32(p, 1);
            if (charAt(buf, p) == kBlank) break;
            s.TknStart = p;
            step = Step::Head;
            break;

        case Step::Head: {
            const int x = charAt(buf, p);
            // Tested in this order: the end of the text and a last lone character both end the
            // scan, but a ";" between them still starts a comment.
            if (x == u'=' || x == kCR || x == kLF) {
                step = Step::Skip;  // passed over
            } else if (x == kEnd) { // NOLINT(bugprone-branch-clone)
                s.INIEnd = 1;
                return;
            } else if (x == u';') {
                step = Step::Comment;
            } else if (p >= length) {
                s.INIEnd = 1; // a last lone character cannot be followed by "="
                return;
            } else {
                step = Step::Key;
            }
            break;
        }

        case Step::Comment: // runs to the next LF
            p = add32(p, 1);
            s.Ch = slice(buf, p, 1);
            if (s.Ch.empty()) {
                s.INIEnd = 1;
                return;
            }
            if (s.Ch[0] == kLF) step = Step::Skip;
            break;

        case Step::Key:
            p = add32(p, 1);
            s.Ch = slice(buf, p, 1);
            if (s.Ch.empty()) {
                s.INIEnd = 1;
                return;
            }
            if (s.Ch[0] == u'=') {
                key.set(s.TknStart, sub32(p, s.TknStart));
                step = Step::Value;
            } else if (s.Ch[0] == kBlank) {
                key.set(s.TknStart, sub32(p, s.TknStart));
                step = Step::AfterKey;
            } else if (s.Ch[0] == kLF) {
                step = Step::Skip; // a key without "=" on its line is dropped
            }
            // Any other character, CR included, belongs to the key.
            break;

        case Step::AfterKey:
            p = add32(p, 1);
            s.Ch = slice(buf, p, 1);
            if (s.Ch == u" ") break;
            // Not an "=": back to HEAD keeping TknStart, so the key grows over the blanks and
            // the next word and is cut again at the next blank or "=".
            step = !s.Ch.empty() && s.Ch[0] == u'=' ? Step::Value : Step::Head;
            break;

        case Step::Value: {
            // p stands on the "=". Leading blanks are skipped; the value runs to the next CR
            // or LF, or to the end of the text, and keeps its trailing blanks.
            do {
                p = add32(p, 1);
            } while (charAt(buf, p) == kBlank);
            s.TknStart = p;
            int x = charAt(buf, p);
            while (x != kCR && x != kLF && x != kEnd) {
                p = add32(p, 1);
                x = charAt(buf, p);
            }
            if (x == kEnd) s.INIEnd = 2;
            s.INIVal = slice(buf, s.TknStart, sub32(p, s.TknStart));
            return;
        }
        }
    }
}

} // namespace

// Positions count from 1 and move by checked arithmetic, so a position at the edge of the
// 32-bit range fails with error 6 instead of wrapping. A failure leaves the call with INIEnd as
// it stood and reaches the caller as RuvoError (or std::bad_alloc).
void CmChTrI(CalcState& s) {
    KeyCut key;
    try {
        scanPair(s, key);
    } catch (...) {
        key.applyTo(s); // the key as far as it was cut before the failure
        throw;
    }
    key.applyTo(s);
}

void INILoad(CalcState& s, Form& f) {
    if (s.INILoading) return; // started from an event handled inside a running load
    LoadGuard guard(s);

    s.DtDr = f.programFolder();
    s.Mmry[0] = kDefaultBaseDate; // LBsYMD keeps its caption until the file names M0
    INIFOpn(s, f);
    if (s.ErrNm != 0) return;

    // A failure while reading or applying a pair ends the load; the pairs applied so far stay.
    try {
        s.INIPos = 1;
        for (;;) {
            CmChTrI(s);
            if (s.INIEnd == 1) return;
            applyPair(s, f);
            f.processEvents();
        }
    } catch (const RuvoError& e) {
        f.setText(Ctl::LMsg, errorLine(e.number()));
    } catch (const std::bad_alloc&) {
        f.setText(Ctl::LMsg, errorLine(err::OutOfMemory));
    }
}

void INIFNew_Click(CalcState& s, Form& f) {
    if (s.INILoading) return;
    INILoad(s, f);
    if (s.ErrNm == 0) f.setText(Ctl::LMsg, u"INIファイルで初期化");
}

void INIFEdt_Click(CalcState& s, Form& f) {
    // INIFOpn replaces INIBuf, which a running load is still scanning.
    if (s.INILoading) return;
    INIFOpn(s, f);
    if (s.ErrNm != 0) return; // only an existing, readable file is opened
    try {
        // The user edits a copy of his own where the program's folder is not his to change.
        const QString path = settingsPath(f);
        makeUserCopy(f, userSettingsPath(f));
        // The path is the editor's own argument: no shell, no joined command line.
        s.ErrVal = f.startProgram(u"xdg-open", {path.toStdU16String()});
    } catch (const RuvoError& e) {
        f.setText(Ctl::LMsg, errNmLine(e.number()));
    } catch (const std::bad_alloc&) {
        f.setText(Ctl::LMsg, errNmLine(err::OutOfMemory));
    }
}

void INIFRc_Click(CalcState& s, Form& f) {
    // The text is built in INIBuf, which a running load is still scanning; writing then would
    // also store a half-loaded set of slots.
    if (s.INILoading) return;

    s.INIBuf = u"DtDr=";
    s.INIBuf += s.DtDr;
    s.INIBuf += u"\r\n";
    for (std::size_t n = 0; n <= 10; ++n) {
        s.INIBuf += kSlotKeys[n];
        s.INIBuf += u"=";
        s.INIBuf += s.Mmry[n];
        s.INIBuf += u"\r\n";
    }

    int32_t number = 0;
    try {
        // A value holding a line break would come back as further keys: such a file is not
        // written. The same for text the code page cannot hold (checked by toCp932).
        if (holdsLineBreak(s.DtDr) || std::any_of(s.Mmry.begin(), s.Mmry.end(), holdsLineBreak)) {
            throw RuvoError(kUnwritableValue);
        }
        const QString path = settingsPath(f);
        if (path != programSettingsPath(f)) makeUserFolder(path);
        writeWholeFile(path, toCp932(s.INIBuf + u"\r\n"));
    } catch (const RuvoError& e) {
        number = e.number();
    } catch (const std::bad_alloc&) {
        number = err::OutOfMemory;
    }
    if (number != 0) {
        f.setText(Ctl::LMsg, errNmLine(number));
        return;
    }
    f.setText(Ctl::LMsg, u"INIファイルに記録 ");
}

} // namespace ruvo
