#include "fit/Elimination.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstdint>
#include <optional>
#include <system_error>
#include <thread>

#include "platform/Errors.h"

namespace dopas::fit {

namespace {

// Row update over columns [from, to): independent per column, so it runs
// in any order and vectorises; each result is the same double whatever the
// order. Returns false when a result is not finite. With finite operands
// and a non-zero divisor the first non-finite value of any column can only
// come from an overflow, and an infinity stays non-finite through the
// remaining operations, so one test of each result tells whether (not
// where) an operation overflowed. The test works on the bits so that it
// vectorises too: an exponent field of all ones (infinity or NaN) plus one
// unit of the exponent carries into the top bit.
bool UpdateRow(double* __restrict row, const double* __restrict pivotRow, int from, int to,
               double divisor, double pivot) {
    constexpr std::uint64_t kExponent = 0x7FF0000000000000u;
    constexpr std::uint64_t kExponentUnit = std::uint64_t{1} << 52;
    std::uint64_t carries = 0;
    for (int c = from; c < to; ++c) {
        const double v = row[c] / divisor * pivot - pivotRow[c];
        row[c] = v;
        carries |= (std::bit_cast<std::uint64_t>(v) & kExponent) + kExponentUnit;
    }
    return (carries >> 63) == 0;
}

// Rows first to last of pivot step p, in ascending order. Returns false
// after the first row that overflowed, leaving the later ones as they were.
bool UpdateRows(double* const* a, int columns, int p, int first, int last) {
    const double* pivotRow = a[p];
    const double pivot = pivotRow[p];
    for (int r = first; r <= last; ++r) {
        double* row = a[r];
        // The divisor of every column; column p itself is updated last
        // (it becomes x / x * pivot - pivot, exactly 0).
        const double divisor = row[p];
        if (divisor == 0.0) continue;
        if (!UpdateRow(row, pivotRow, p + 1, columns, divisor, pivot)) return false;
        row[p] = row[p] / divisor * pivot - pivotRow[p];
    }
    return true;
}

// Brings the pivot of column p into row p.
void ChoosePivot(double** a, int m, int p) {
    double best = std::fabs(a[p][p]);
    int q = p;
    for (int r = 0; r <= m; ++r) {
        if (std::fabs(a[r][p]) > best) {
            best = std::fabs(a[r][p]);
            q = r;
        }
    }
    if (q > p) std::swap_ranges(a[p], a[p] + m + 2, a[q]);
}

// A wait for the other thread is usually over within microseconds, far
// sooner than a sleep and wake-up: spin that long first, then sleep.
constexpr auto kSpinTime = std::chrono::microseconds(200);
// A pivot step is shared out in about this many pieces, so that neither
// thread waits long for the other's last piece.
constexpr int kPiecesPerStep = 32;

void Relax() {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#endif
}

// Waits until `ready` says yes about `counter`'s value and returns it.
template <typename T, typename Ready>
T Await(const std::atomic<T>& counter, Ready ready) {
    const auto until = std::chrono::steady_clock::now() + kSpinTime;
    for (int i = 0;; ++i) {
        const T now = counter.load(std::memory_order_acquire);
        if (ready(now)) return now;
        if (i % 64 == 63 && std::chrono::steady_clock::now() > until) break;
        Relax();
    }
    for (;;) {
        const T now = counter.load(std::memory_order_acquire);
        if (ready(now)) return now;
        counter.wait(now, std::memory_order_acquire);
    }
}

// The rows of a pivot step shared by the calling thread and a second one,
// kept for the whole elimination. Each takes the next piece of rows until
// none is left, so a thread that the system holds back leaves its share to
// the other instead of holding up the step. A piece is claimed on one word
// holding the step and its next free row, so a thread still busy with an
// earlier step can never take rows of the next one.
class SharedSteps {
public:
    SharedSteps(double* const* a, int m) : a_(a), m_(m), thread_([this] { Help(); }) {}

    ~SharedSteps() {
        stop_.store(true, std::memory_order_relaxed);
        posted_.fetch_add(1, std::memory_order_release);
        posted_.notify_one();
        thread_.join();
    }

    SharedSteps(const SharedSteps&) = delete;
    SharedSteps& operator=(const SharedSteps&) = delete;

