// Loaded before the program with LD_PRELOAD, this library stands for a system without the ICU
// converters: opening any converter fails, so Qt has no CP932 encoder or decoder.
extern "C" {
// ICU 72 (Debian 12) names its functions with the version; UErrorCode is an int, and
// U_FILE_ACCESS_ERROR (4) is what ICU gives when its data is missing.
void* ucnv_open_72(const char* /*name*/, int* status) {
    if (status != nullptr) *status = 4;
    return nullptr;
}
}
