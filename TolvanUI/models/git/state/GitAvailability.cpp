// Whether the window's box can run git, what the window says about it, and
// the background fetch of the checkouts the user synchronised by hand.

#include "TolvanUI/models/git/state/GitAvailability.h"

#include "TolvanCore/client/TolvanGitActionClient.h"
#include "TolvanCore/client/TolvanGitClient.h"
#include "TolvanCore/git/GitRepo.h"
#include "TolvanCore/gitactions/GitActionResult.h"
#include "TolvanUI/models/git/state/GitChangeFeed.h"
#include "TolvanUI/models/git/state/GitState.h"
#include "TolvanUI/models/git/state/GitStepRunner.h"
#include "TolvanUI/models/projects/ProjectList.h"
#include "TolvanUI/models/runtime/Clock.h"
#include "TolvanUI/models/runtime/SystemActions.h"
#include "TolvanUI/models/scope/Reporter.h"

namespace tolvan::ui {

GitAvailability::GitAvailability(GitState& git, ClientCalls calls, Clock& clock, ProjectList& projects,
                                 Reporter& reporter)
    : git_(git), calls_(std::move(calls)), clock_(clock), projects_(projects), reporter_(reporter) {}

// Stops the fetch loop, which otherwise would sleep on until its next check of self.
GitAvailability::~GitAvailability() { backgroundFetch_.cancel(); }

// Background fetches need the runner for its busy marks; while it is null, each pass skips every
// checkout.
void GitAvailability::setStepRunner(GitStepRunner& runner) { runner_ = &runner; }

void GitAvailability::setEnvironment(const GitEnvironment& environment) {
    // An equal answer emits nothing, so listeners hear only of real changes. The first answer
    // differs from the unset state and is announced.
    if (environment_ == environment) return;
    environment_ = environment;
    Q_EMIT environmentChanged();
}

QCoro::Task<> GitAvailability::loadGitEnvironment() {
    // Asks only while nothing is known. Once set, the answer is replaced through checkGitAgain or
    // markGitMissing, not here.
    if (environment_) co_return;
    QPointer<GitAvailability> self(this);
    auto read = [](TolvanGitClient& c) { return c.gitEnvironment(); };
    // The object may be destroyed while this waits, hence the guard pointer tested before any
    // member is used. Another caller may also have set the environment meanwhile; that answer is
    // kept and this one dropped.
    auto answer = co_await calls_.run(std::move(read));
    // A failed read leaves it unknown and shows nothing; the next caller asks again.
    if (!self || !answer || self->environment_) co_return;
    setEnvironment(*answer);
}

// Shows a banner only for a Git that is present but reports a problem. A missing Git is passed
// over here, as missingAdvice covers it.
QCoro::Task<> GitAvailability::checkGitEnvironment() {
    QPointer<GitAvailability> self(this);
    co_await loadGitEnvironment();
    if (!self || !environment_ || environment_->isMissing() || !environment_->problem) co_return;
    reporter_.setBanner(QString::fromStdString(*environment_->problem) + QString::fromLatin1(kFilterProblemSuffix));
}

QCoro::Task<> GitAvailability::checkGitAgain() {
    QPointer<GitAvailability> self(this);
    auto check = [](TolvanGitClient& c) { return c.checkGit(); };
    auto answer = co_await calls_.run(std::move(check));
    if (!self || !answer) co_return;
    // Must be read before setEnvironment replaces the old answer. It decides whether Git has just
    // appeared: found after missing gives a banner and a reload, while found as before ends
    // silently.
    const bool wasMissing = gitMissing();
    setEnvironment(*answer);
    if (answer->isMissing()) {
        reporter_.setBanner(projects_.ownBox() ? QStringLiteral("Still no Git on this computer.")
                                               : QStringLiteral("Still no Git on the computer."));
        co_return;
    }
    if (!wasMissing) co_return;
    reporter_.setBanner(QString::fromLatin1(kGitFoundText));
    // While Git was missing there was nothing to read, so every repository in the list is handed
    // to the change feed as changed.
    std::set<std::string> all;
    for (const GitRepo& r : projects_.repos()) all.insert(r.id);
    co_await git_.feed().applyGitChanges(std::move(all));
}

// Records a missing Git without asking the box. The record is built fresh, so nothing of an
// earlier answer carries over, and a repeated call changes nothing.
void GitAvailability::markGitMissing() {
    if (gitMissing()) return;
    GitEnvironment missing;
    missing.supported = false;
    missing.quietFetch = true;
    missing.missing = true;
    setEnvironment(missing);
}

std::optional<GitMissingAdvice> GitAvailability::missingAdvice() const {
    if (!gitMissing()) return std::nullopt;
    // Installing is the user's to do: the window names the command and
    // copies it, and never starts a package manager itself.
    const QString where =
        projects_.ownBox() ? QStringLiteral("this computer") : QStringLiteral("the computer of this box");
    return GitMissingAdvice{QStringLiteral("No Git on ") + where +
                                QStringLiteral(". Install git with your package manager (for example apt install "
                                               "git), then Check Again."),
                            QString::fromLatin1(kInstallCommand)};
}

void GitAvailability::copyInstallCommand(SystemActions& system) const {
    system.copyText(QString::fromLatin1(kInstallCommand));
}

// A checkout has to be in this set before the background loop fetches it. Noting one twice has no
// further effect.
void GitAvailability::noteSyncedByHand(const std::string& checkout) { syncedByHand_.insert(checkout); }

void GitAvailability::startBackgroundFetch() {
    // The running loop is ended before the box is looked at, so a call for a box that is not the
    // window's own leaves no loop behind. Calling again restarts the wait from the beginning.
    backgroundFetch_.cancel();
    backgroundFetch_ = TaskHandle<>();
    if (!projects_.ownBox()) return;
    QPointer<GitAvailability> self(this);
    backgroundFetch_ = TaskHandle<>::start([self](CancelToken token) { return backgroundFetchLoop(self, token); });
}

void GitAvailability::stopBackgroundFetch() { backgroundFetch_.cancel(); }

// Takes the guard pointer by value, so it lives as long as the loop does and shows after each wait
// whether the object still exists.
QCoro::Task<> GitAvailability::backgroundFetchLoop(QPointer<GitAvailability> self, CancelToken token) {
    while (self) {
        Clock& clock = self->clock_;
        // Sleeping comes first, so nothing is fetched until one full interval has passed. A sleep
        // that returns false ends the loop.
        if (!co_await clock.sleep(kBackgroundFetchInterval, token)) co_return;
        if (!self || token.isCancelled()) co_return;
        // The loop keeps running without Git, so fetching resumes by itself once a later check
        // finds it.
        if (self->gitMissing()) continue;
        co_await fetchInBackground(self, token);
        if (token.isCancelled()) co_return;
    }
}

QCoro::Task<> GitAvailability::fetchInBackground(QPointer<GitAvailability> self, CancelToken token) {
    auto read = [](TolvanGitClient& c) { return c.gitEnvironment(); };
    auto environment = co_await self->calls_.run(std::move(read));
    // The environment is read anew on each pass and not stored. A failed read or an absent
    // quietFetch skips the whole pass.
    if (!self || token.isCancelled() || !environment || !environment->quietFetch.value_or(false)) co_return;
    // Collected before the first fetch, because the repository list may change while a fetch is
    // awaited. Only active checkouts count: of two repositories, one with its active checkout
    // synchronised by hand, just that one is fetched.
    std::vector<std::string> checkouts;
    for (const GitRepo& r : self->projects_.repos()) {
        std::string checkout = self->git_.activeCheckout(r.id);
        if (self->syncedByHand_.contains(checkout)) checkouts.push_back(std::move(checkout));
    }
    for (const std::string& checkout : checkouts) {
        if (!self || token.isCancelled()) co_return;
        // A checkout the user acts on waits for the next pass.
        QPointer<GitStepRunner> runner = self->runner_;
        if (!runner || runner->isBusy(checkout)) continue;
        runner->markBusy(checkout, QString::fromUtf8(kFetchingText));
        // A scope guard: a shared_ptr made with a deleter runs it even for a null pointer. The
        // busy mark is thus cleared on each way out of this round, including the early return and
        // the failed fetch, and stays up until the remotes are loaded. The runner may be gone by
        // then, so it is tested first.
        const std::shared_ptr<void> unmark(nullptr, [runner, checkout](void*) {
            if (runner) runner->clearGitBusy(checkout);
        });
        auto fetch = [checkout](TolvanGitActionClient& c) { return c.fetch(checkout, true); };
        auto answer = co_await self->calls_.run(std::move(fetch));
        if (!self) co_return;
        if (!answer) continue;  // silent
        self->git_.setRepoStatus(checkout, answer->status);
        co_await self->git_.loadRemotes(checkout, true);
    }
}

}  // namespace tolvan::ui
