// Building a result line into a string that is reused from pass to pass: once the string has
// grown to the line's length, building the line again allocates nothing. Literal pieces are
// copied with their length known when compiling, the other pieces character by character.
#pragma once

#include "numbers.h"

#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>
#include <type_traits>

namespace ruvo {

// A run of N ASCII blanks as a piece of a line.
template <size_t N> struct Blanks {};

namespace line_piece {

template <size_t N> constexpr size_t size(const char16_t (&)[N]) {
    return N - 1;
}
template <size_t N> constexpr size_t size(Blanks<N>) {
    return N;
}
inline size_t size(std::u16string_view t) {
    return t.size();
}

template <size_t N> inline void copy(char16_t*& dst, const char16_t (&lit)[N]) {
    std::memcpy(dst, lit, (N - 1) * sizeof(char16_t));
    dst += N - 1;
}
template <size_t N> inline void copy(char16_t*& dst, Blanks<N>) {
    for (size_t i = 0; i < N; ++i)
        dst[i] = u' ';
    dst += N;
}
inline void copy(char16_t*& dst, std::u16string_view t) {
    // Names are two or three characters: a loop beats a call of memcpy.
    for (const char16_t c : t)
        *dst++ = c;
}

// A piece given as a string, a view or a number's text is taken as a view.
template <typename T> std::u16string_view view(const T& t) {
    return std::u16string_view(t);
}

} // namespace line_piece

// out = the pieces joined in order. A piece is a string literal, Blanks<N>, or anything that
// converts to a u16string_view (a string, a view, a NumberText); none may be a view of out.
template <typename... Pieces> void assignLine(std::u16string& out, const Pieces&... pieces) {
    auto sizeOf = [](const auto& p) -> size_t {
        using P = std::decay_t<decltype(p)>;
        if constexpr (std::is_array_v<std::remove_reference_t<decltype(p)>> || std::is_empty_v<P>)
            return line_piece::size(p);
        else
            return line_piece::size(line_piece::view(p));
    };
    auto copyOf = [](char16_t*& dst, const auto& p) {
        using P = std::decay_t<decltype(p)>;
        if constexpr (std::is_array_v<std::remove_reference_t<decltype(p)>> || std::is_empty_v<P>)
            line_piece::copy(dst, p);
        else
            line_piece::copy(dst, line_piece::view(p));
    };
    // Mostly the line has the length it had in the previous pass: no call to resize then.
    const size_t size = (sizeOf(pieces) + ... + size_t{0});
    if (out.size() != size) out.resize(size);
    char16_t* dst = out.data();
    (copyOf(dst, pieces), ...);
}

// dst = src for a name or another short text. The field mostly holds a text of the same length
// from the previous pass, so the few characters are copied in place, without a library call.
inline void setName(std::u16string& dst, std::u16string_view src) {
    assignLine(dst, src);
}

} // namespace ruvo
