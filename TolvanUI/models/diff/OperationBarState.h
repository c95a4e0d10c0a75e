#pragma once
// The operation bar of a working-tree changes card as data: the strip a
// stopped merge, rebase, cherry-pick or revert shows, with the paths still
// in conflict (the first three as links, then a count), and its ways out:
// Abort, Skip (not for a merge) and Continue, which a merge calls "Commit
// the Merge" and which waits until no file is in conflict. A rebase says what
// its Continue needs besides: it goes on only over staged changes, and at an
// edit stop the commit waits to be amended. Everything is off while a Git
// step runs on the checkout. Pure; any thread.

#include <optional>
#include <string>
#include <vector>

#include <QString>

#include "TolvanCore/git/status/GitOperation.h"
#include "TolvanCore/git/status/GitStatus.h"

namespace tolvan::ui {

struct OperationBarState {
    static constexpr int kLinks = 3;

    struct Inputs {
        GitOperation operation = GitOperation::Merge;
        std::vector<std::string> files;  // conflicted paths, in status order
        std::optional<QString> busy;
        std::optional<std::string> editStop;  // the commit a rebase stopped at to edit
        bool amended = false;                 // HEAD moved on from it since
        std::size_t unstaged = 0;             // paths changed but not staged, conflicts left out
    };

    QString stateText;               // with files it ends in "conflicted:"
    std::vector<std::string> links;  // the paths shown as links
    std::optional<QString> more;     // "+n" for the paths left out
    bool enabled = true;             // off while a step runs
    bool skip = false;
    QString continueTitle;
    bool continueEnabled = false;
    QString abortToolTip;
    std::optional<QString> busy;

    static OperationBarState of(const Inputs& in);
    // A link shows the file's name; its tip and action use the whole path.
    static QString linkTitle(const std::string& path);
    static QString linkToolTip(const std::string& path);
    // The card shows the bar: HEAD against the working tree, on the window's
    // own box, with a loaded status that names an operation.
    static bool shows(bool workingTree, bool ownBox, const std::optional<GitStatus>& status);
    // The bar's inputs from the checkout's status; none when it shows no bar.
    static std::optional<Inputs> inputs(const std::optional<GitStatus>& status, std::optional<QString> busy);
};

}  // namespace tolvan::ui
