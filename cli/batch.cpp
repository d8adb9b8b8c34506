#include "batch.h"

#include "errors.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <exception>
#include <mutex>
#include <new>
#include <optional>
#include <poll.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <system_error>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

namespace ruvo {

void writeOrThrow(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            if (errno == EAGAIN || errno == EWOULDBLOCK) {
                // A non-blocking descriptor whose reader is slow: wait until it takes more.
                pollfd p{fd, POLLOUT, 0};
                if (::poll(&p, 1, -1) < 0 && errno != EINTR) throw IoFailure{errno};
                continue;
            }
            throw IoFailure{errno};
        }
        bytes.remove_prefix(static_cast<size_t>(n));
    }
}

bool progressWanted(int outFd, int errFd) {
    if (::isatty(errFd) != 1) return false;
    if (::isatty(outFd) != 1) return true;
    struct stat out {};
    struct stat err {};
    if (::fstat(outFd, &out) != 0 || ::fstat(errFd, &err) != 0) return false;
    return out.st_rdev != err.st_rdev;
}

namespace {

// Lines travel in chunks, so that the threads meet once per few thousand dates.
constexpr size_t kChunkLines = 1024;
constexpr size_t kChunkBytes = 1 << 20;

struct Chunk {
    uint64_t seq = 0;
    uint64_t firstIndex = 0;
    uint64_t inputBytes = 0; // input consumed for these lines, line ends included
    std::string input;       // the lines' bytes, one after another
    std::vector<size_t> ends;
    ByteBuffer output;
    uint64_t failed = 0;
    bool done = false;
};

// What each worker owns: its own record, form and output buffer.
struct Worker {
    explicit Worker(const BatchSettings& st)
        : runner(st.correction), sink(st.encoding), format(st.format()), strict(st.strict),
          echoInput(st.echoInput), outOfMemory(errorLine(err::OutOfMemory)) {
        // One calculation first: the engine's per-thread label buffers are made, and their
        // clean-up registered, at a thread's first calculation, and the C library ends the
        // process when that registration finds no memory. Done here, before any work is taken,
        // a worker meets a shortage while it can still give up cleanly.
        if (!runner.run(u"1984 5 12") && runner.message() == outOfMemory) throw std::bad_alloc();
    }
    DateRunner runner;
    TextSink sink;
    std::unique_ptr<ResultFormat> format;
    std::u16string text;
    bool strict = false;
    bool echoInput = false;
    std::u16string outOfMemory; // the calculation's message for an allocation that failed

    // Calculates the chunk's lines into its output. Throws std::bad_alloc when memory runs out,
    // a date's own calculation included: that is a failure of this worker, not of the date.
    void process(Chunk& c) {
        sink.bytes().clear();
        size_t begin = 0;
        uint64_t failed = 0;
        for (size_t i = 0; i < c.ends.size(); ++i) {
            const std::string_view bytes(c.input.data() + begin, c.ends[i] - begin);
            begin = c.ends[i];
            decodeLine(bytes, text);
            const InputColumns columns = splitColumns(text);
            const bool real = !strict || isRealDate(columns.date);
            const bool ok = real && runner.run(columns.date);
            if (real && !ok && runner.message() == outOfMemory) throw std::bad_alloc();
            const DateResult r{c.firstIndex + i,
                               columns.date,
                               ok,
                               runner.state(),
                               real ? std::u16string_view(runner.message()) : kNotADate,
                               columns.prefix,
                               echoInput};
            if (!writeEncodable(*format, sink, r) || !ok) ++failed;
        }
        c.failed = failed;
        c.output.swap(sink.bytes());
    }
};

// A one-line bar on standard error, drawn at most ten times a second once a second has passed,
// and erased at the end.
class ProgressBar {
public:
    ProgressBar(bool enabled, uint64_t total) : enabled_(enabled), total_(total) {}
    ~ProgressBar() {
        if (drawn_) std::fputs("\r\033[K", stderr);
    }
    ProgressBar(const ProgressBar&) = delete;
    ProgressBar& operator=(const ProgressBar&) = delete;

