// The program's error numbers and their message texts, in one table.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

namespace ruvo {

namespace err {
inline constexpr int32_t Overflow = 6;
inline constexpr int32_t OutOfMemory = 7;
inline constexpr int32_t FileNotFound = 53;
inline constexpr int32_t DeviceIO = 57;
inline constexpr int32_t DiskFull = 61;
inline constexpr int32_t PermissionDenied = 70;
inline constexpr int32_t PathFileAccess = 75;
inline constexpr int32_t PathNotFound = 76;
inline constexpr int32_t Cancelled = 32755;
} // namespace err

// A failure carrying the program's error number; caught where a command reports it.
class RuvoError : public std::runtime_error {
public:
    explicit RuvoError(int32_t number);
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
