// Text in the Japanese Windows code page (CP932, Shift_JIS with its extensions), the encoding
// of the settings file and of saved results.
#pragma once

#include <QByteArray>
#include <string>

namespace ruvo {

// Encodes text as CP932; a character CP932 lacks becomes the converter's substitute byte.
QByteArray toCp932(const std::u16string& text);

// Decodes CP932 bytes; an invalid byte becomes a substitute character and decoding goes on.
std::u16string fromCp932(const QByteArray& bytes);

} // namespace ruvo
