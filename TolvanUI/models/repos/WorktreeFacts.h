#pragma once
// The facts of a worktree: where it branched off, where its .env database
// points, when it last changed and what its agent last said, as groups of
// coloured runs; the lines of its tool tip; and the sentence about its .env
// database. Every age of one drawing is measured against the one `now`
// given. Pure; any thread.

#include <cstddef>
#include <functional>
#include <optional>
#include <vector>

#include <QString>
#include <QStringList>

#include "TolvanCore/git/status/GitStatus.h"
#include "TolvanCore/git/worktrees/GitWorktree.h"
#include "TolvanCore/json/Timestamp.h"
#include "TolvanUI/models/repos/WorktreeLookups.h"

namespace tolvan::ui {

struct WorktreeFactsRun {
    enum class Tone { Label, Value, Danger };
    QString text;
    Tone tone = Tone::Label;
    bool operator==(const WorktreeFactsRun&) const = default;
};

using WorktreeFactsGroup = std::vector<WorktreeFactsRun>;

class WorktreeFacts {
public:
    static std::vector<WorktreeFactsGroup> runs(const GitWorktree& worktree, const WorktreeLookups& lookups,
                                                Timestamp now);
    // The groups' texts, joined by " · ".
    static QString plainText(const std::vector<WorktreeFactsGroup>& groups);
    // `active`: the worktree is its repository's checkout in use.
    static QStringList helpLines(const GitWorktree& worktree, const WorktreeLookups& lookups,
                                 const std::optional<GitStatus>& status, bool active, Timestamp now);
    static std::optional<QString> databaseSentence(const GitWorktree& worktree, const WorktreeLookups& lookups);
};

}  // namespace tolvan::ui

template <>
struct std::hash<tolvan::ui::WorktreeFactsRun> {
    std::size_t operator()(const tolvan::ui::WorktreeFactsRun& v) const noexcept;
};
