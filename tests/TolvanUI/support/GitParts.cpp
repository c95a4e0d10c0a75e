/*
 * Builds the Git side of a window over the harness and a fake card lookup, then joins the parts
 * with callbacks. The constructor makes each part after those it takes by reference, so the order
 * of its statements matters. Projects are asked for in open(), not during construction. The
 * destructor stops the background fetch before it takes down any part.
 */
#include "tests/TolvanUI/support/GitParts.h"

#include "TolvanUI/models/banners/Banners.h"
#include "TolvanUI/models/deck/CardFactory.h"
#include "TolvanUI/models/git/state/GitAvailability.h"
#include "TolvanUI/models/git/state/GitChangeFeed.h"
#include "TolvanUI/models/git/state/GitState.h"
#include "TolvanUI/models/git/state/GitStepRunner.h"
#include "TolvanUI/models/git/steps/GitSteps.h"
#include "TolvanUI/models/git/steps/RemovalActions.h"
#include "TolvanUI/models/projects/ProjectList.h"
#include "TolvanUI/models/repos/BranchStars.h"
#include "TolvanUI/models/repos/GitRepos.h"
#include "TolvanUI/models/runtime/WindowPermissions.h"

namespace tolvan::ui::testing {

GitParts::GitParts(BoxHarness& h, std::optional<std::string> projectId) : h_(h), calls_(h.calls()) {
    const QString box = QStringLiteral("this computer");
    list_ = std::make_unique<ProjectList>(calls_, *h.prefs, box, std::move(projectId));
    // git_ is still null here, so the callback captures this and looks the pointer up when it
    // runs. No missing-Git report may arrive before git_ is made below.
    banners_ = std::make_unique<Banners>(*list_, [this] { git_->availability().markGitMissing(); });
    list_->setReporter(*banners_);
    cards_ = std::make_unique<FakeCardLookup>(calls_, h.clock);
    // workspace() goes through cards_, so the lookup has to exist by now.
    workspace().useSettings(&h.clock, h.prefs.get());
    factory_ = std::make_unique<CardFactory>(workspace(), *banners_);
    git_ = std::make_unique<GitState>(calls_, h.clock, *h.prefs, box, *list_, *banners_, *cards_);
    // git_ is set by now, so its raw pointer can be captured. A checkout without a worktree gives
    // nullopt.
    banners_->setWorktreeFolder([git = git_.get()](const std::string& checkout) -> std::optional<std::string> {
        if (const auto worktree = git->worktree(checkout)) return worktree->path;
        return std::nullopt;
    });
    git_->feed().setFileCardRefresh(
        [this](std::set<std::string> repoIds) { return factory_->refreshFileCardsOf(std::move(repoIds)); });
    steps_ = std::make_unique<GitSteps>(calls_, *banners_, *list_, *cards_, *git_);
    steps_->runner().setStashLoader(
        [git = git_.get()](std::string checkout, bool force) { return git->loadStashes(std::move(checkout), force); });
    repos_ = std::make_unique<GitRepos>(calls_, *h.prefs, box, *banners_, *list_, *cards_, *git_, *steps_,
                                        GitRepos::WindowHooks{[this] { ++connectionsShown; },
                                                              [this](std::function<QCoro::Task<>()> open) {
                                                                  return factory_->openInSplit(std::move(open));
                                                              }});
    steps_->removals().setRepoRemover(
        [stars = &repos_->stars()](std::string repoId) { return stars->removeRepo(std::move(repoId)); });
}

GitParts::~GitParts() {
    // The fetch stops while the Git state and the steps are still whole. repos_ goes before
    // steps_, which it was given by reference; the other parts follow in reverse order of
    // declaration, from git_ to list_.
    git_->availability().stopBackgroundFetch();
    repos_.reset();
    steps_.reset();
}

void GitParts::open() { h_.run(list_->loadProjects()); }

const ProjectScope& GitParts::scope() const { return *list_; }

Reporter& GitParts::reporter() const { return *banners_; }

bool GitParts::allowsGitWrites() const {
    return WindowPermissions::allowsGitWrites(list_->ownBox(), list_->projects(), list_->projectId());
}

}  // namespace tolvan::ui::testing
