#pragma once
// The flow control of one statement run: the producer may have at most four
// row batches out that the reader has not taken yet. The producer takes a
// credit before it hands over a batch; the reader gives it back when it takes
// the batch. Closing (the stream ended) lets a waiting producer go.
// Thread-safe; shared by the producer, the reader and the stream's end.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>

namespace tolvan {

class Credits {
public:
    static constexpr int kBatchesInFlight = 4;
    // How late a producer may notice that the stream was closed.
    static constexpr std::chrono::milliseconds kSlice{100};

    Credits() = default;
    Credits(const Credits&) = delete;
    Credits& operator=(const Credits&) = delete;

    // Producer side, blocking: true with a credit, false once the stream is
    // closed. Waits for as long as the reader is alive and not reading.
    bool take();
    // Reader side: one batch taken, its credit goes back.
    void give();
    // Set once when the stream terminates, for any reason.
    void close();

    bool isClosed() const { return closed_.load(std::memory_order_relaxed); }
    // Credits held now (4 minus the batches taken and not yet read).
    int available() const;

private:
    std::atomic<bool> closed_{false};
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    // guarded by mutex_
    int available_ = kBatchesInFlight;
};

}  // namespace tolvan
