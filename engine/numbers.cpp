#include "numbers.h"

#include <charconv>
#include <string>
#include <system_error>

namespace ruvo {

std::u16string intText(int64_t v) {
    char buf[24];
    auto res = std::to_chars(buf, buf + sizeof buf, v);
    return {buf, res.ptr};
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
    if (std::isfinite(v) && v == std::trunc(v) && std::fabs(v) < 1e15) {
        return intText(static_cast<int64_t>(v));
    }
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, v);
    return {buf, res.ptr};
}

double leadingNumber(std::u16string_view text) {
    std::string num;
    size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) {
        negative = text[i] == u'-';
        ++i;
    }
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
