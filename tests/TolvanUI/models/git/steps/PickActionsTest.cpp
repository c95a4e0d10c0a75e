/*
 * Checks how a cherry-pick or revert chosen on a log card is titled, refused, asked about and
 * carried out, in a window built over a faked box client. The first two tests stop at the
 * question: they set the own-box switch, statuses and active worktree, then read either the
 * pending pick or the error banner. The last one starts from a pending pick, runs it against a
 * canned reply and reads the request, the banner and the workspace's cards. Each case builds its
 * own harness, so no banner or question carries over.
 */
#include "TolvanUI/models/git/steps/PickActions.h"

#include <gtest/gtest.h>

#include "TolvanCore/git/log/GitCommit.h"
#include "TolvanCore/git/worktrees/GitWorktree.h"
#include "TolvanUI/models/banners/Banners.h"
#include "TolvanUI/models/git/state/GitState.h"
#include "TolvanUI/models/git/steps/GitQuestions.h"
#include "TolvanUI/models/git/steps/GitSteps.h"
#include "TolvanUI/models/log/LogCardModel.h"
#include "TolvanUI/models/projects/ProjectList.h"
#include "tests/TolvanUI/models/git/steps/GitStepFixture.h"
#include "tests/TolvanUI/support/GitParts.h"

namespace tolvan::ui::testing {
namespace {

// The short hash is the first seven digits of the full one, so a test can tell which of the two
// was sent or shown. The number of parents is what makes a merge: one for a plain commit, two for
// a merge commit.
GitCommit pickCommit(std::size_t parents = 1) {
    GitCommit commit;
    commit.hash = "1a2b3c4d5e6f1a2b3c4d5e6f1a2b3c4d5e6f1a2b";
    commit.shortHash = "1a2b3c4";
    commit.subject = "Fix login";
    commit.parents = std::vector<std::string>(parents, "ffffffffffffffffffffffffffffffffffffffff");
    return commit;
}

GitWorktree linkedWorktree() {
    GitWorktree worktree;
    worktree.id = "shop--side";
    worktree.repo = "shop";
    worktree.name = "side";
    return worktree;
}

// A card that counts its loads and passes for a log of `checkout`.
class PickLogCard final : public StoredCardModel, public GitFedCard {
public:
    PickLogCard(CardBody body, std::string checkout)
        : StoredCardModel(std::move(body)), checkout_(std::move(checkout)) {}
    Kind gitCardKind() const override { return Kind::Log; }
    std::string gitCheckout() const override { return checkout_; }
    // Stays true whatever is set, so the card counts as loaded from the start and needs no first
    // load that would add to the count.
    bool wasLoaded() const override { return true; }
    void setWasLoaded(bool) override {}
    QCoro::Task<> load() override {
        ++loads;
        co_return;
    }
    int loads = 0;

private:
    std::string checkout_;
};

PickLogCard& placeLogCard(Workspace& workspace, std::uint8_t id, std::string checkout) {
    CardBody body;
    body.value = CardBody::Note{"log"};
    auto owned = std::make_unique<PickLogCard>(body, std::move(checkout));
    // Taken before the pointer moves into the workspace. The card itself stays at the same place
    // on the heap, so the reference holds for as long as the workspace keeps the card.
    PickLogCard& card = *owned;
    workspace.insert(
        std::make_shared<WorkspaceCard>(cardId(id), std::move(owned), std::nullopt, Timestamp{}, false, std::nullopt));
    return card;
}

// A log card over the window's calls; the test owns it.
std::unique_ptr<LogCardModel> logOf(GitParts& parts, std::string repoID, std::string ref) {
    return std::make_unique<LogCardModel>(parts.calls(), parts.clock(), std::move(repoID), std::move(ref), std::nullopt,
                                          std::nullopt);
}

TEST(PickActions, TitlesRefusalsAndTheQuestionFollowTheReceivingCheckout) {
    struct Case {
        const char* what;
        std::string cardRepo;
        std::string ref;
        bool sideActive;
        std::optional<std::string> branch;  // the receiving checkout's branch; none: no status known
        GitPick pick;
        std::size_t parents;
        QString title;
        bool refused;
        std::string receiver;
        std::string named;
    };
    // What decides is whether the card lists the branch that would receive the commit. With main
    // checked out, a cherry-pick from main or refs/heads/main is refused, while HEAD of shop
    // passes when the side worktree receives the pick. A revert on its own branch is fine, but a
    // commit with two parents is refused.
    const Case cases[] = {
        {"cherry-pick from another branch", "shop", "feature", false, "main", GitPick::CherryPick, 1,
         QStringLiteral("Cherry-pick onto main\u2026"), false, "shop", "main"},
        {"listed under the current branch by name", "shop", "main", false, "main", GitPick::CherryPick, 1,
         QStringLiteral("Cherry-pick onto main\u2026"), true, "shop", "main"},
        {"listed under refs/heads", "shop", "refs/heads/main", false, "main", GitPick::CherryPick, 1,
         QStringLiteral("Cherry-pick onto main\u2026"), true, "shop", "main"},
        {"HEAD of the main worktree while a linked one is active", "shop", "HEAD", true, "side", GitPick::CherryPick, 1,
         QStringLiteral("Cherry-pick onto side\u2026"), false, "shop--side", "side"},
        {"no status known", "shop", "feature", false, std::nullopt, GitPick::CherryPick, 1,
         QStringLiteral("Cherry-pick\u2026"), false, "shop", "this branch"},
        {"revert", "shop", "main", false, "main", GitPick::Revert, 1, QStringLiteral("Revert Commit\u2026"), false,
         "shop", "main"},
        {"revert a merge commit", "shop", "main", false, "main", GitPick::Revert, 2,
         QStringLiteral("Revert Commit\u2026"), true, "shop", "main"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BoxHarness h;
        GitParts parts(h);
        parts.projectList().setOwnBox(true);
        if (c.sideActive) {
            parts.git().setWorktrees("shop", {linkedWorktree()});
            parts.git().activateWorktree(linkedWorktree(), false);
        }
        // The status is filed under the receiving checkout, since that is where the branch name in
        // the title comes from. Without one the title drops the name and the question says "this
        // branch".
        if (c.branch) parts.git().setRepoStatus(c.receiver, stepResult("", *c.branch).status);
        auto card = logOf(parts, c.cardRepo, c.ref);
        PickActions& picks = parts.gitSteps().picks();
        EXPECT_EQ(picks.pickTitle(c.pick, *card), c.title);
        EXPECT_EQ(picks.pickRefusal(c.pick, *card, pickCommit(c.parents)).has_value(), c.refused);
        // The hook the window installs on its log cards asks.
        picks.askPickHook()(c.pick, *card, pickCommit(c.parents));
        const auto& pending = parts.gitSteps().questions().pendingPick();
        EXPECT_EQ(pending.has_value(), !c.refused);
        EXPECT_EQ(parts.banners().errorBanner().has_value(), c.refused);
        if (!pending) continue;
        EXPECT_EQ(pending->checkout, c.receiver);
        EXPECT_EQ(pending->branch, c.named);
    }
}

TEST(PickActions, AWindowOnAnotherBoxNamesTheProjectsSwitch) {
    BoxHarness h;
    GitParts parts(h);
    // The same card with no status known is asked about in the test above, so the refusal here
    // comes from this switch alone.
    parts.projectList().setOwnBox(false);
    auto card = logOf(parts, "shop", "feature");
    parts.gitSteps().picks().askPick(GitPick::CherryPick, *card, pickCommit());
    EXPECT_FALSE(parts.gitSteps().questions().pendingPick());
    ASSERT_TRUE(parts.banners().errorBanner());
    EXPECT_EQ(parts.banners().errorBanner()->sentence, PickActions::kRemoteWritesOff);
}

TEST(PickActions, APickSendsTheFullHashAndWordsItsOutcome) {
    // The call itself succeeds; that the pick stopped is told by the status it returns. Its two
    // conflicted entries give the number in "stopped with 2 conflicted".
    GitActionResult stopped = stepResult("CONFLICT (content): Merge conflict in a.txt");
    stopped.status.operation = GitOperation::CherryPick;
    stopped.status.entries = {conflictedEntry("a.txt"), conflictedEntry("b.txt")};
    struct Case {
        const char* what;
        GitPick pick;
        GitActionResult result;
        QString banner;
        bool opensChanges;
    };
    // Output is added after the sentence on one line, with its blank line gone. When the output
    // says the same as the sentence, apart from the capital and the full stop, it is left out:
    // "reverted 1a2b3c4 on main" adds nothing to "Reverted 1a2b3c4 on main."
    const Case cases[] = {
        {"cherry-pick with output", GitPick::CherryPick, stepResult("[main 9f8e7d6] Fix login\n\n 1 file changed\n"),
         QStringLiteral("Cherry-picked 1a2b3c4 onto main. [main 9f8e7d6] Fix login  1 file changed"), false},
        {"revert without output", GitPick::Revert, stepResult(""), QStringLiteral("Reverted 1a2b3c4 on main."), false},
        {"the box's own words are not said twice", GitPick::CherryPick, stepResult("cherry-picked 1a2b3c4 onto main"),
         QStringLiteral("Cherry-picked 1a2b3c4 onto main."), false},
        {"nor for a revert", GitPick::Revert, stepResult("reverted 1a2b3c4 on main"),
         QStringLiteral("Reverted 1a2b3c4 on main."), false},
        {"stopped on conflicts", GitPick::CherryPick, stopped,
         QStringLiteral("Cherry-pick stopped with 2 conflicted. Resolve them in the changes card."), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BoxHarness h;
        GitParts parts(h);
        parts.projectList().setOwnBox(true);
        // This test gives the window no worktree list, so the card's checkout id is all that ties
        // "shop--side" to the repository "shop".
        PickLogCard& sameRepo = placeLogCard(parts.workspace(), 1, "shop--side");
        PickLogCard& otherRepo = placeLogCard(parts.workspace(), 2, "web");
        const PendingPick pending{"shop", c.pick, pickCommit(), "main"};
        parts.gitSteps().questions().setPendingPick(pending);
        h.client->answer("applyCommit", c.result);
        h.run(parts.gitSteps().picks().pick(pending));
        EXPECT_FALSE(parts.gitSteps().questions().pendingPick());
        ASSERT_EQ(h.client->callCount("applyCommit"), 1u);
        EXPECT_EQ(h.client->calls("applyCommit").front().args,
                  nlohmann::json::array({"shop", c.pick, pickCommit().hash}));
        EXPECT_EQ(parts.banners().banner(), c.banner);
        // Reloads and the opening of the changes card may still be running when the pick returns,
        // so they are let finish before the cards are read.
        h.drain();
        // The kind is tested before the body is read as a diff, because the two log cards placed
        // here hold another kind of body.
        bool changesOpen = false;
        for (const auto& card : parts.workspace().cards())
            if (card->model().kind() == CardKind::Diff && card->model().body().as<CardBody::Diff>()->repo == "shop")
                changesOpen = true;
        EXPECT_EQ(changesOpen, c.opensChanges);
        // The repository's log cards reload, also one of its other worktree.
        EXPECT_EQ(sameRepo.loads, 1);
        EXPECT_EQ(otherRepo.loads, 0);
    }
}

}  // namespace
}  // namespace tolvan::ui::testing
