#pragma once
// The second line of an agent's worktree row: how far the review of its
// changes has come and whether it is still writing, as short parts. Pure;
// any thread.

#include <cstddef>
#include <functional>
#include <optional>
#include <vector>

#include <QString>

#include "TolvanCore/git/worktrees/GitWorktree.h"
#include "TolvanCore/json/Timestamp.h"
#include "TolvanUI/models/repos/AgentSignalCalls.h"

namespace tolvan::ui {

struct AgentDetailPart {
    QString text;
    bool quiet = false;
    bool operator==(const AgentDetailPart&) const = default;
};

class AgentDetail {
public:
    // Seconds of no change after which an agent counts as quiet.
    static constexpr std::int64_t kWritingSeconds = 600;

    // Whole seconds from `date` to `now`, truncated towards zero.
    static std::int64_t ageSeconds(Timestamp date, Timestamp now);
    // "5 min", "2 h", "3 d"; none under a minute (also for a date ahead).
    static std::optional<QString> age(Timestamp date, Timestamp now);
    // "writing" within ten minutes of the last change, else "quiet <age>".
    static QString activity(Timestamp lastChange, Timestamp now);
    // "viewed <v>/<t>" when a review has progress, then the activity (quiet).
    static std::vector<AgentDetailPart> parts(const GitWorktree& worktree,
                                              const std::optional<ReviewProgress>& progress, Timestamp now);
    // The parts joined by " · ".
    static QString line(const std::vector<AgentDetailPart>& parts);
};

}  // namespace tolvan::ui

template <>
struct std::hash<tolvan::ui::AgentDetailPart> {
    std::size_t operator()(const tolvan::ui::AgentDetailPart& v) const noexcept;
};
