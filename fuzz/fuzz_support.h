// Shared pieces of the fuzz targets: turning fuzz bytes into UTF-16 text and failing loudly when
// an invariant does not hold.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace ruvo::fuzz {

// Stops the run with a message, so that libFuzzer keeps the input as a crash.
[[noreturn]] inline void fail(const char* file, int line, const char* what) {
    std::fprintf(stderr, "%s:%d: invariant broken: %s\n", file, line, what);
    std::abort();
}

#define FUZZ_CHECK(cond)                                                                           \
    do {                                                                                           \
        if (!(cond)) ::ruvo::fuzz::fail(__FILE__, __LINE__, #cond);                                \
    } while (0)

// Bytes as UTF-16 text: a byte below 0x80 is that ASCII character, so a typed date reads as
// itself; a byte of 0x80 or more is followed by two bytes that make one UTF-16 unit (low byte
// first), which reaches every character, the full-width ones and lone surrogates included.
// A plain LF byte ends one text and starts the next; an LF written as a two-byte unit stays in
// the text. A cut-off unit at the end is dropped.
inline std::vector<std::u16string> textsOf(const uint8_t* data, size_t size) {
    std::vector<std::u16string> texts(1);
    for (size_t i = 0; i < size; ++i) {
        if (data[i] == '\n') {
            texts.emplace_back();
        } else if (data[i] < 0x80) {
            texts.back().push_back(static_cast<char16_t>(data[i]));
        } else if (i + 2 < size) {
            texts.back().push_back(static_cast<char16_t>(data[i + 1] | (data[i + 2] << 8)));
            i += 2;
        } else {
            break;
        }
    }
    return texts;
}

// All of the bytes as one text, LF bytes included.
inline std::u16string textOf(const uint8_t* data, size_t size) {
    const std::vector<std::u16string> texts = textsOf(data, size);
    std::u16string text = texts.front();
    for (size_t i = 1; i < texts.size(); ++i)
        text += u'\n' + texts[i];
    return text;
}

// Plain decimal of a whole number, for comparing captions.
inline std::u16string decimal(int64_t v) {
    const std::string s = std::to_string(v);
    return std::u16string(s.begin(), s.end());
}

inline bool startsWith(std::u16string_view text, std::u16string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

} // namespace ruvo::fuzz
