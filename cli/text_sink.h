// Output text: UTF-16 pieces encoded into a byte buffer, either UTF-8 with LF line ends (a
// terminal or a pipe) or CP932 with CR LF, the bytes the window's save writes.
#pragma once

#include <QStringEncoder>
#include <algorithm>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace ruvo {

enum class Encoding { Utf8, Cp932 };

// A growing byte buffer written through a pointer, without the zero-filling of a resize on every
// append.
class ByteBuffer {
public:
    // Room for at least n more bytes; write them at the returned pointer, then commit.
    char* reserve(size_t n) {
        if (size_ + n > data_.size()) data_.resize(std::max(2 * data_.size(), size_ + n));
        return data_.data() + size_;
    }
    void commit(const char* end) { size_ = static_cast<size_t>(end - data_.data()); }
    void append(std::string_view t) {
        char* p = reserve(t.size());
        std::copy(t.begin(), t.end(), p);
        size_ += t.size();
    }
    void clear() { size_ = 0; }
    // Drops the bytes after the first n.
    void truncate(size_t n) { size_ = std::min(size_, n); }
    std::string_view view() const { return {data_.data(), size_}; }
    void swap(ByteBuffer& other) noexcept {
        data_.swap(other.data_);
        std::swap(size_, other.size_);
    }

private:
    std::vector<char> data_;
    size_t size_ = 0;
};

class TextSink {
public:
    explicit TextSink(Encoding encoding);

    // Appends text in the output encoding.
    void text(std::u16string_view t);
    // Appends ASCII text (digits, tabs), the same bytes in both encodings.
    void ascii(std::string_view t) { out_.append(t); }
    void endLine() { out_.append(encoding_ == Encoding::Utf8 ? "\n" : "\r\n"); }
    void line(std::u16string_view t) {
        text(t);
        endLine();
    }
    // Each line of t (separated by LF; a last line without one ends too).
    void lines(std::u16string_view t) {
        size_t start = 0;
        while (start < t.size()) {
            const size_t end = std::min(t.find(u'\n', start), t.size());
            line(t.substr(start, end - start));
            start = end + 1;
        }
    }

    ByteBuffer& bytes() { return out_; }
    Encoding encoding() const { return encoding_; }

    // True once some text could not be written in CP932 (its bytes hold the converter's
    // substitutes then, to be dropped by the caller); cleared by clearUnencodable().
    bool unencodable() const { return unencodable_; }
    void clearUnencodable() { unencodable_ = false; }

private:
    Encoding encoding_;
    bool unencodable_ = false;
    QStringEncoder cp932_;
    ByteBuffer out_;
};

// Appends t as UTF-8; a lone surrogate becomes U+FFFD.
void appendUtf8(ByteBuffer& out, std::u16string_view t);

} // namespace ruvo
