/*
 * Turns a checkout's Git state into the one element its branch line shows, and runs what that
 * element offers. `refresh` loads the state, `inputs` collects it together with the busy text and
 * the fetch age, and `of` picks the element from those values alone. `sync` and `publish` run rows
 * of the Git action catalogue. `of` and `sync` both ask `syncFor`, so one status gives the
 * button's title and the step behind it.
 */
#include "TolvanUI/models/git/steps/RepoBranchState.h"

#include <chrono>

#include <QPointer>

#include "TolvanUI/models/git/steps/GitActionCatalogue.h"
#include "TolvanUI/models/runtime/Clock.h"
#include "TolvanUI/models/runtime/GitOperationText.h"
#include "TolvanUI/models/scope/GitReads.h"
#include "TolvanUI/models/scope/GitStepAreas.h"

namespace tolvan::ui {
namespace {

Timestamp repoBranchNow(const Clock& clock) { return clock.wallStamp(); }

QString repoBranchCommits(std::int64_t n) { return QString::number(n); }

const GitActionRow& repoBranchSyncRow(RepoBranchState::Sync sync) {
    switch (sync) {
        case RepoBranchState::Sync::Pull: return gitActionRow(GitAction::Pull);
        case RepoBranchState::Sync::Push: return gitActionRow(GitAction::Push);
        case RepoBranchState::Sync::Fetch: break;
    }
    return gitActionRow(GitAction::Fetch);
}

}  // namespace

bool RepoBranchState::tracksOwnName(const GitStatus& status) { return GitCheckoutFacts::tracksOwnName(status); }

// Behind is tested before ahead, so a branch 2 behind and 3 ahead gets Pull. Unknown counts read
// as 0, and a missing status gives Fetch.
RepoBranchState::Sync RepoBranchState::syncFor(const std::optional<GitStatus>& status) {
    if (!status) return Sync::Fetch;
    if (status->behind.value_or(0) > 0) return Sync::Pull;
    if (status->ahead.value_or(0) > 0) return Sync::Push;
    return Sync::Fetch;
}

std::string RepoBranchState::publishRemote(const std::optional<GitStatus>& status,
                                           const std::vector<std::string>& remotes) {
    if (status && status->upstream) {
        const std::string* best = nullptr;
        for (const std::string& remote : remotes) {
            // The slash keeps a remote "up" from matching the upstream "upstream/main".
            const std::string prefix = remote + "/";
            if (!status->upstream->starts_with(prefix)) continue;
            // A remote's name may hold a slash itself: with the remotes "team" and "team/fork"
            // both fit "team/fork/main", and the longer one wins.
            if (!best || remote.size() > best->size()) best = &remote;
        }
        if (best) return *best;
    }
    for (const std::string& remote : remotes)
        if (remote == "origin") return remote;
    if (!remotes.empty()) return remotes.front();
    return "the remote";
}

// The order of the tests matters, as each return takes its case away from those below: a running
// step hides a conflict, and a stopped operation hides a missing remote.
RepoBranchState RepoBranchState::of(const Inputs& in) {
    RepoBranchState s;
    const std::optional<GitStatus>& status = in.status;
    if (in.busy) {
        s.shows = Shows::Busy;
        s.text = *in.busy;
        return s;
    }
    if (status && status->operation) {
        s.shows = Shows::Operation;
        s.text = GitOperationText::title(*status->operation);
        // Conflicts of a stopped operation are counted here, beside its title: 2 unmerged paths
        // add "2 !" to the text, none add nothing.
        const std::size_t conflicted = status->conflicted().size();
        if (conflicted >= 1) s.text += QStringLiteral(" \u00b7 %1 !").arg(conflicted);
        s.toolTip = QStringLiteral("The %1 stopped. Resolve, then continue or abort in the changes card.")
                        .arg(GitOperationText::word(*status->operation));
        return s;
    }
    // git starts no operation for a stash apply that conflicted, yet the
    // paths wait unmerged all the same.
    if (const std::size_t conflicted = status ? status->conflicted().size() : 0; conflicted >= 1) {
        s.shows = Shows::Operation;
        s.text = QStringLiteral("Unmerged \u00b7 %1 !").arg(conflicted);
        s.toolTip = QStringLiteral(
            "Unmerged paths, with no merge or rebase stopped (a stash that conflicted, say). Resolve them in the "
            "changes card.");
        return s;
    }
    // A bisect stops nothing, yet the checkout stands where the bisect put
    // it until it is reset.
    if (status && status->bisectStart) {
        s.shows = Shows::Operation;
        s.text = QStringLiteral("Bisect");
        s.toolTip = QStringLiteral(
                        "Bisecting, started from %1. Mark commits good or bad in the terminal (git "
                        "bisect good, git bisect bad); git bisect reset goes back.")
                        .arg(QString::fromStdString(*status->bisectStart));
        return s;
    }
    // Remotes that are not loaded yet fall through to the cases below; only a loaded, empty list
    // says that there is none.
    if (in.remotes && in.remotes->remotes.empty()) {
        s.shows = Shows::NoRemote;
        s.text = QStringLiteral("No remote");
        s.toolTip = QStringLiteral(
            "This repo has no remote, so there is nothing to pull or push. Add one in the "
            "terminal (git remote add origin <url>).");
        return s;
    }
    // Sync also takes an unknown status and a checkout on no branch. Past this block the status
    // and its branch are both set, which the Publish part relies on when it reads them.
    if (!status || !status->branch || tracksOwnName(*status)) {
        s.shows = Shows::Sync;
        s.syncStep = syncFor(status);
        s.syncTitle = QString::fromUtf8(repoBranchSyncRow(s.syncStep).look.title);
        switch (s.syncStep) {
            // `syncFor` answers Pull only for a known count above 0, so the status and `behind`
            // may be read here; Push relies on the same for `ahead`.
            case Sync::Pull:
                s.badge = QStringLiteral("\u2193") + repoBranchCommits(*status->behind);
                s.tint = PaletteRole::Blue;
                s.toolTip = QStringLiteral("Pull (fast-forward only).");
                // A branch 2 behind and 3 ahead gets 2 in the badge and 3 here. Push needs no such
                // extra, since its behind count is not above 0.
                if (status->ahead.value_or(0) > 0)
                    s.alsoAhead = QStringLiteral("\u2191") + repoBranchCommits(*status->ahead);
                break;
            case Sync::Push:
                s.badge = QStringLiteral("\u2191") + repoBranchCommits(*status->ahead);
                s.tint = PaletteRole::Green;
                s.toolTip = QStringLiteral("Push.");
                break;
            case Sync::Fetch:
                s.tint = PaletteRole::Muted;
                s.toolTip = QStringLiteral("Fetch.");
                break;
        }
        if (in.fetched && !in.fetched->isEmpty()) s.toolTip += QLatin1Char('\n') + *in.fetched + QLatin1Char('.');
        return s;
    }
    s.shows = Shows::Publish;
    s.text = QStringLiteral("Publish");
    const QString branch = QString::fromStdString(*status->branch);
    const QString remote =
        QString::fromStdString(publishRemote(status, in.remotes ? in.remotes->remotes : std::vector<std::string>{}));
    if (!status->upstream) {
        s.toolTip = QStringLiteral("Publish %1: Push it and track it on %2.").arg(branch, remote);
    } else {
        // For the branch "fix" that tracks "origin/main", with the remote "origin", the text says
        // that the upstream moves from origin/main to origin/fix. One `arg` call fills the three
        // places in a single pass, so a "%2" within a name stays as it is.
        const QString upstream = QString::fromStdString(*status->upstream);
        s.toolTip = QStringLiteral(
                        "Publish %1: Push it to %2/%1 and track that. It tracks %3, a branch of another "
                        "name: the upstream moves from %3 to %2/%1, nothing is pushed to %3.")
                        .arg(branch, remote, upstream);
    }
    return s;
}

RepoBranchState::Inputs RepoBranchState::inputs(const GitReads& git, const GitStepAreas& steps, const Clock& clock,
                                                const std::string& checkout) {
    Inputs in;
    in.status = git.repoStatus(checkout);
    const auto& busy = steps.gitBusy();
    if (const auto found = busy.find(checkout); found != busy.end()) in.busy = found->second;
    in.remotes = git.remotes(checkout);
    in.fetched = git.fetchedText(checkout, repoBranchNow(clock));
    return in;
}

// Takes the status that was shown, not the latest one, so the button titled Pull pulls even when a
// newer status would give another step.
QCoro::Task<> RepoBranchState::sync(GitStepAreas& steps, std::string checkout, std::optional<GitStatus> shown) {
    co_await repoBranchSyncRow(syncFor(shown)).run(steps, std::move(checkout));
}

QCoro::Task<> RepoBranchState::publish(GitStepAreas& steps, std::string checkout) {
    // The box sets the upstream of a branch that has none.
    co_await gitActionRow(GitAction::Push).run(steps, std::move(checkout));
}

// The repository and the checkout are taken by value because the frame must own them across the
// waits; `git` is a reference, so a weak pointer watches it. The last load needs no test after it,
// as nothing follows.
QCoro::Task<> RepoBranchState::refresh(GitReads& git, GitRepo repo, std::string checkout, CancelToken token) {
    QPointer<GitReads> self(&git);
    co_await git.loadStatus(checkout, false);
    if (!self || token.isCancelled()) co_return;
    if (!self->refs().refs(repo.id)) {
        co_await self->loadRefs(repo.id);
        if (!self || token.isCancelled()) co_return;
    }
    if (!self->worktrees().contains(repo.id)) {
        co_await self->loadWorktrees(repo.id, false, GitReads::kWorktreesAge);
        if (!self || token.isCancelled()) co_return;
    }
    co_await self->loadStashes(checkout, false);
    if (!self || token.isCancelled()) co_return;
    co_await self->loadRemotes(checkout, false);
}

}  // namespace tolvan::ui
