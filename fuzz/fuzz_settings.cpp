// Fuzzes the settings file. The input bytes are the file's content in CP932.
//
// First the tokenizer runs over the decoded text on its own: every call ends at or after the
// position where the previous one ended, the scan ends within length + 2 calls, and every pair
// it yields has a well-formed key and value. Then the same bytes are written as RUVO.INI into a
// program folder and loaded with every slot, label and the data folder set to sentinel texts:
// a slot whose key the tokenizer did not yield keeps its sentinel, every other one holds the
// value of the key's last occurrence.

#include "fuzz_support.h"

#include "calc_state.h"
#include "cp932.h"
#include "errors.h"
#include "fake_form.h"
#include "settings_file.h"

#include <QByteArray>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>
#include <unistd.h>

namespace {

using ruvo::Ctl;

// One program folder for the whole run, made on first use and removed at exit. The path lives
// in a plain array, which is still there when the exit handler runs.
char gFolder[] = "/tmp/ruvo_fuzz_settings.XXXXXX";
char gIniPath[sizeof gFolder + 16] = "";

void removeFolder() {
    unlink(gIniPath);
    rmdir(gFolder);
}

const char* programFolder() {
    static const bool made = [] {
        if (mkdtemp(gFolder) == nullptr) ruvo::fuzz::fail(__FILE__, __LINE__, "mkdtemp");
        std::snprintf(gIniPath, sizeof gIniPath, "%s/RUVO.INI", gFolder);
        std::atexit(removeFolder);
        return true;
    }();
    (void)made;
    return gFolder;
}

std::u16string sentinel(int n) {
    return u"sentinel slot " + ruvo::fuzz::decimal(n);
}
std::u16string sentinelCaption(int n) {
    return u"sentinel caption " + ruvo::fuzz::decimal(n);
}

// The pairs the tokenizer yields from INIBuf, checked call by call. Returns the last value of
// each key and the number of pairs.
struct Scan {
    std::map<std::u16string, std::u16string> lastValue;
    int pairs = 0;
};

Scan scanPairs(ruvo::CalcState& s) {
    Scan scan;
    const auto length = static_cast<int64_t>(s.INIBuf.size());
    s.INIPos = 1;
    int32_t previousEnd = s.INIPos;
    for (int64_t calls = 1;; ++calls) {
        FUZZ_CHECK(calls <= length + 2);
        try {
            ruvo::CmChTrI(s);
        } catch (const ruvo::RuvoError&) {
            ruvo::fuzz::fail(__FILE__, __LINE__, "the tokenizer failed on a text read from a file");
        }
        FUZZ_CHECK(s.INIPos >= previousEnd);
        FUZZ_CHECK(s.INIPos >= 1 && s.INIPos <= length + 1);
        previousEnd = s.INIPos;
        FUZZ_CHECK(s.INIEnd == 0 || s.INIEnd == 1 || s.INIEnd == 2);
        if (s.INIEnd == 1) return scan;

        // A key starts on a character that does not begin a line, a comment or a value, and
        // holds no "=" nor LF; a value starts after the blanks and holds no CR.
        const std::u16string& key = s.INIKey;
        FUZZ_CHECK(!key.empty());
        FUZZ_CHECK(key[0] != u' ' && key[0] != u'=' && key[0] != u'\r' && key[0] != u'\n' &&
                   key[0] != u';');
        FUZZ_CHECK(key.find(u'=') == std::u16string::npos);
        FUZZ_CHECK(key.find(u'\n') == std::u16string::npos);
        FUZZ_CHECK(s.INIVal.find(u'\r') == std::u16string::npos);
        FUZZ_CHECK(s.INIVal.empty() || s.INIVal[0] != u' ');
        if (s.INIEnd == 2) {
            FUZZ_CHECK(s.INIPos == length + 1); // the value ran to the end of the text
        } else {
            // The value ended on a line end, where the next call starts.
            const char16_t end = s.INIBuf[static_cast<size_t>(s.INIPos) - 1];
            FUZZ_CHECK(end == u'\r' || end == u'\n');
        }
        scan.lastValue[key] = s.INIVal;
        ++scan.pairs;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const std::u16string text = ruvo::fromCp932(bytes);

    ruvo::CalcState tokenizer;
    tokenizer.INIBuf = text;
    const Scan scan = scanPairs(tokenizer);

    const std::string folder = programFolder();
    {
        std::ofstream file(gIniPath, std::ios::binary | std::ios::trunc);
        file.write(bytes.constData(), bytes.size());
        if (!file) ruvo::fuzz::fail(__FILE__, __LINE__, "writing RUVO.INI");
    }

    ruvo::CalcState s;
    ruvo::test::FakeForm f(s);
    f.folder = std::u16string(folder.begin(), folder.end());
    s.DtDr = u"sentinel folder";
    for (int n = 0; n <= 10; ++n) {
        s.Mmry[static_cast<size_t>(n)] = sentinel(n);
        f.texts[ruvo::slotLabel(n)] = sentinelCaption(n);
    }

    ruvo::INILoad(s, f);

    FUZZ_CHECK(s.ErrNm == 0);
    FUZZ_CHECK(f.text(Ctl::LMsg).empty());
    FUZZ_CHECK(!s.INILoading);
    FUZZ_CHECK(s.INIBuf == text);
    FUZZ_CHECK(f.processEventsCalls == scan.pairs); // events run once after each pair

    const auto dtdr = scan.lastValue.find(u"DtDr");
    FUZZ_CHECK(s.DtDr == (dtdr == scan.lastValue.end() ? f.folder : dtdr->second));
    for (int n = 0; n <= 10; ++n) {
        const auto found = scan.lastValue.find(u"M" + ruvo::fuzz::decimal(n));
        const std::u16string& slot = s.Mmry[static_cast<size_t>(n)];
        const std::u16string caption = f.text(ruvo::slotLabel(n));
        if (found != scan.lastValue.end()) {
            FUZZ_CHECK(slot == found->second);
            FUZZ_CHECK(caption == found->second);
        } else {
            // Slot 0 is reset to the base date by every load; its label is not.
            FUZZ_CHECK(slot == (n == 0 ? std::u16string(u"0 1 1") : sentinel(n)));
            FUZZ_CHECK(caption == sentinelCaption(n));
        }
    }
    return 0;
}
