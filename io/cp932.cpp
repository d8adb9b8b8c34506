#include "cp932.h"

#include <QString>
#include <QStringDecoder>
#include <QStringEncoder>

namespace ruvo {

QByteArray toCp932(const std::u16string& text) {
    QStringEncoder encoder("CP932");
    return encoder.encode(QString::fromStdU16String(text));
}

std::u16string fromCp932(const QByteArray& bytes) {
    QStringDecoder decoder("CP932");
    QString text = decoder.decode(bytes);
    return text.toStdU16String();
}

} // namespace ruvo
