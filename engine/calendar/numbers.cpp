#include "numbers.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <string>
#include <system_error>

namespace ruvo {

std::u16string intText(int64_t v) {
    return NumberText(v).str();
}

void NumberText::widen(const char* first, const char* last) {
    for (const char* p = first; p != last; ++p)
        buf_[size_++] = static_cast<char16_t>(*p);
}

NumberText::NumberText(int64_t v) {
    char buf[24];
    const auto res = std::to_chars(buf, buf + sizeof buf, v);
    widen(buf, res.ptr);
}

NumberText::NumberText(int64_t v, ZeroPadded pad) {
    char buf[24];
    const auto res = std::to_chars(buf, buf + sizeof buf, v);
    const char* digits = buf[0] == '-' ? buf + 1 : buf;
    if (digits != buf) buf_[size_++] = u'-';
    // The sign counts toward the width, as in printf.
    const auto width = static_cast<ptrdiff_t>(std::clamp(pad.width, 0, 32));
    for (ptrdiff_t n = res.ptr - buf; n < width; ++n)
        buf_[size_++] = u'0';
    widen(digits, res.ptr);
}

NumberText::NumberText(double v) {
    if (std::isfinite(v) && v == std::trunc(v) && std::fabs(v) < 1e15) {
        *this = NumberText(static_cast<int64_t>(v));
        return;
    }
    char buf[32];
    const auto res = std::to_chars(buf, buf + sizeof buf, v);
    widen(buf, res.ptr);
}

NumberText::NumberText(double v, FixedPoint fixed) {
    char buf[64];
    const auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed,
                                   std::clamp(fixed.decimals, 0, 16));
    if (res.ec != std::errc{}) {
        // Too long for the place (|v| of 10^40 and more): the shortest form instead.
        *this = NumberText(v);
        return;
    }
    widen(buf, res.ptr);
}

std::u16string concat(std::initializer_list<std::u16string_view> pieces) {
    size_t size = 0;
    for (auto p : pieces)
        size += p.size();
    std::u16string text;
    text.reserve(size);
    for (auto p : pieces)
        text.append(p);
    return text;
}

std::u16string doubleText(double v) {
    return NumberText(v).str();
}

double leadingNumber(std::u16string_view text) {
    size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) {
        negative = text[i] == u'-';
        ++i;
    }
    // Up to 15 digits and nothing after them: the whole number is exact in a double, the same
    // value the general reading below gives.
    {
        int64_t whole = 0;
        size_t j = i;
        while (j < text.size() && j - i < 16 && text[j] >= u'0' && text[j] <= u'9') {
            whole = whole * 10 + (text[j] - u'0');
            ++j;
        }
        if (j > i && j - i <= 15 && (j == text.size() || text[j] != u'.')) {
            const auto v = static_cast<double>(whole);
            return negative ? -v : v;
        }
    }
    std::string num;
    bool point = false;
    bool digit = false;
    for (; i < text.size(); ++i) {
        char16_t c = text[i];
        if (c >= u'0' && c <= u'9') {
            num.push_back(static_cast<char>(c));
            digit = true;
        } else if (c == u'.' && !point) {
            num.push_back('.');
            point = true;
        } else {
            break;
        }
    }
    if (!digit) return 0.0;
    double v = 0.0;
    auto res = std::from_chars(num.data(), num.data() + num.size(), v);
    if (res.ec == std::errc::result_out_of_range) {
        // Too many digits for a double: a huge value saturates, a tiny fraction reads as 0.
        bool tiny = num.find_first_not_of("0.") == std::string::npos ||
                    num.find_first_of("123456789") > num.find('.');
        v = tiny ? 0.0 : std::numeric_limits<double>::infinity();
    }
    return negative ? -v : v;
}

} // namespace ruvo
