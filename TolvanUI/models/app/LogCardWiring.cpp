#include "TolvanUI/models/app/LogCardWiring.h"

#include <QPointer>

#include "TolvanCore/git/GitWorktree.h"
#include "TolvanUI/models/app/AppModel.h"
#include "TolvanUI/models/deck/CardFactory.h"
#include "TolvanUI/models/git/state/GitState.h"
#include "TolvanUI/models/log/LogCardModel.h"
#include "TolvanUI/models/scope/CardOpeners.h"
#include "TolvanUI/models/workspace/WorkspaceCard.h"

namespace tolvan::ui::LogCardWiring {

LogCardWindow of(AppModel& app) {
    QPointer<AppModel> window(&app);
    LogCardWindow out;
    out.mayWriteGit = [window] { return window && window->allowsGitWrites(); };
    out.statusCheckout = [window](const std::string& repoID) {
        const std::string repo = gitMainCheckoutPath(repoID);
        return window ? window->git().activeCheckout(repo) : repo;
    };
    out.status = [window](const std::string& checkout) {
        return window ? window->git().repoStatus(checkout) : std::optional<GitStatus>();
    };
    out.loadStatus = [window](std::string checkout) -> QCoro::Task<> {
        if (window) co_await window->git().loadStatus(std::move(checkout), false);
    };
    out.refs = [window](const std::string& repoID) -> std::optional<std::vector<GitRef>> {
        const std::vector<GitRef>* refs = window ? window->git().refs().refs(repoID) : nullptr;
        if (!refs) return std::nullopt;
        return *refs;
    };
    out.loadRefs = [window](std::string repoID) -> QCoro::Task<> {
        if (window) co_await window->git().loadRefs(gitMainCheckoutPath(repoID));
    };
    // The diff of one commit against its first parent, opened the way every
    // diff card opens. Selecting a file in it waits for the diff card's own
    // model; until then the card opens on its first file.
    out.openCommit = [window](const std::string& repoID, const std::string& hash, const std::optional<std::string>&,
                              const WorkspaceCard& from, const std::string& label) {
        if (!window) return;
        window->git().openCommitCard(repoID, hash, CardOrigin{from.id(), label});
    };
    out.askPick = app.cardFactory().logPickHook();
    out.startLoad = [window](LogCardModel& log) {
        if (window) auto loading = window->git().loadGitCard(QPointer<CardModel>(&log));
    };
    return out;
}

}  // namespace tolvan::ui::LogCardWiring
