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
    setInteger(v);
}

void NumberText::setInteger(int64_t v) {
    // The integer form std::to_chars writes, made in place: two digits at a time from the end.
    static constexpr char kPairs[] =
        "00010203040506070809101112131415161718192021222324252627282930"
        "31323334353637383940414243444546474849505152535455565758596061"
        "62636465666768697071727374757677787980818283848586878889909192"
        "93949596979899";
    uint64_t m = v < 0 ? 0 - static_cast<uint64_t>(v) : static_cast<uint64_t>(v);
    size_t digits = 1;
    for (uint64_t t = m; t >= 10; t /= 10)
        ++digits;
    size_ = digits + (v < 0 ? 1 : 0);
    buf_[0] = u'-';
    size_t n = size_;
    while (m >= 100) {
        const size_t pair = 2 * static_cast<size_t>(m % 100);
        m /= 100;
        buf_[--n] = static_cast<char16_t>(kPairs[pair + 1]);
        buf_[--n] = static_cast<char16_t>(kPairs[pair]);
    }
    if (m >= 10) {
        buf_[--n] = static_cast<char16_t>(kPairs[2 * m + 1]);
        buf_[--n] = static_cast<char16_t>(kPairs[2 * m]);
    } else {
        buf_[--n] = static_cast<char16_t>(u'0' + m);
    }
}

NumberText::NumberText(int64_t v, ZeroPadded pad) {
    setInteger(v);
    // The sign counts toward the width, as in printf: zeros go between the sign and the digits.
    const size_t width = static_cast<size_t>(std::clamp(pad.width, 0, 32));
    if (size_ >= width) return;
    const size_t sign = v < 0 ? 1 : 0;
    const size_t zeros = width - size_;
    std::copy_backward(buf_ + sign, buf_ + size_, buf_ + width);
    std::fill(buf_ + sign, buf_ + sign + zeros, u'0');
    size_ = width;
}

NumberText::NumberText(double v) {
    if (std::isfinite(v) && v == std::trunc(v) && std::fabs(v) < 1e15) {
        setInteger(static_cast<int64_t>(v));
        return;
    }
    char buf[32];
    const auto res = std::to_chars(buf, buf + sizeof buf, v);
    widen(buf, res.ptr);
}

NumberText::NumberText(double v, FixedPoint fixed) {
    char buf[sizeof buf_ / sizeof buf_[0]];
    const auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed,
                                   std::clamp(fixed.decimals, 0, 16));
    if (res.ec != std::errc{}) {
        // Too long for the place (|v| of 10^31 and more): the shortest form instead.
        const auto shortest = std::to_chars(buf, buf + sizeof buf, v);
        widen(buf, shortest.ptr);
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
