#pragma once
// The process-wide cache of checkout statuses. Every git write, background
// run, "Check Again" and watched change clears it, so the next status read
// runs git again. The generation tells readers whether a clearing happened
// while they computed. Thread-safe.

#include <atomic>
#include <cstdint>

namespace tolvan {

class GitStatusCache {
public:
    static GitStatusCache& shared();

    // Drops every cached and running status load by moving the generation on.
    void invalidateAll() { generation_.fetch_add(1); }
    std::uint64_t generation() const { return generation_.load(); }

private:
    std::atomic<std::uint64_t> generation_{0};
};

}  // namespace tolvan