    // Updates rows p + 1 to m of pivot step p on both threads and returns
    // once they are all done; false when one of them overflowed.
    bool Step(int p) {
        finished_.store(0, std::memory_order_relaxed);
        claims_.store(Claim(p, p + 1), std::memory_order_release);
        posted_.fetch_add(1, std::memory_order_release);
        posted_.notify_one();
        Work(p);
        const int rows = m_ - p;
        Await(finished_, [rows](int finished) { return finished == rows; });
        return !overflow_.load(std::memory_order_relaxed);
    }

private:
    static std::uint64_t Claim(int p, int row) {
        return std::uint64_t{static_cast<std::uint32_t>(p)} << 32 | static_cast<std::uint32_t>(row);
    }

    // Takes pieces of step p until none is left. Once a row has overflowed
    // the remaining pieces are only counted: the step ends in EOverflow.
    void Work(int p) {
        const int columns = m_ + 2;
        const int piece = std::max(1, (m_ - p) / kPiecesPerStep);
        std::uint64_t claim = claims_.load(std::memory_order_acquire);
        for (;;) {
            if (claim >> 32 != static_cast<std::uint32_t>(p)) return;
            const int first = static_cast<int>(claim & 0xFFFFFFFFu);
            if (first > m_) return;
            const int last = std::min(first + piece - 1, m_);
            if (!claims_.compare_exchange_weak(claim, Claim(p, last + 1), std::memory_order_acq_rel,
                                               std::memory_order_acquire))
                continue;
            if (!overflow_.load(std::memory_order_relaxed) && !UpdateRows(a_, columns, p, first, last))
                overflow_.store(true, std::memory_order_relaxed);
            finished_.fetch_add(last - first + 1, std::memory_order_release);
            finished_.notify_one();
            claim = claims_.load(std::memory_order_acquire);
        }
    }

    // The second thread: joins each step posted until told to stop.
    void Help() {
        unsigned seen = 0;
        for (;;) {
            seen = Await(posted_, [seen](unsigned posted) { return posted != seen; });
            // A wake-up may be for an earlier step than the last one, whose
            // rows are all taken: Work then returns at once.
            if (stop_.load(std::memory_order_relaxed)) return;
            Work(static_cast<int>(claims_.load(std::memory_order_acquire) >> 32));
        }
    }

    double* const* a_;
    const int m_;
    std::atomic<bool> stop_{false};        // raised before the last raise of posted_
    std::atomic<unsigned> posted_{0};      // steps posted: wakes the second thread
    std::atomic<std::uint64_t> claims_{Claim(-1, INT_MAX)};  // the step and its next free row
    std::atomic<int> finished_{0};         // rows of the step done (or counted)
    std::atomic<bool> overflow_{false};
    std::thread thread_;  // last: starts once the members above are set
};

void EliminateOnOneThread(double** a, int m) {
    const int columns = m + 2;
    for (int p = 0; p <= m; ++p) {
        ChoosePivot(a, m, p);
        if (!UpdateRows(a, columns, p, p + 1, m)) throw EOverflow();
    }
}

// Steps large enough are shared by both threads; the next pivot is chosen
// only once every row of the step is done.
void EliminateOnTwoThreads(double** a, int m, long minSplitElements) {
    const int columns = m + 2;
    std::optional<SharedSteps> shared;
    try {
        shared.emplace(a, m);
    } catch (const std::system_error&) {
        return EliminateOnOneThread(a, m);  // no thread to be had: the same work on this one
    }
    for (int p = 0; p <= m; ++p) {
        ChoosePivot(a, m, p);
        const bool split = static_cast<long>(m - p) * (columns - p) >= minSplitElements && m - p >= 2;
        if (!(split ? shared->Step(p) : UpdateRows(a, columns, p, p + 1, m))) throw EOverflow();
    }
}

}  // namespace

EliminationThreads EliminationThreadsFor(int m) {
    if (m < kTwoThreadDegree || std::thread::hardware_concurrency() < 2) return {1, 0};
    return {2, kMinSplitElements};
}

void EliminateForward(double** a, int m) { EliminateForwardOn(a, m, EliminationThreadsFor(m)); }

void EliminateForwardOn(double** a, int m, EliminationThreads threads) {
    if (threads.count >= 2)
        EliminateOnTwoThreads(a, m, threads.minSplitElements);
    else
        EliminateOnOneThread(a, m);
}

}  // namespace dopas::fit
