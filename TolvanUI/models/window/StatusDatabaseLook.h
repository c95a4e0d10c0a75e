#pragma once
// What the status bar says about the database a worktree's .env points at:
// the short label (red for a saved production connection), the lines of its
// popover that explain it, and which buttons the popover offers. Pure; any
// thread.

#include <optional>
#include <vector>

#include <QString>
#include <QStringList>

#include "TolvanCore/db/DBConnection.h"
#include "TolvanCore/git/worktrees/GitWorktree.h"
#include "TolvanCore/git/worktrees/WorktreeDB.h"

namespace tolvan::ui {

struct DatabaseLabel {
    QString text;
    bool production = false;
    bool operator==(const DatabaseLabel&) const = default;
};

enum class DatabaseAction { OpenInTables, EditConnection, AddConnection };

class StatusDatabaseLook {
public:
    // The saved connection the worktree's .env names by id, if any.
    static std::optional<DBConnection> savedConnection(const GitWorktree& worktree,
                                                       const std::vector<DBConnection>& saved);
    // A host that only resolves inside a compose network ("db", "postgres").
    static bool looksLikeComposeService(const WorktreeDB& db);
    // `mainDb`: the .env database of the repository's main checkout, if known.
    static std::optional<DatabaseLabel> label(const GitWorktree& worktree, const std::vector<DBConnection>& saved,
                                              const std::optional<WorktreeDB>& mainDb);
    static QStringList note(const GitWorktree& worktree, const std::vector<DBConnection>& saved);
    static QString title(const GitWorktree& worktree);
    static QString toolTip(const GitWorktree& worktree);
    // Open and Edit for a saved match, else Add where one may be added, else none.
    static std::vector<DatabaseAction> actions(bool hasSavedConnection, bool canAdd);
    static QString actionTitle(DatabaseAction action);
};

}  // namespace tolvan::ui
