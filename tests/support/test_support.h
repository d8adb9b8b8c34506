// Small helpers shared by the test programs, the expected record of 1984 5 12, and the fixtures
// of the engine tests: a window of plain strings, alone or in a program folder of its own.
#pragma once

#include "fake_form.h"
#include "form.h"
#include "operations.h"

#include <QFile>
#include <QString>
#include <QStringEncoder>
#include <QStringList>
#include <QTemporaryDir>
#include <QtGlobal>
#include <algorithm>
#include <array>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <mutex>
#include <string>
#include <string_view>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

namespace ruvo::test {

inline QString qs(const std::u16string& t) {
    return QString::fromStdU16String(t);
}
inline QString qs(std::u16string_view t) {
    return QString(reinterpret_cast<const QChar*>(t.data()), static_cast<qsizetype>(t.size()));
}
inline std::u16string u16(const QString& t) {
    return t.toStdU16String();
}

// A run of n ASCII blanks.
inline QString blanks(int n) {
    return QString(n, QLatin1Char(' '));
}

// Text in the code page of the settings file and the result file.
inline QByteArray cp932(const QString& text) {
    QStringEncoder encoder("CP932");
    QByteArray bytes = encoder(text);
    if (encoder.hasError()) qFatal("text not representable in CP932");
    return bytes;
}

// The stem-branch line of 1984 5 12, the same on screen (L4) and in the record.
inline QString stemBranchLine1984May12() {
    return QStringLiteral("干支") + blanks(10) +
           QStringLiteral("甲子 (年)    己巳 (月)    丙午 (日)   1  6  43");
}

// The nine record lines of 1984 5 12, written out literally, in file order.
inline QStringList record1984May12() {
    return {
        QStringLiteral("1984年5月12日"),
        QStringLiteral("土曜日"),
        QStringLiteral("日数") + blanks(12) + QStringLiteral("724775"),
        QStringLiteral("ユリウス日") + blanks(4) + QStringLiteral("2445833"),
        stemBranchLine1984May12(),
        QStringLiteral("生日干") + blanks(8) + QStringLiteral("陽干(兄姉)"),
        QStringLiteral("宿命星") + blanks(8) + QStringLiteral("偏印 (年)    傷官 (月)"),
        QStringLiteral("十二運星") + blanks(6) +
            QStringLiteral("  胎 (年)    建祿 (月)    帝旺 (日)"),
        QStringLiteral("空亡") + blanks(36) + QStringLiteral("寅卯 (日)"),
    };
}

// The result labels that a slot recall or store empties.
inline constexpr std::array<Ctl, 9> kResultLabels{Ctl::LWk, Ctl::L1, Ctl::L2, Ctl::L4, Ctl::L5,
                                                  Ctl::L6,  Ctl::L7, Ctl::L8, Ctl::L9};

// One window as the engine sees it: the record and a form of plain strings that speaks to it.
struct FakeWindow {
    enum Start { Bare, AfterStartUp };

    CalcState s;
    FakeForm f{s};

    // AfterStartUp runs the first start-up actions, as the window does when it opens.
    explicit FakeWindow(Start start = Bare) {
        if (start == AfterStartUp) formLoadStart(s, f);
    }
    FakeWindow(const FakeWindow&) = delete;
    FakeWindow& operator=(const FakeWindow&) = delete;

    void type(const QString& dateText) { f.texts[Ctl::TYMD] = u16(dateText); }
    void type(const std::u16string& dateText) { f.texts[Ctl::TYMD] = dateText; }
    // Types the date and runs the calculation pass.
    void calc(const QString& dateText) {
        type(dateText);
        CLC(s, f);
    }
    void calc(const std::u16string& dateText) {
        type(dateText);
        CLC(s, f);
    }
    QString text(Ctl c) const { return qs(f.text(c)); }
};

// A FakeWindow whose program lives in a fresh temporary folder, removed with the object.
struct FolderWindow : FakeWindow {
    QTemporaryDir dir;

    FolderWindow() { f.folder = u16(dir.path()); }
    // The path of a file in the folder.
    QString path(const QString& name) const { return dir.filePath(name); }
};

// Lowers the size a file of this process may reach, which stops writes for root as well; the
// signal that would end the process is ignored so the write fails with EFBIG instead.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &old_);
        oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit lowered = old_;
        lowered.rlim_cur = bytes;
        ok_ = setrlimit(RLIMIT_FSIZE, &lowered) == 0;
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &old_);
        std::signal(SIGXFSZ, oldHandler_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;
    bool ok() const { return ok_; }

private:
    rlimit old_{};
    void (*oldHandler_)(int) = nullptr;
    bool ok_ = false;
};

// Ends the test program with a message when a command is still running after the given time,
// so a command that blocks (on a FIFO, say) fails the test instead of hanging it.
class HangGuard {
public:
    explicit HangGuard(const char* what, std::chrono::seconds limit = std::chrono::seconds(20))
        : thread_([this, what, limit] {
              std::unique_lock lock(mutex_);
              if (!done_.wait_for(lock, limit, [this] { return finished_; }))
                  qFatal("still blocked after %lld s: %s", static_cast<long long>(limit.count()),
                         what);
          }) {}
    ~HangGuard() {
        {
            std::lock_guard lock(mutex_);
            finished_ = true;
        }
        done_.notify_one();
        thread_.join();
    }
    HangGuard(const HangGuard&) = delete;
    HangGuard& operator=(const HangGuard&) = delete;

private:
    std::mutex mutex_;
    std::condition_variable done_;
    bool finished_ = false;
    std::thread thread_;
};

// The whole content of a file; empty when it cannot be read.
inline QByteArray readAll(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return file.readAll();
}

// Writes bytes as the whole content of a file; false when that fails.
inline bool writeAll(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Makes a FIFO at path; false when the file system cannot hold one.
inline bool makeFifo(const QString& path) {
    return mkfifo(QFile::encodeName(path).constData(), 0600) == 0;
}

// Binds a local socket at path (closed again: the socket file stays); false when impossible.
inline bool makeSocketFile(const QString& path) {
    const QByteArray name = QFile::encodeName(path);
    sockaddr_un address{};
    if (name.size() >= static_cast<qsizetype>(sizeof address.sun_path)) return false;
    address.sun_family = AF_UNIX;
    std::copy(name.begin(), name.end(), address.sun_path);
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    if (fd < 0) return false;
    const bool bound = bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    close(fd);
    return bound;
}

// Makes a character device of the test's own at path, with the numbers of the null device, so a
// test never points the program at a real node of /dev; false when not allowed (not root).
inline bool makeNullDevice(const QString& path) {
    return mknod(QFile::encodeName(path).constData(), S_IFCHR | 0666, makedev(1, 3)) == 0;
}

// True when path (links not followed) is a character device.
inline bool isCharDevice(const QString& path) {
    struct stat st {};
    return lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISCHR(st.st_mode);
}

// True when path (links not followed) is a FIFO.
inline bool isFifo(const QString& path) {
    struct stat st {};
    return lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISFIFO(st.st_mode);
}

} // namespace ruvo::test
