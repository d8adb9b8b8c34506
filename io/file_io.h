// Reading and writing the program's files: the settings file read whole, a file replaced whole,
// a file appended to. Each acts on regular files only (or a missing file where one is made) and
// reports a failure as the program's error number (RuvoError).
#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <functional>

namespace ruvo {

// The largest settings file that is read: thousands of times a real one. A larger file (or a
// link to an endless device) fails with the out-of-memory error instead of filling the memory.
inline constexpr qint64 kMaxSettingsFileBytes = qint64{1} << 20;

// Reads the whole file at path, at most maxBytes. Throws RuvoError: 53 missing, 70 permission
// denied, 75 not a regular file (a folder, FIFO, device or socket), 7 larger than maxBytes.
QByteArray readWholeFile(const QString& path, qint64 maxBytes);

// Every write below holds an advisory lock (flock) on the file while it writes, so two RUVO
// processes never write the same file at once; a program that reads without taking the lock can
// still see an in-place write half done. A symbolic link at the path is followed, except in a
// sticky folder that everyone may write to (such as /tmp), where it is followed only when the
// kernel would: the link belongs to the folder's owner or to the user running the program;
// any other link there is refused (70) and its target left alone.

// Replaces the file at path with bytes. The content goes to a temporary file beside it, which
// takes the file's place only once every byte is written and synced. Where the folder takes no
// new files but the file itself is writable, the file is overwritten in place instead; a failure
// there writes the old bytes back, so a failed write leaves either the old or the new content.
// A path that names anything but a regular file is refused (75) and left as it is.
void writeWholeFile(const QString& path, const QByteArray& bytes);

// Reads the regular file at path (empty when missing, at most maxBytes) and replaces it with
// what change makes of those bytes, under one lock: a second RUVO process changing the same
// file waits, then starts from the bytes written here. Failures as readWholeFile and
// writeWholeFile; change may throw, which leaves the file as it was.
void updateWholeFile(const QString& path, qint64 maxBytes,
                     const std::function<QByteArray(const QByteArray&)>& change);

// Appends bytes to the regular file at path, creating it when missing. What was written before
// a failure stays. Anything but a regular file is refused at once (75), so a FIFO never blocks.
void appendToFile(const QString& path, const QByteArray& bytes);

// The in-place overwrite keeps the old bytes in a temporary file (in the temporary folder) to
// write them back on a failure. When no temporary file can be made, old bytes up to this size
// are kept in memory instead; a larger file is then refused with the error of the temporary file.
inline constexpr qint64 kMaxInPlaceBytesInMemory = qint64{16} << 20;

// The user's own folder of RUVO settings: $XDG_CONFIG_HOME/RUVO, else $HOME/.config/RUVO; empty
// when neither variable names an absolute folder (there is then no place of the user's own).
QString userSettingsFolder();

// Makes a write beyond the file-size limit fail with EFBIG (shown as disk full) instead of
// ending the program by SIGXFSZ.
void ignoreFileSizeSignal();

} // namespace ruvo
