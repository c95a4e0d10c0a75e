#pragma once
// The difference between the output of a run and the run before it, as the
// rows of a unified diff: removed and added lines, a few lines of context
// around each change, and folded runs of unchanged lines. Lines are matched
// by text alone (a line that moved from standard output to standard error is
// unchanged), through the same linear-space line diff as the three-way merge.
// Pure; any thread.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <variant>
#include <vector>

#include "TolvanCore/gitdiff/GitDiffLine.h"
#include "TolvanCore/json/Uuid.h"
#include "TolvanCore/shell/ShellOutput.h"

namespace tolvan {

struct ShellRun;

struct ShellDiff {
    static constexpr std::size_t kContext = 3;  // what the comparison view shows

    // A folded run of unchanged lines, never empty.
    struct Unchanged {
        std::int64_t count = 1;
        bool operator==(const Unchanged&) const = default;
    };

    // A shown line (context, removed or added) or a folded run.
    struct Row {
        std::variant<GitDiffLine, Unchanged> value;
        const GitDiffLine* line() const { return std::get_if<GitDiffLine>(&value); }
        const Unchanged* unchanged() const { return std::get_if<Unchanged>(&value); }
        bool operator==(const Row&) const = default;
    };

    struct Counts {
        std::int64_t added = 0;
        std::int64_t removed = 0;
        bool operator==(const Counts&) const = default;
    };

    static std::vector<Row> rows(const std::vector<ShellLine>& older, const std::vector<ShellLine>& newer,
                                 std::size_t context = kContext);
    static Counts counts(const std::vector<Row>& rows);

    // What a comparison is of: the two runs' ids and line counts, so a run
    // that is still growing is compared again once it has new lines.
    struct Pair {
        Uuid older;
        Uuid newer;
        std::int64_t olderCount = 0;
        std::int64_t newerCount = 0;
        static Pair of(const ShellRun& older, const ShellRun& newer);
        bool operator==(const Pair&) const = default;
    };
};

// The comparison of one pair of runs, computed once: a view that redraws
// asks again with the same pair and gets the rows it has. A pair is the two
// runs' ids and line counts, so a run that is still growing is compared
// again once it has new lines. One thread at a time.
class ShellDiffMemo {
public:
    const std::vector<ShellDiff::Row>& rows(const ShellRun& older, const ShellRun& newer);
    const ShellDiff::Counts& counts(const ShellRun& older, const ShellRun& newer);
    // How many comparisons were computed: what a redraw must not add to.
    std::size_t computed() const { return computed_; }

private:
    void update(const ShellRun& older, const ShellRun& newer);

    std::optional<ShellDiff::Pair> pair_;
    std::vector<ShellDiff::Row> rows_;
    ShellDiff::Counts counts_;
    std::size_t computed_ = 0;
};

}  // namespace tolvan
