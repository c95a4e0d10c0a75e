// Git links and the commit and log card openers, through the cards they
// open (their stored bodies) and the loads they start. Whether an open card
// is shown again instead is the window's openers' to say, tested with them.

#include "TolvanUI/models/git/state/GitCardLinks.h"

#include <gtest/gtest.h>

#include "TolvanCore/git/GitRef.h"
#include "TolvanUI/models/cards/WorkspaceCard.h"
#include "TolvanUI/models/git/state/GitState.h"
#include "TolvanUI/models/workspace/Workspace.h"
#include "tests/TolvanUI/models/git/state/FakeGitCard.h"
#include "tests/TolvanUI/support/GitParts.h"

namespace tolvan::ui::testing {
namespace {

// A window whose Diff and Log cards are FakeGitCard, so that a test can count their loads. As in
// the other fixtures, parts is built from h and has to follow it.
struct LinkWindow {
    LinkWindow() {
        h.seedShop();
        parts.open();
        // Git cards come back as counting cards, as the real ones will.
        parts.cardLookup().fakeOpeners.models = [](const CardBody& body) -> std::unique_ptr<CardModel> {
            // Other bodies, such as a file's, get no fake: FakeGitCard reports every body that is
            // not a Log as a Diff.
            if (body.kind() != CardBody::Kind::Diff && body.kind() != CardBody::Kind::Log) return nullptr;
            return std::make_unique<FakeGitCard>(body);
        };
    }
    GitState& git() const { return parts.git(); }
    Workspace& workspace() const { return parts.workspace(); }
    std::size_t count(CardKind kind) const {
        std::size_t n = 0;
        // The comparison adds 1 for a match and 0 otherwise.
        for (const auto& c : workspace().cards()) n += c->model().kind() == kind;
        return n;
    }
    // Puts a Diff card into the workspace for links to start from. WORKTREE and INDEX are compared
    // with HEAD, while a commit is compared with its parent: "abc1234" gives from "abc1234^", the
    // form that isCommitDiff recognises.
    std::shared_ptr<WorkspaceCard> source(const std::string& to) {
        CardBody body;
        body.value =
            CardBody::Diff{"shop", to == "WORKTREE" || to == "INDEX" ? "HEAD" : to + "^", to, {}, std::nullopt};
        auto card = std::make_shared<WorkspaceCard>(Uuid::random(), std::make_unique<FakeGitCard>(body), std::nullopt,
                                                    Timestamp{}, false, std::nullopt);
        workspace().insert(card);
        return card;
    }

