// The program's error numbers and their message texts, in one table.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

namespace ruvo {

// The error numbers the program reports; errorText gives the message of each.
namespace err {
inline constexpr int32_t InvalidCall = 5;       // a position or argument out of range
inline constexpr int32_t Overflow = 6;          // 32-bit arithmetic out of range
inline constexpr int32_t OutOfMemory = 7;       // an allocation failed
inline constexpr int32_t BadFileName = 52;      // file name or number not valid
inline constexpr int32_t FileNotFound = 53;     // no such file, or a program that cannot start
inline constexpr int32_t DeviceIO = 57;         // the device failed to read or write
inline constexpr int32_t DiskFull = 61;         // no space left, or a file-size limit
inline constexpr int32_t PastEnd = 62;          // reading past the end of a file
inline constexpr int32_t TooManyFiles = 67;     // too many open files
inline constexpr int32_t PermissionDenied = 70; // no permission to write
inline constexpr int32_t DiskNotReady = 71;     // the disk is not ready
inline constexpr int32_t PathFileAccess = 75;   // the path is not valid for this access
inline constexpr int32_t PathNotFound = 76;     // a folder of the path does not exist
inline constexpr int32_t PrinterError = 482;    // the printer could not print the page
inline constexpr int32_t Cancelled = 32755;     // the user cancelled a dialog
} // namespace err

// A failure carrying the program's error number; caught where a command reports it.
class RuvoError : public std::runtime_error {
public:
    explicit RuvoError(int32_t number);
    // The program's error number (err::...).
    int32_t number() const { return number_; }

private:
    int32_t number_;
};

// The Japanese message text of an error number ("" is never returned).
std::u16string errorText(int32_t number);

// "N  text": the form the calculation pass and the settings loader show in LMsg.
std::u16string errorLine(int32_t number);

// "エラー  ErrNm=N": the form of the other commands.
std::u16string errNmLine(int32_t number);

} // namespace ruvo
