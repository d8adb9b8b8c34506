// Small helpers shared by the test programs, and the expected record of 1984 5 12.
#pragma once

#include <QString>
#include <QStringEncoder>
#include <QStringList>
#include <QtGlobal>
#include <string>
#include <string_view>

namespace ruvo::test {

inline QString qs(const std::u16string& t) {
    return QString::fromStdU16String(t);
}
inline QString qs(std::u16string_view t) {
    return QString(reinterpret_cast<const QChar*>(t.data()), static_cast<qsizetype>(t.size()));
}
inline std::u16string u16(const QString& t) {
    return t.toStdU16String();
}

// A run of n ASCII blanks.
inline QString blanks(int n) {
    return QString(n, QLatin1Char(' '));
}

// Text in the code page of the settings file and the result file.
inline QByteArray cp932(const QString& text) {
    QStringEncoder encoder("CP932");
    QByteArray bytes = encoder(text);
    if (encoder.hasError()) qFatal("text not representable in CP932");
    return bytes;
}

// The nine record lines of 1984 5 12, written out literally, in file order.
inline QStringList record1984May12() {
    return {
        QStringLiteral("1984年5月12日"),
        QStringLiteral("土曜日"),
        QStringLiteral("日数") + blanks(12) + QStringLiteral("724775"),
        QStringLiteral("ユリウス日") + blanks(4) + QStringLiteral("2445833"),
        QStringLiteral("干支") + blanks(10) +
            QStringLiteral("甲子 (年)    己巳 (月)    丙午 (日)   1  6  43"),
        QStringLiteral("生日干") + blanks(8) + QStringLiteral("陽干(兄姉)"),
        QStringLiteral("宿命星") + blanks(8) + QStringLiteral("偏印 (年)    傷官 (月)"),
        QStringLiteral("十二運星") + blanks(6) +
            QStringLiteral("  胎 (年)    建祿 (月)    帝旺 (日)"),
        QStringLiteral("空亡") + blanks(36) + QStringLiteral("寅卯 (日)"),
    };
}

} // namespace ruvo::test
