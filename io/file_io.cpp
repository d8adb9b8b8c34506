#include "file_io.h"

#include "errors.h"
#include "file_errors.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <optional>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ruvo {

namespace {

[[noreturn]] void fail(int errnoValue, FileAccess access) {
    throw RuvoError(fileErrorNumber(errnoValue, access));
}

// Anything in the file's place that is not a regular file: a folder, FIFO, device or socket.
[[noreturn]] void failNotRegular() {
    throw RuvoError(err::PathFileAccess);
}

// An open file descriptor, closed when it goes out of scope on every path.
class Fd {
public:
    explicit Fd(int fd) : fd_(fd) {}
    ~Fd() {
        if (fd_ >= 0) ::close(fd_);
    }
    Fd(Fd&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    Fd& operator=(Fd&& other) noexcept {
        if (this != &other) {
            if (fd_ >= 0) ::close(fd_);
            fd_ = other.fd_;
            other.fd_ = -1;
        }
        return *this;
    }
    int get() const { return fd_; }
    // Closes now and reports the result, which can carry a deferred write error.
    int close() {
        const int rc = ::close(fd_);
        fd_ = -1;
        return rc;
    }

private:
    int fd_;
};

// Opens without ever waiting (a FIFO with no writer or reader would block) and checks that what
// was opened is a regular file.
Fd openRegular(const QByteArray& path, int flags, FileAccess access) {
    Fd fd(::open(path.constData(), flags | O_NONBLOCK | O_CLOEXEC, 0666));
    if (fd.get() < 0) fail(errno, access);
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0) fail(errno, access);
    if (!S_ISREG(st.st_mode)) failNotRegular();
    return fd;
}

// True when path names an existing entry that is not a regular file (links followed).
bool existsButNotRegular(const QByteArray& path) {
    struct stat st {};
    return ::stat(path.constData(), &st) == 0 && !S_ISREG(st.st_mode);
}

bool isRegularFile(const QByteArray& path) {
    struct stat st {};
    return ::stat(path.constData(), &st) == 0 && S_ISREG(st.st_mode);
}

// Hands the bytes to writeSome(data, count, done) until all are written, going on after short
// writes and interruptions; 0 on success, else the errno.
template <typename WriteSome> int writeEvery(const QByteArray& bytes, WriteSome writeSome) {
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n =
            writeSome(bytes.constData() + done, static_cast<size_t>(bytes.size() - done), done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        if (n == 0) return EIO;
        done += n;
    }
    return 0;
}

// Writes every byte at offset; 0 on success, else the errno.
int writeAllAt(int fd, const QByteArray& bytes, off_t offset) {
    return writeEvery(bytes, [fd, offset](const char* data, size_t count, qsizetype done) {
        return ::pwrite(fd, data, count, offset + done);
    });
}

// Appends every byte; 0 on success, else the errno.
int writeAll(int fd, const QByteArray& bytes) {
    return writeEvery(bytes, [fd](const char* data, size_t count, qsizetype /*done*/) {
        return ::write(fd, data, count);
    });
}

// Reads up to limit bytes from the start; sets errnoValue on a failure.
QByteArray readUpTo(int fd, qint64 limit, int& errnoValue) {
    QByteArray bytes;
    char chunk[65536];
    errnoValue = 0;
    while (bytes.size() < limit) {
        const auto want = static_cast<size_t>(std::min<qint64>(sizeof chunk, limit - bytes.size()));
        const ssize_t n = ::read(fd, chunk, want);
        if (n < 0) {
            if (errno == EINTR) continue;
            errnoValue = errno;
            break;
        }
        if (n == 0) break;
        bytes.append(chunk, n);
    }
    return bytes;
}

// Copies count bytes from the start of one file to the start of another, in small pieces so the
// memory used does not grow with the file; 0 on success, else the errno.
int copyStart(int from, int to, off_t count) {
    char chunk[65536];
    off_t done = 0;
    while (done < count) {
        const auto want = static_cast<size_t>(std::min<off_t>(sizeof chunk, count - done));
        const ssize_t n = ::pread(from, chunk, want, done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        if (n == 0) return EIO; // the file ended before its size
        const int failure =
            writeAllAt(to, QByteArray::fromRawData(chunk, static_cast<qsizetype>(n)), done);
        if (failure != 0) return failure;
        done += n;
    }
    return 0;
}

// A nameless temporary file in the temporary folder, gone once closed; -1 and errno on failure.
int makeNamelessTempFile() {
    const QByteArray folder = QFile::encodeName(QDir::tempPath());
    const int fd = ::open(folder.constData(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (fd >= 0 || (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)) return fd;
    // A file system without O_TMPFILE: a named file, unlinked at once.
    QByteArray name = folder + "/ruvo_old_bytes.XXXXXX";
    const int named = ::mkostemp(name.data(), O_CLOEXEC);
    if (named >= 0) ::unlink(name.constData());
    return named;
}

// The old content of a file overwritten in place, kept to be written back on a failure: in a
// temporary file when one can be made, else in memory up to kMaxInPlaceBytesInMemory.
class OldContent {
public:
    OldContent(int fd, off_t size) : size_(size), copy_(makeNamelessTempFile()) {
        int failure = copy_.get() < 0 ? errno : copyStart(fd, copy_.get(), size);
        if (failure == 0) return;
        copy_ = Fd(-1);
        // Refused rather than held in memory: the file stays as it was.
        if (size > kMaxInPlaceBytesInMemory) throw RuvoError(err::OutOfMemory);
        int readErrno = 0;
        inMemory_ = readUpTo(fd, size, readErrno);
        if (readErrno != 0) fail(readErrno, FileAccess::Write);
    }

    // Writes the old content back over the file and restores its length, as far as it can.
    void restore(int fd) const {
        const int failure =
            copy_.get() >= 0 ? copyStart(copy_.get(), fd, size_) : writeAllAt(fd, *inMemory_, 0);
        if (failure != 0) return;
        // Best effort: the caller reports the original failure whatever happens here.
        if (::ftruncate(fd, size_) != 0) return;
        static_cast<void>(::fsync(fd));
    }

private:
    off_t size_;
    Fd copy_;
    std::optional<QByteArray> inMemory_;
};

// Overwrites a regular file from its start without emptying it first, and cuts it to the new
// length only once the whole content is written and synced. On any failure the old bytes are
// written back and the old length restored. The old content fits in the room it had before, so
// writing it back needs no new space.
void overwriteInPlace(const QByteArray& path, const QByteArray& bytes) {
    Fd fd = openRegular(path, O_RDWR, FileAccess::Write);
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0) fail(errno, FileAccess::Write);
    const OldContent old(fd.get(), st.st_size);

    int failure = writeAllAt(fd.get(), bytes, 0);
    if (failure == 0 && ::ftruncate(fd.get(), static_cast<off_t>(bytes.size())) != 0)
        failure = errno;
    if (failure == 0 && ::fsync(fd.get()) != 0) failure = errno;
    if (failure != 0) {
        old.restore(fd.get());
        fail(failure, FileAccess::Write);
    }
    if (fd.close() != 0) fail(errno, FileAccess::Write);
}

// A symbolic link at path inside a sticky folder that everyone may write to is followed only
// when the kernel would follow it there (fs.protected_symlinks): when it belongs to the folder's
// owner or to the user running the program. Any other such link may have been planted by
// another user to make the program write elsewhere, and is refused.
void refusePlantedLink(const QByteArray& path) {
    struct stat link {};
    if (::lstat(path.constData(), &link) != 0 || !S_ISLNK(link.st_mode)) return;
    const QByteArray folder = QFile::encodeName(QFileInfo(QFile::decodeName(path)).absolutePath());
    struct stat dir {};
    if (::stat(folder.constData(), &dir) != 0) return;
    const bool shared = (dir.st_mode & S_ISVTX) != 0 && (dir.st_mode & S_IWOTH) != 0;
    if (!shared || link.st_uid == dir.st_uid || link.st_uid == ::geteuid()) return;
    fail(EACCES, FileAccess::Write);
}

// Waits for the lock of the open file and checks that the path still names it (another process
// may have put a new file in its place while this one waited). A file system without locks is
// written without one.
bool lockedWhileStillAtPath(int fd, const QByteArray& path) {
    while (::flock(fd, LOCK_EX) != 0) {
        if (errno != EINTR) return true;
    }
    struct stat opened {};
    struct stat named {};
    if (::fstat(fd, &opened) != 0 || ::stat(path.constData(), &named) != 0) return false;
    return opened.st_dev == named.st_dev && opened.st_ino == named.st_ino;
}

// Opens the regular file at path with flags and holds its lock. Fails as openRegular.
Fd openLocked(const QByteArray& path, int flags, FileAccess access) {
    for (;;) {
        Fd fd = openRegular(path, flags, access);
        if (lockedWhileStillAtPath(fd.get(), path)) return fd;
    }
}

// Holds the lock of the file at path while it is replaced; nothing to hold when there is no
// file yet or it cannot be opened at all (the write then fails on its own).
std::optional<Fd> lockExisting(const QByteArray& path) {
    for (;;) {
        int raw = ::open(path.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (raw < 0 && errno == EACCES)
            raw = ::open(path.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        Fd fd(raw);
        struct stat st {};
        if (raw < 0 || ::fstat(raw, &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
        if (lockedWhileStillAtPath(raw, path)) return fd;
    }
}

// Replaces the file at path with bytes; the caller holds the lock of the file.
void replaceWhole(const QString& path, const QByteArray& native, const QByteArray& bytes) {
    QSaveFile file(path);
    errno = 0;
    // Unbuffered: every write reaches the system at once, so a failure shows where it happens.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        const int errnoValue = errno;
        // The folder takes no new (temporary) files, but the file is there to be overwritten.
        if (errnoValue == EACCES && isRegularFile(native)) {
            overwriteInPlace(native, bytes);
            return;
        }
        // A refusal without an errno (Qt declining a file it cannot write) is the access error.
        fail(errnoValue, FileAccess::Write);
    }
    errno = 0;
    if (file.write(bytes) != bytes.size()) {
        const int errnoValue = errno;
        file.cancelWriting();
        fail(errnoValue, FileAccess::Write);
    }
    errno = 0;
    if (!file.commit()) fail(errno, FileAccess::Write);
}

// Refuses before anything is opened what a write must leave alone: a FIFO, device or socket
// (QSaveFile would rename its temporary file over it) and a planted link.
void checkWritePath(const QByteArray& native) {
    if (existsButNotRegular(native)) failNotRegular();
    refusePlantedLink(native);
}

} // namespace

QByteArray readWholeFile(const QString& path, qint64 maxBytes) {
    Fd fd = openRegular(QFile::encodeName(path), O_RDONLY, FileAccess::Read);
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0) fail(errno, FileAccess::Read);
    if (st.st_size > maxBytes) throw RuvoError(err::OutOfMemory);
    int errnoValue = 0;
    // One byte more than allowed shows a file that grew past the limit while it was read.
    QByteArray bytes = readUpTo(fd.get(), maxBytes + 1, errnoValue);
    if (errnoValue != 0) fail(errnoValue, FileAccess::Read);
    if (bytes.size() > maxBytes) throw RuvoError(err::OutOfMemory);
    return bytes;
}

void writeWholeFile(const QString& path, const QByteArray& bytes) {
    const QByteArray native = QFile::encodeName(path);
    checkWritePath(native);
    const std::optional<Fd> lock = lockExisting(native);
    replaceWhole(path, native, bytes);
}

void updateWholeFile(const QString& path, qint64 maxBytes,
                     const std::function<QByteArray(const QByteArray&)>& change) {
    const QByteArray native = QFile::encodeName(path);
    checkWritePath(native);
    // Made empty when missing, so that there is a file to hold the lock of from the start.
    const Fd fd = openLocked(native, O_RDONLY | O_CREAT, FileAccess::Write);
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0) fail(errno, FileAccess::Read);
    if (st.st_size > maxBytes) throw RuvoError(err::OutOfMemory);
    int errnoValue = 0;
    const QByteArray old = readUpTo(fd.get(), maxBytes + 1, errnoValue);
    if (errnoValue != 0) fail(errnoValue, FileAccess::Read);
    if (old.size() > maxBytes) throw RuvoError(err::OutOfMemory);
    replaceWhole(path, native, change(old));
}

void appendToFile(const QString& path, const QByteArray& bytes) {
    const QByteArray native = QFile::encodeName(path);
    // Refused before opening, so that opening a device has no effect on it.
    checkWritePath(native);
    Fd fd = openLocked(native, O_WRONLY | O_APPEND | O_CREAT, FileAccess::Write);
    const int failure = writeAll(fd.get(), bytes);
    if (failure != 0) fail(failure, FileAccess::Write);
    if (fd.close() != 0) fail(errno, FileAccess::Write);
}

QString userSettingsFolder() {
    QString base = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (!QDir::isAbsolutePath(base)) {
        const QString home = qEnvironmentVariable("HOME");
        if (!QDir::isAbsolutePath(home)) return {};
        base = home + QStringLiteral("/.config");
    }
    return base + QStringLiteral("/RUVO");
}

void ignoreFileSizeSignal() {
    std::signal(SIGXFSZ, SIG_IGN);
}

} // namespace ruvo
