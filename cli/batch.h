// Many date texts, one per line, calculated on every core and written in input order.
#pragma once

#include "date_runner.h"
#include "line_reader.h"
#include "result_formats.h"
#include "text_sink.h"

#include <cstdint>
#include <memory>
#include <string_view>

namespace ruvo {

using FormatFactory = std::unique_ptr<ResultFormat> (*)();

struct BatchSettings {
    Correction correction = Correction::None;
    Encoding encoding = Encoding::Utf8;
    FormatFactory format = makeRecordFormat;
    unsigned threads = 0;   // workers; 0 = one per core
    uint64_t inputSize = 0; // bytes of the input when known (a regular file), for the progress bar
    bool progress = false;  // draw a progress bar on standard error once the work takes a while
    bool strict = false;    // a line that is not a real date fails uncalculated
    bool echoInput = false; // each block starts with its input line
};

struct BatchTotals {
    uint64_t dates = 0;
    uint64_t failed = 0;
};

// Writes bytes whole to a file descriptor, waiting for a non-blocking one to take more; throws
// IoFailure when a write fails.
void writeOrThrow(int fd, std::string_view bytes);

// The worker threads of a batch could not be made at all; errnoValue tells why.
struct ThreadFailure {
    int errnoValue;
};

// True when a progress bar belongs on errFd: a terminal, and outFd is not that same terminal
// (the bar would land inside the results).
bool progressWanted(int outFd, int errFd);

// Reads every line of in, calculates it with its own state on one of the worker threads and
// writes the results to outFd in the order of the input. Memory stays bounded by a fixed number
// of chunks in flight, whatever the length of the input. Throws IoFailure when reading or
// writing fails (what was written before stays written). When fewer threads can be made than
// asked for, runs on those that could; throws ThreadFailure when none could. A worker that runs
// out of memory leaves its lines to the others, so the output stays that of one thread; throws
// std::bad_alloc when the last worker does.
BatchTotals runBatch(LineReader& in, int outFd, const BatchSettings& settings);

} // namespace ruvo
