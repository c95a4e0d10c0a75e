/*
 * Builds the callbacks through which a log card reads and drives its window's Git. Status and refs
 * are answered at once, and separate callbacks load them, so the card can draw first and ask for
 * fresh data after.
 */
#include "TolvanUI/models/app/LogCardWiring.h"

#include <QPointer>

#include "TolvanCore/git/worktrees/GitWorktree.h"
#include "TolvanUI/models/cards/WorkspaceCard.h"
#include "TolvanUI/models/log/LogCardModel.h"
#include "TolvanUI/models/scope/CardOpeners.h"
#include "TolvanUI/models/scope/GitAreas.h"
#include "TolvanUI/models/scope/GitReads.h"
#include "TolvanUI/models/scope/GitStepAreas.h"

namespace tolvan::ui::LogCardWiring {

LogCardWindow of(const GitAreas& areas) {
    QPointer<GitReads> git(&areas.git);
    LogCardWindow out;
    // The weak pointer is tested first, so the copied areas are not used once the Git state is
    // gone.
    out.mayWriteGit = [git, areas] { return git && areas.allowsGitWrites(); };
    // The main checkout path is worked out before the test, because it is also the answer when the
    // window is gone.
    out.statusCheckout = [git](const std::string& repoID) {
        const std::string repo = gitMainCheckoutPath(repoID);
        return git ? git->activeCheckout(repo) : repo;
    };
    out.status = [git](const std::string& checkout) {
        return git ? git->repoStatus(checkout) : std::optional<GitStatus>();
    };
    // The path is taken by value so that it lives in the coroutine across the wait.
    out.loadStatus = [git](std::string checkout) -> QCoro::Task<> {
        if (git) co_await git->loadStatus(std::move(checkout), false);
    };
    out.refs = [git](const std::string& repoID) -> std::optional<std::vector<GitRef>> {
        // A null pointer covers both a window that is gone and refs that are not there, and
        // becomes nullopt; an empty list stays an empty list. The refs are copied, so the card
        // keeps no pointer into the Git state.
        const std::vector<GitRef>* refs = git ? git->refs().refs(repoID) : nullptr;
        if (!refs) return std::nullopt;
        return *refs;
    };
    out.loadRefs = [git](std::string repoID) -> QCoro::Task<> {
        if (git) co_await git->loadRefs(gitMainCheckoutPath(repoID));
    };
    // The diff of one commit against its first parent, opened the way every
    // diff card opens. Selecting a file in it waits for the diff card's own
    // model; until then the card opens on its first file.
    out.openCommit = [git](const std::string& repoID, const std::string& hash, const std::optional<std::string>&,
                           const WorkspaceCard& from, const std::string& label) {
        if (!git) return;
        git->openCommitCard(repoID, hash, CardOrigin{from.id(), label});
    };
    out.askPick = [steps = QPointer<GitStepAreas>(&areas.steps)](GitPick pick, LogCardModel& card,
                                                                 const GitCommit& commit) {
        if (steps) steps->askPick(pick, card, commit);
    };
    // The returned task is not awaited here, and the log goes in as a weak pointer because the
    // card may close during the load.
    out.startLoad = [git](LogCardModel& log) {
        if (git) auto loading = git->loadGitCard(QPointer<CardModel>(&log));
    };
    return out;
}

}  // namespace tolvan::ui::LogCardWiring