    void update(uint64_t dates, uint64_t bytes) {
        if (!enabled_) return;
        const auto now = Clock::now();
        if (now - start_ < std::chrono::seconds(1) ||
            (drawn_ && now - last_ < std::chrono::milliseconds(100)))
            return;
        last_ = now;
        drawn_ = true;
        if (total_ > 0) {
            const double f =
                std::min(1.0, static_cast<double>(bytes) / static_cast<double>(total_));
            constexpr int kWidth = 30;
            const int filled = static_cast<int>(f * kWidth);
            std::fprintf(stderr, "\r[%.*s%*s] %3d%%  %llu", filled,
                         "##############################", kWidth - filled, "",
                         static_cast<int>(f * 100), static_cast<unsigned long long>(dates));
        } else {
            std::fprintf(stderr, "\r%llu", static_cast<unsigned long long>(dates));
        }
        std::fflush(stderr);
    }

private:
    using Clock = std::chrono::steady_clock;
    bool enabled_;
    uint64_t total_;
    bool drawn_ = false;
    Clock::time_point start_ = Clock::now();
    Clock::time_point last_;
};

// A block of address space held back (mapped, never touched), so that under a limit on address
// space (ulimit -v) the making of threads stops while there is still room for the work itself.
// Holds nothing when even this much cannot be had.
class AddressReserve {
public:
    static constexpr size_t kBytes = size_t{64} << 20;
    AddressReserve()
        : p_(::mmap(nullptr, kBytes, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1,
                    0)) {}
    ~AddressReserve() { release(); }
    AddressReserve(const AddressReserve&) = delete;
    AddressReserve& operator=(const AddressReserve&) = delete;
    bool held() const { return p_ != MAP_FAILED; }
    void release() {
        if (p_ != MAP_FAILED) ::munmap(p_, kBytes);
        p_ = MAP_FAILED;
    }

private:
    void* p_;
};

class Pipeline {
public:
    Pipeline(LineReader& in, int outFd, const BatchSettings& st, unsigned threads)
        : in_(in), outFd_(outFd), st_(st), pool_(2 * threads + 2), slots_(pool_.size()),
          progress_(st.progress, st.inputSize) {
        for (Chunk& c : pool_)
            free_.push_back(&c);
        // As many workers as can be made, up to the number asked for; the writer first, since
        // without it nothing is written.
        // Every worker asked for counts as live until it is found not to be: a worker that gives
        // up early must not end the batch while others are still being made.
        {
            std::lock_guard lock(m_);
            liveWorkers_ = threads;
        }
        // Under a limit on address space, the stacks of many threads could leave no room for
        // their work: one reserve is kept for the work until every thread is made, and a second
        // one must be had before each further thread, which then sets up its memory (one at a
        // time) while that second reserve is given back for it.
        int why = 0;
        AddressReserve forTheWork;
        try {
            writer_ = std::thread([this] { write(); });
            for (unsigned t = 0; t < threads; ++t) {
                AddressReserve forThisWorker;
                if (!forThisWorker.held() && t > 0) break; // no room for another one
                workers_.emplace_back([this, t] { work(t); });
                forThisWorker.release();
                std::unique_lock lock(m_);
                setUpTurn_ = t + 1;
                cv_.notify_all();
                cv_.wait(lock, [&] { return setUp_ == t + 1; });
            }
        } catch (const std::system_error& e) {
            why = e.code().value();
        } catch (const std::bad_alloc&) {
            why = ENOMEM;
        }
        forTheWork.release();
        if (workers_.empty()) {
            stop();
            throw ThreadFailure{why};
        }
        // Chunks in flight for the workers that were made, not for those asked for: the reader
        // has not started, so every chunk is still free.
        const auto made = static_cast<unsigned>(workers_.size());
        bool none = false;
        {
            std::lock_guard lock(m_);
            free_.resize(std::min(free_.size(), size_t{2} * made + 2));
            liveWorkers_ -= threads - made;
            none = liveWorkers_ == 0;
            if (none && !error_) error_ = std::make_exception_ptr(ThreadFailure{ENOMEM});
        }
        if (none) cv_.notify_all();
    }

    BatchTotals run() {
        // A failed read ends the input there: what was read is still calculated and written.
        std::exception_ptr readError;
        try {
            read();
        } catch (...) {
            readError = std::current_exception();
        }
        {
            std::lock_guard lock(m_);
            readingDone_ = true;
        }
        cv_.notify_all();
        for (std::thread& t : workers_)
            t.join();
        writer_.join();
        if (error_) std::rethrow_exception(error_);
        if (readError) std::rethrow_exception(readError);
        return totals_;
    }

private:
    // Ends the threads already started when the pipeline cannot run at all.
    void stop() {
        {
            std::lock_guard lock(m_);
            readingDone_ = true;
            if (!error_) error_ = std::make_exception_ptr(ThreadFailure{0});
        }
        cv_.notify_all();
        for (std::thread& t : workers_)
            t.join();
        if (writer_.joinable()) writer_.join();
    }

    void fail(std::exception_ptr e) {
        {
            std::lock_guard lock(m_);
            if (!error_) error_ = std::move(e);
        }
        cv_.notify_all();
    }

    void read() {
        std::string line;
        uint64_t index = 0;
        for (uint64_t seq = 0;; ++seq) {
            Chunk* c = nullptr;
            {
                std::unique_lock lock(m_);
                cv_.wait(lock, [&] { return !free_.empty() || error_; });
                if (error_) return;
                c = free_.back();
                free_.pop_back();
            }
            c->seq = seq;
            c->firstIndex = index;
            c->input.clear();
            c->ends.clear();
            c->done = false;
            const uint64_t before = in_.bytesConsumed();
            bool more = true;
            std::exception_ptr readError; // raised once the lines before it are handed on
            try {
                while (c->ends.size() < kChunkLines && c->input.size() < kChunkBytes) {
                    if (!in_.next(line)) {
                        more = false;
                        break;
                    }
                    c->input += line;
                    c->ends.push_back(c->input.size());
                }
            } catch (...) {
                readError = std::current_exception();
                more = false;
            }
            c->inputBytes = in_.bytesConsumed() - before;
            index += c->ends.size();
            {
                std::lock_guard lock(m_);
                if (c->ends.empty()) {
                    free_.push_back(c);
                } else {
                    slots_[seq % slots_.size()] = c;
                    work_.push_back(c);
                    ++chunks_;
                }
            }
            cv_.notify_all();
            if (readError) std::rethrow_exception(readError);
            if (!more) return;
        }
    }

