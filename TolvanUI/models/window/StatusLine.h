#pragma once
// What the status bar shows on its left: the active card decides (its
// connection, its checkout, or its file root with the file), else the
// project's first repository through its active checkout. And what the
// branch piece of a checkout reads: name, branch, counts against an
// upstream of the same name, a running operation, and whether it opens the
// Git actions menu. Pure; any thread.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <QString>

#include "TolvanCore/git/status/GitStatus.h"
#include "TolvanCore/git/worktrees/GitWorktree.h"
#include "TolvanUI/models/cards/CardModel.h"

namespace tolvan::ui {

struct StatusPiece {
    enum class Kind { Connection, Branch, Database, File, Folder };
    Kind kind = Kind::Connection;
    QString text;          // connection or folder name, file path; empty for branch and database
    std::string checkout;  // Branch and Database
    bool operator==(const StatusPiece&) const = default;
};

struct StatusActiveCard {
    CardDetail detail;
    std::optional<QString> filePath;  // a file card's path within its root
};

// The window's lookups the bar needs; each answers none when it finds nothing.
struct StatusLookups {
    std::function<std::optional<QString>(const std::string& connectionId)> connectionName;
    std::function<bool(const std::string& checkout)> hasRepoOrWorktree;
    std::function<std::optional<QString>(const std::string& rootId)> rootName;
};

struct BranchPieceLook {
    QString name;
    std::optional<QString> branch;
    QString label;  // "<name> · <branch>" or the name
    std::optional<std::int64_t> behind;
    std::optional<std::int64_t> ahead;
    std::optional<QString> operation;  // "merge", "rebase", "cherry-pick", "revert", "unmerged"
    bool opensMenu = false;            // Git actions allowed: a menu with a chevron
    QString toolTip;                   // only with the menu
    bool operator==(const BranchPieceLook&) const = default;
};

class StatusLine {
public:
    static constexpr int kHeight = 24;

    // `activeCard`: none without an active card. `firstRepoCheckout`: the
    // active checkout of the project's first repository, none without repositories.
    static std::vector<StatusPiece> leftGroup(const std::optional<StatusActiveCard>& activeCard,
                                              const std::optional<std::string>& firstRepoCheckout,
                                              const StatusLookups& lookups);
    // `repoName`: the name of the checkout's repository, if one is found.
    static BranchPieceLook branchPiece(const std::string& checkout, const std::optional<GitStatus>& status,
                                       const std::optional<GitWorktree>& worktree,
                                       const std::optional<QString>& repoName, bool gitActionsAllowed);
};

}  // namespace tolvan::ui
