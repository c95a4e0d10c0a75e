// Git links and the commit and log card openers, through the cards they
// open (their stored bodies) and the loads they start.

#include "TolvanUI/models/git/state/GitCardLinks.h"

#include <gtest/gtest.h>

#include "TolvanCore/git/GitRef.h"
#include "TolvanUI/models/app/AppModel.h"
#include "TolvanUI/models/cards/CardPreferences.h"
#include "TolvanUI/models/deck/CardFactory.h"
#include "TolvanUI/models/git/state/GitState.h"
#include "TolvanUI/models/scope/CardOpeners.h"
#include "TolvanUI/models/workspace/Workspace.h"
#include "TolvanUI/models/workspace/WorkspaceCard.h"
#include "tests/TolvanUI/models/git/state/FakeGitCard.h"
#include "tests/TolvanUI/support/WindowHarness.h"

namespace tolvan::ui::testing {
namespace {

struct LinkWindow {
    LinkWindow() {
        h.seedShop();
        model = h.makeWindow();
        h.open(*model);
        // Git cards come back as counting cards, as the real ones will.
        for (auto kind : {CardBody::Kind::Diff, CardBody::Kind::Log})
            model->cardFactory().setCardBuilder(
                kind, [](const CardBody& body) { return std::make_unique<FakeGitCard>(body); });
    }
    GitState& git() const { return model->git(); }
    std::size_t count(CardKind kind) const {
        std::size_t n = 0;
        for (const auto& c : model->workspace().cards()) n += c->model().kind() == kind;
        return n;
    }
    std::shared_ptr<WorkspaceCard> source(const std::string& to) {
        CardBody body;
        body.value =
            CardBody::Diff{"shop", to == "WORKTREE" || to == "INDEX" ? "HEAD" : to + "^", to, {}, std::nullopt};
        auto card = std::make_shared<WorkspaceCard>(Uuid::random(), std::make_unique<FakeGitCard>(body), std::nullopt,
                                                    Timestamp{}, false, std::nullopt);
        model->workspace().insert(card);
        return card;
    }

    WindowHarness h;
    std::unique_ptr<AppModel> model;
};

TEST(GitCardLinks, ACommitOpensOnceWithReuseAndAgainWithout) {
    for (bool reuse : {true, false}) {
        SCOPED_TRACE(reuse ? "reuse on" : "reuse off");
        LinkWindow w;
        w.h.prefs->setBool(QString::fromLatin1(CardPreferences::kReuseOpenKey), reuse);
        w.h.client->answerAlways("refs", std::vector<GitRef>{});
        auto first = w.git().links().openCommitCard("shop", "abc1234", std::nullopt);
        w.h.drain();
        const auto* body = first->model().body().as<CardBody::Diff>();
        ASSERT_TRUE(body);
        EXPECT_EQ(body->from, "abc1234^");
        EXPECT_EQ(body->to, "abc1234");
        auto* fake = dynamic_cast<FakeGitCard*>(&first->model());
        ASSERT_TRUE(fake);
        // The repository's refs first, then the card's own load.
        EXPECT_EQ(w.h.client->callCount("refs"), 1u);
        EXPECT_EQ(fake->reloads, 1);
        EXPECT_TRUE(fake->loaded);

        auto second = w.git().links().openCommitCard("shop", "abc1234", std::nullopt);
        w.h.drain();
        EXPECT_EQ(second == first, reuse);
        EXPECT_EQ(w.count(CardKind::Diff), reuse ? 1u : 2u);
        EXPECT_EQ(w.model->workspace().focusedId(), second->id());
        EXPECT_EQ(fake->reloads, 1);
    }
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
        LinkWindow w;
        auto from = w.source(c.sourceRef);
        w.git().links().openGitLink(c.link, "shop", c.sourceRef, &from->model());
        w.h.drain();
        const auto opened = w.model->workspace().focusedCard();
        ASSERT_TRUE(opened);
        ASSERT_NE(opened, from);
        EXPECT_EQ(opened->model().kind(), c.opens);
        ASSERT_TRUE(opened->origin());
        EXPECT_EQ(opened->origin()->card, from->id());
        EXPECT_EQ(opened->origin()->label, c.label);
        EXPECT_EQ(*w.model->workspace().number(opened->id()), *w.model->workspace().number(from->id()) + 1);
        if (const auto* log = opened->model().body().as<CardBody::Log>()) {
            EXPECT_EQ(log->ref, c.logRef);
            EXPECT_EQ(log->path, std::nullopt);
        }
    }
}

TEST(GitCardLinks, ALinkFromAClosedCardOpensWithoutOrigin) {
    LinkWindow w;
    FakeGitCard gone(CardBody{CardBody::Diff{"shop", "HEAD", "WORKTREE", {}, std::nullopt}});
    w.git().links().openGitLink(GitLink::commit("abc1234"), "shop", "WORKTREE", &gone);
    ASSERT_TRUE(w.model->workspace().focusedCard());
    EXPECT_FALSE(w.model->workspace().focusedCard()->origin());
}

TEST(GitCardLinks, ALogCardWithAnAuthorFilterIsNotReusedAndAFreshOneLoadsRefsFirst) {
    LinkWindow w;
    w.h.client->deferNext("refs");
    auto first = w.git().links().openLogCard("shop", "main", std::nullopt, std::nullopt, std::nullopt);
    auto* fake = dynamic_cast<FakeGitCard*>(&first->model());
    ASSERT_TRUE(fake);
    w.h.drain();
    EXPECT_EQ(fake->reloads, 0);  // waits for the refs
    w.h.client->release("refs");
    w.h.drain();
    EXPECT_EQ(fake->reloads, 1);

    struct Case {
        const char* what;
        std::optional<std::string> path;
        std::optional<std::string> search;
        bool reused;
    };
    const Case cases[] = {
        {"the same", std::nullopt, std::nullopt, true},
        {"an empty search is none", std::nullopt, std::string(), true},
        {"another path", std::string("a.c"), std::nullopt, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto again = w.git().links().openLogCard("shop", "main", c.path, c.search, std::nullopt);
        EXPECT_EQ(again == first, c.reused);
    }
    fake->author = "ada";
    auto filtered = w.git().links().openLogCard("shop", "main", std::nullopt, std::nullopt, std::nullopt);
    EXPECT_NE(filtered, first);
}

}  // namespace
}  // namespace tolvan::ui::testing