    BoxHarness h;
    GitParts parts{h};
};

TEST(GitCardLinks, ACommitOpensWithTheRepositorysRefsFirstThenItsOwnLoad) {
    LinkWindow w;
    // An empty list is still an answer: after it the refs count as known, which is why the second
    // card below does not ask for them.
    w.h.client->answerAlways("refs", std::vector<GitRef>{});
    auto first = w.git().links().openCommitCard("shop", "abc1234", std::nullopt);
    w.h.drain();
    // Kept: what body() answers is a copy, and a pointer into it would outlive it.
    const CardBody firstBody = first->model().body();
    const auto* body = firstBody.as<CardBody::Diff>();
    ASSERT_TRUE(body);
    EXPECT_EQ(body->from, "abc1234^");
    EXPECT_EQ(body->to, "abc1234");
    auto* fake = dynamic_cast<FakeGitCard*>(&first->model());
    ASSERT_TRUE(fake);
    // The repository's refs first, then the card's own load.
    EXPECT_EQ(w.h.client->callCount("refs"), 1u);
    EXPECT_EQ(fake->reloads, 1);
    EXPECT_TRUE(fake->loaded);

    // Opened anew, the commit loads alone: the refs are known now.
    auto second = w.git().links().openCommitCard("shop", "abc1234", std::nullopt);
    w.h.drain();
    // This fixture does not show an open card again, so the same commit gives two Diff cards, and
    // the newer one takes the focus.
    ASSERT_NE(second, first);
    EXPECT_EQ(w.count(CardKind::Diff), 2u);
    EXPECT_EQ(w.workspace().focusedId(), second->id());
    EXPECT_EQ(dynamic_cast<FakeGitCard*>(&second->model())->reloads, 1);
    EXPECT_EQ(w.h.client->callCount("refs"), 1u);
    // The first card keeps its single load; opening the same commit again must not disturb it.
    EXPECT_EQ(fake->reloads, 1);
}

TEST(GitCardLinks, LinksOpenNextToTheirCardWithAnOriginThatNamesWhatWasFollowed) {
    struct Case {
        const char* what;
        std::string sourceRef;
        GitLink link;
        CardKind opens;
        std::string label;
        std::string logRef;
    };
    // A commit label cuts the hash to eight characters and adds the subject if there is one:
    // "0123456789abcdef" with "Fix login" gives "01234567 Fix login". The working tree and the
    // index are not commits a log can start from, so their logs use HEAD, while the log of abc1234
    // starts at abc1234 itself.
    const Case cases[] = {
        {"a commit with a subject", "WORKTREE", GitLink::commit("0123456789abcdef", "Fix login"), CardKind::Diff,
         "01234567 Fix login", ""},
        {"a commit alone", "WORKTREE", GitLink::commit("0123456789abcdef"), CardKind::Diff, "01234567", ""},
        {"the log of the working tree", "WORKTREE", GitLink::log(), CardKind::Log, "Log of working tree", "HEAD"},
        {"the log of the index", "INDEX", GitLink::log(), CardKind::Log, "Log of staged", "HEAD"},
        {"the log of a commit", "abc1234", GitLink::log(), CardKind::Log, "Log of abc1234", "abc1234"},
        {"a file", "WORKTREE", GitLink::file("src/app.c"), CardKind::File, "src/app.c", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new window for each case keeps the card numbers and the focus free of cards opened by
        // earlier cases.
        LinkWindow w;
        auto from = w.source(c.sourceRef);
        w.git().links().openGitLink(c.link, "shop", c.sourceRef, &from->model());
        w.h.drain();
        const auto opened = w.workspace().focusedCard();
        ASSERT_TRUE(opened);
        ASSERT_NE(opened, from);
        EXPECT_EQ(opened->model().kind(), c.opens);
        ASSERT_TRUE(opened->origin());
        EXPECT_EQ(opened->origin()->card, from->id());
        EXPECT_EQ(opened->origin()->label, c.label);
        // Numbers follow the position in the workspace, so source plus one means the new card sits
        // directly after its source.
        EXPECT_EQ(*w.workspace().number(opened->id()), *w.workspace().number(from->id()) + 1);
        // body() answers by value, so the copy must be kept in a variable for as long as the
        // pointer from as() is used.
        const CardBody openedBody = opened->model().body();
        if (const auto* log = openedBody.as<CardBody::Log>()) {
            EXPECT_EQ(log->ref, c.logRef);
            EXPECT_EQ(log->path, std::nullopt);
        }
    }
}

TEST(GitCardLinks, ALinkFromAClosedCardOpensWithoutOrigin) {
    LinkWindow w;
    // This card is never inserted into the workspace, which is what a closed source looks like:
    // its model exists, but no WorkspaceCard with an id can be found for it. The link still opens.
    FakeGitCard gone(CardBody{CardBody::Diff{"shop", "HEAD", "WORKTREE", {}, std::nullopt}});
    w.git().links().openGitLink(GitLink::commit("abc1234"), "shop", "WORKTREE", &gone);
    // There is no drain before this check, so the new card has to be inserted and focused within
    // the call itself; only its load may come later.
    ASSERT_TRUE(w.workspace().focusedCard());
    EXPECT_FALSE(w.workspace().focusedCard()->origin());
}

TEST(GitCardLinks, AFreshLogCardLoadsTheRefsFirst) {
    LinkWindow w;
    // Holding the refs reply back makes the order visible. With an immediate reply both loads
    // would be finished after one drain, whichever came first.
    w.h.client->deferNext("refs");
    auto first = w.git().links().openLogCard("shop", "main", std::nullopt, std::nullopt, std::nullopt);
    auto* fake = dynamic_cast<FakeGitCard*>(&first->model());
    ASSERT_TRUE(fake);
    w.h.drain();
    EXPECT_EQ(fake->reloads, 0);  // waits for the refs
    w.h.client->release("refs");
    w.h.drain();
    EXPECT_EQ(fake->reloads, 1);
}

}  // namespace
}  // namespace tolvan::ui::testing
