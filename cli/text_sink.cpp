#include "text_sink.h"

#include <QString>

namespace ruvo {

void appendUtf8(ByteBuffer& out, std::u16string_view t) {
    // At most three bytes for each UTF-16 unit (a pair of two makes four).
    char* p = out.reserve(3 * t.size());
    size_t i = 0;
    const size_t n = t.size();
    while (i < n) {
        char32_t c = t[i++];
        if (c < 0x80) {
            *p++ = static_cast<char>(c);
            continue;
        }
        if (c >= 0xD800 && c <= 0xDFFF) {
            const bool pair = c <= 0xDBFF && i < n && t[i] >= 0xDC00 && t[i] <= 0xDFFF;
            c = pair ? 0x10000 + ((c - 0xD800) << 10) + (t[i++] - 0xDC00) : 0xFFFD;
        }
        if (c < 0x800) {
            *p++ = static_cast<char>(0xC0 | (c >> 6));
        } else if (c < 0x10000) {
            *p++ = static_cast<char>(0xE0 | (c >> 12));
            *p++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        } else {
            *p++ = static_cast<char>(0xF0 | (c >> 18));
            *p++ = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            *p++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        }
        *p++ = static_cast<char>(0x80 | (c & 0x3F));
    }
    out.commit(p);
}

TextSink::TextSink(Encoding encoding)
    : encoding_(encoding), cp932_("CP932", QStringConverter::Flag::Stateless) {}

void TextSink::text(std::u16string_view t) {
    if (encoding_ == Encoding::Utf8) {
        appendUtf8(out_, t);
        return;
    }
    // The same converter as the window's save, so that the bytes are the same.
    if (!cp932_.isValid()) {
        unencodable_ = true;
        return;
    }
    const QByteArray b = cp932_.encode(
        QStringView(reinterpret_cast<const QChar*>(t.data()), static_cast<qsizetype>(t.size())));
    if (cp932_.hasError()) {
        unencodable_ = true;
        // The error is sticky, and resetting the state would close the converter: a fresh one
        // for the text after.
        cp932_ = QStringEncoder("CP932", QStringConverter::Flag::Stateless);
    }
    out_.append(std::string_view(b.constData(), static_cast<size_t>(b.size())));
}

} // namespace ruvo
