// Replaces a file with one saved record (nine short lines) through the program's whole-file
// writer, for bench/measure_in_place.sh: run where the file's folder takes no new files, the
// writer overwrites the file in place, and the peak memory shows what it keeps of the old bytes.
#include "errors.h"
#include "file_io.h"

#include <QByteArray>
#include <QString>
#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: save_in_place FILE\n");
        return 2;
    }
    QByteArray record;
    for (int line = 0; line < 9; ++line)
        record += "1984 5 12 record line\r\n";
    try {
        ruvo::writeWholeFile(QString::fromLocal8Bit(argv[1]), record);
    } catch (const ruvo::RuvoError& e) {
        std::fprintf(stderr, "error %d\n", static_cast<int>(e.number()));
        return 1;
    }
    return 0;
}
