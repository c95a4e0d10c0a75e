#pragma once
// What a log card reaches of its window: the checkout a repository uses,
// its loaded status and refs, whether Git may be written, how a commit's
// diff card opens, and the hook that asks for a revert or cherry-pick. Each
// is a closure that holds the window model weakly and answers a safe default
// once it is gone; an absent hook means the window offers no such action.
// GUI thread only.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <QCoroTask>

#include "TolvanCore/git/GitRef.h"
#include "TolvanCore/git/status/GitPick.h"
#include "TolvanCore/git/status/GitStatus.h"

namespace tolvan {
struct GitCommit;
}

namespace tolvan::ui {

class LogCardModel;
class WorkspaceCard;

struct LogCardWindow {
    using AskPick = std::function<void(GitPick, LogCardModel&, const GitCommit&)>;

    std::function<bool()> mayWriteGit = [] { return false; };
    // The checkout in use for the repository a checkout id belongs to.
    std::function<std::string(const std::string& repoID)> statusCheckout = [](const std::string& id) { return id; };
    std::function<std::optional<GitStatus>(const std::string& checkout)> status = [](const std::string&) {
        return std::optional<GitStatus>();
    };
    // Fresh for 3 s.
    std::function<QCoro::Task<>(std::string checkout)> loadStatus;
    // The repository's branches and tags, none when not loaded.
    std::function<std::optional<std::vector<GitRef>>(const std::string& repoID)> refs = [](const std::string&) {
        return std::optional<std::vector<GitRef>>();
    };
    std::function<QCoro::Task<>(std::string repoID)> loadRefs;
    // Opens the diff of one commit of `repoID` after the card `from`,
    // labelled `label`, and, with a path, selects that file in it.
    std::function<void(const std::string& repoID, const std::string& hash, const std::optional<std::string>& path,
                       const WorkspaceCard& from, const std::string& label)>
        openCommit;
    AskPick askPick;
    // The first load of a card that never loaded (refs first when the
    // window has none); the view asks for it when the card comes on screen.
    std::function<void(LogCardModel&)> startLoad;
};

}  // namespace tolvan::ui
