#pragma once
// The blame of one file as the patch gutter reads it: the runs as the box
// sent them and, for every line a run covers, the index of that run (where
// runs overlap, the later one). Plain value; any thread.

#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

#include "TolvanCore/gitdiff/GitBlameRun.h"

namespace tolvan {
struct GitBlame;
}

namespace tolvan::ui {

struct BlameLines {
    std::vector<GitBlameRun> runs;
    std::map<std::int64_t, std::size_t> byLine;
    bool truncated = false;

    static BlameLines make(const GitBlame& blame);
    // The run that covers `line`, or none.
    const GitBlameRun* runAt(std::int64_t line) const;
    bool operator==(const BlameLines&) const = default;
};

}  // namespace tolvan::ui
