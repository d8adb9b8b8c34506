// Maps failures of the file layer to the program's error numbers.
#pragma once

#include <cstdint>

namespace ruvo {

enum class FileAccess { Read, Write };

// The program's error number for an errno value: missing file 53 (reading) or missing folder 76,
// permission denied 70, device I/O error 57, disk full 61, any other access failure 75.
int32_t fileErrorNumber(int errnoValue, FileAccess access);

} // namespace ruvo
