#pragma once
// Where each checkout's operation markers live (rebase-merge, rebase-apply,
// MERGE_HEAD, CHERRY_PICK_HEAD, REVERT_HEAD, BISECT_START), asked of git once per checkout
// and kept until the checkout's ".git" entry changes, so telling the
// operation in progress costs five existence tests. Entries are never
// removed. Thread-safe; the lock is never held while git runs.

#include <array>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace tolvan {

struct GitRunner;

class GitPathCache {
public:
    using Paths = std::array<std::string, 7>;

    // The marker names of the operations in the order they are looked for,
    // then HEAD's reflog and the start of a bisect (which stops nothing:
    // the checkout merely stands where the bisect put it).
    static constexpr std::array<const char*, 7> kMarkers = {
        "rebase-merge", "rebase-apply", "MERGE_HEAD", "CHERRY_PICK_HEAD", "REVERT_HEAD", "logs/HEAD", "BISECT_START"};
    static constexpr std::size_t kRebaseMerge = 0;
    static constexpr std::size_t kHeadReflog = 5;
    static constexpr std::size_t kBisectStart = 6;

    GitPathCache() = default;
    GitPathCache(const GitPathCache&) = delete;
    GitPathCache& operator=(const GitPathCache&) = delete;

    static GitPathCache& shared();

    // The absolute paths of the runner's checkout, in kMarkers order;
    // none when git cannot tell (the failure goes no further).
    std::optional<Paths> paths(const GitRunner& runner);

    // What identifies the checkout's ".git" entry: empty when it is missing,
    // its inode for a folder, else inode, size and modification time.
    static std::vector<double> stamp(const std::string& checkout);

private:
    struct Known {
        std::vector<double> stamp;
        Paths paths;
    };

    std::mutex mutex_;
    // guarded by mutex_
    std::map<std::string, Known> known_;
};

}  // namespace tolvan
