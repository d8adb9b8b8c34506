// The command-line face of RUVO: one date or a whole list calculated without a window, with the
// results the window's save writes.
//
//   arguments ──> Options (options.h) ──> mode (record, batch, chart) ──> DateRunner (headless
//                 Form, the window's own handlers) ──> ResultFormat ──> bytes
#pragma once

namespace ruvo::cli {

// Exit statuses.
inline constexpr int kExitOk = 0;
inline constexpr int kExitDateFailed = 1; // some date's calculation failed
inline constexpr int kExitUsage = 2;      // unusable arguments, unreadable input, failed output

// True when the first argument is a long option other than Qt's own (an unknown one then ends as
// a usage error) or -h; otherwise (no arguments, Qt's own options, a plain word) the window
// starts.
bool wantsCommandLine(int argc, char* argv[]);

// Runs the command line without a GUI platform plugin; returns the exit status.
int runCommandLine(int argc, char* argv[]);

} // namespace ruvo::cli
