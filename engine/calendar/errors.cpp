/*
 * Maps the program's error numbers to Japanese message texts and builds the two report lines from
 * them; RuvoError carries the number and an ASCII what() text.
 */
#include "errors.h"

#include "numbers.h"

#include <array>
#include <utility>

namespace ruvo {

namespace {

// A short list searched front to back, so its order does not matter; each number appears once.
constexpr std::array<std::pair<int32_t, const char16_t*>, 15> kMessages{{
    {err::InvalidCall, u"プロシージャの呼び出し、または引数が不正です。"},
    {err::Overflow, u"オーバーフローしました。"},
    {err::OutOfMemory, u"メモリが不足しています。"},
    {err::BadFileName, u"ファイル名または番号が不正です。"},
    {err::FileNotFound, u"ファイルが見つかりません。"},
    {err::DeviceIO, u"デバイス I/O エラーです。"},
    {err::DiskFull, u"ディスクの空き容量が不足しています。"},
    {err::PastEnd, u"ファイルにこれ以上データがありません。"},
    {err::TooManyFiles, u"ファイルが多すぎます。"},
    {err::PermissionDenied, u"書き込みできません。"},
    {err::DiskNotReady, u"ディスクが準備されていません。"},
    {err::PathFileAccess, u"パス名が無効です。"},
    {err::PathNotFound, u"パスが見つかりません。"},
    {err::PrinterError, u"プリンタ エラーです。"},
    {err::Cancelled, u"キャンセルされました。"},
}};

} // namespace

RuvoError::RuvoError(int32_t number)
    : std::runtime_error("RUVO error " + std::to_string(number)), number_(number) {}

std::u16string errorText(int32_t number) {
    for (const auto& [n, text] : kMessages) {
        if (n == number) return text;
    }
    // Any number not in the table, such as 1000, gets this general message, so the text is never
    // empty.
    return u"アプリケーション定義またはオブジェクト定義のエラーです。";
}

std::u16string errorLine(int32_t number) {
    // For 53 this gives "53  ファイルが見つかりません。", with two blanks between number and text.
    return intText(number) + u"  " + errorText(number);
}

std::u16string errNmLine(int32_t number) {
    return u"エラー  ErrNm=" + intText(number);
}

} // namespace ruvo
