#pragma once
// One row of the repository section as plain data: which kind of row it is,
// what it stands for (repository, checkout, branch, stash, worktree) and
// what it shows from leading to trailing edge, with its tool tip. The
// section makes these from the window model each time it rebuilds; the
// view draws every kind alike, 22 px high and indented by level. Plain
// value; any thread.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include <QString>

#include "TolvanCore/git/GitStash.h"
#include "TolvanCore/git/worktrees/GitWorktree.h"
#include "TolvanUI/models/theme/PaletteColors.h"

namespace tolvan::ui {

struct RepoRow {
    enum class Kind {
        GitMissing,   // the prompt shown instead of everything else
        Empty,        // "No repositories."
        Header,       // a repository, level 0
        GroupHeader,  // "Worktrees" or "Branches"
        Changes,
        Staged,
        StashesHeader,
        Stash,
        Worktree,  // a plain worktree row; the agents' rows may stand in
        Agents,    // the Agents group's place in the Worktrees group
        Branch,
        AllBranches,
    };
    // Where a dragged star's insertion line sits on a branch row.
    enum class DropEdge { None, Top, Bottom };

    Kind kind = Kind::Header;
    int level = 0;
    QString key;  // unique within the section, stable while the row stays
    std::string repoId;
    std::string checkout;  // changes, stashes and worktree rows
    std::string branch;    // branch rows; the group name of a group header
    std::optional<GitStash> stash;
    std::optional<GitWorktree> worktree;

    bool foldable = false;  // draws a chevron
    bool open = false;
    QString symbol;
    PaletteRole symbolRole = PaletteRole::Secondary;
    double symbolSize = 9.5;
    bool symbolHidden = false;  // keeps the symbol's room, draws nothing
    QString title;
    bool titleStrong = false;  // the current branch
    bool titleMuted = false;
    bool elideMiddle = false;
    QString trailing;                    // counts, ages, a checkout label
    bool trailingFixed = false;          // in the fixed font
    std::optional<std::int64_t> behind;  // the arrows of a branch
    std::optional<std::int64_t> ahead;
    QString badge;  // the held branch's worktree symbol
    QString badgeHelp;
    QString help;

    // Branch rows.
    bool current = false;
    bool starred = false;
    QString hoverLabel;  // the button shown while hovered; empty: none
    QString hoverHelp;
    DropEdge dropLine = DropEdge::None;
    // Header rows: the repository's branch line stands at the trailing end.
    bool branchLine = false;

    bool operator==(const RepoRow&) const = default;

    // A repository's foldable group header ("Worktrees", "Branches"), its
    // count or label at the trailing end.
    static RepoRow groupHeader(QString key, std::string repoId, const QString& name, bool folded, QString trailing) {
        RepoRow group;
        group.kind = Kind::GroupHeader;
        group.key = std::move(key);
        group.repoId = std::move(repoId);
        group.branch = name.toStdString();
        group.title = name;
        group.foldable = true;
        group.open = !folded;
        group.trailing = std::move(trailing);
        group.help = (folded ? QStringLiteral("Unfold ") : QStringLiteral("Fold ")) + name;
        return group;
    }
};

}  // namespace tolvan::ui