    // A worker that runs out of memory gives up: the chunk it held goes back untouched for the
    // others, and its own memory is freed for them. Only when the last worker gives up does the
    // batch fail, with why.
    void retire(Chunk* held, std::exception_ptr why) {
        {
            std::lock_guard lock(m_);
            if (held != nullptr) {
                work_.push_front(held);
                --busy_;
            }
            if (--liveWorkers_ == 0 && !error_) error_ = std::move(why);
        }
        cv_.notify_all();
    }

    // The worker made t-th; it sets up its own memory when its turn comes.
    void work(unsigned t) {
        {
            std::unique_lock lock(m_);
            cv_.wait(lock, [&] { return setUpTurn_ > t; });
        }
        std::optional<Worker> made;
        try {
            made.emplace(st_);
        } catch (const std::bad_alloc&) {
            {
                std::lock_guard lock(m_);
                ++setUp_;
            }
            retire(nullptr, std::make_exception_ptr(ThreadFailure{ENOMEM}));
            return;
        }
        {
            std::lock_guard lock(m_);
            ++setUp_;
        }
        cv_.notify_all();
        try {
            for (;;) {
                Chunk* c = nullptr;
                {
                    // A worker stays while a chunk is being calculated elsewhere: that chunk
                    // comes back if its worker runs out of memory.
                    std::unique_lock lock(m_);
                    cv_.wait(lock, [&] {
                        return !work_.empty() || (readingDone_ && busy_ == 0) || error_;
                    });
                    if (error_ || work_.empty()) return;
                    c = work_.front();
                    work_.pop_front();
                    ++busy_;
                }
                // The chunk's own fields change only once its lines are all calculated, so a
                // failure half-way leaves it as it was.
                try {
                    made->process(*c);
                } catch (const std::bad_alloc&) {
                    made.reset();
                    retire(c, std::make_exception_ptr(std::bad_alloc()));
                    return;
                }
                {
                    std::lock_guard lock(m_);
                    c->done = true;
                    --busy_;
                }
                cv_.notify_all();
            }
        } catch (...) {
            fail(std::current_exception());
        }
    }

    void write() {
        try {
            uint64_t bytes = 0;
            for (uint64_t next = 0;; ++next) {
                Chunk* c = nullptr;
                {
                    std::unique_lock lock(m_);
                    cv_.wait(lock, [&] {
                        Chunk* s = slots_[next % slots_.size()];
                        return error_ || (s != nullptr && s->seq == next && s->done) ||
                               (readingDone_ && next == chunks_);
                    });
                    if (error_) return;
                    c = slots_[next % slots_.size()];
                    if (c == nullptr || c->seq != next || !c->done) return; // all written
                }
                writeOrThrow(outFd_, c->output.view());
                totals_.dates += c->ends.size();
                totals_.failed += c->failed;
                bytes += c->inputBytes;
                progress_.update(totals_.dates, bytes);
                {
                    std::lock_guard lock(m_);
                    slots_[next % slots_.size()] = nullptr;
                    free_.push_back(c);
                }
                cv_.notify_all();
            }
        } catch (...) {
            fail(std::current_exception());
        }
    }

    LineReader& in_;
    int outFd_;
    const BatchSettings& st_;
    std::vector<Chunk> pool_;
    std::vector<Chunk*> slots_; // chunk in flight by seq modulo the pool size
    std::vector<Chunk*> free_;
    std::deque<Chunk*> work_;
    uint64_t chunks_ = 0;
    unsigned liveWorkers_ = 0; // workers started and not given up for want of memory
    unsigned busy_ = 0;        // chunks taken by a worker and not yet calculated
    unsigned setUpTurn_ = 0;   // workers allowed to set up their memory
    unsigned setUp_ = 0;       // workers that have set it up, or given up
    bool readingDone_ = false;
    std::exception_ptr error_;
    std::mutex m_;
    std::condition_variable cv_;
    std::vector<std::thread> workers_;
    std::thread writer_;
    BatchTotals totals_;
    ProgressBar progress_;
};

} // namespace

BatchTotals runBatch(LineReader& in, int outFd, const BatchSettings& settings) {
    unsigned threads = settings.threads;
    if (threads == 0) threads = std::max(1u, std::thread::hardware_concurrency());
    Pipeline pipeline(in, outFd, settings, threads);
    return pipeline.run();
}

} // namespace ruvo
