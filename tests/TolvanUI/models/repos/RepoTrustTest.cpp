/*
 * Checks how a repository's own filters and diff drivers come to be trusted. A status read without
 * them raises a hint banner, its button reads the drivers, and what was read becomes a question.
 * The answer goes to the box with the fingerprint of what was shown, and the record that comes
 * back replaces the listed one before loaded checkouts are read again. Each case builds its own
 * harness and parts, because hints already given, banners and questions are state the parts keep.
 * Answers of the box are scripted on the harness client by call name ahead of the call that needs
 * them.
 */
#include "TolvanUI/models/repos/RepoTrust.h"

#include <gtest/gtest.h>

#include "TolvanCore/git/GitConfigEntry.h"
#include "TolvanCore/git/GitLocalDrivers.h"
#include "TolvanUI/models/banners/Banners.h"
#include "TolvanUI/models/git/state/GitAvailability.h"
#include "TolvanUI/models/git/state/GitState.h"
#include "TolvanUI/models/git/steps/GitQuestions.h"
#include "TolvanUI/models/git/steps/GitSteps.h"
#include "TolvanUI/models/projects/ProjectList.h"
#include "TolvanUI/models/repos/GitRepos.h"
#include "tests/TolvanUI/models/git/steps/GitStepFixture.h"
#include "tests/TolvanUI/support/GitParts.h"

namespace tolvan::ui::testing {
namespace {

using tolvan::testing::FakeFailure;

// With no argument the repository carries no decision on trust, which is also the record the box
// returns below when trust is taken back.
GitRepo trustRepo(std::optional<bool> trusted = std::nullopt) {
    GitRepo r;
    r.id = "shop";
    r.name = "Shop";
    r.path = "/home/you/shop";
    r.trustLocalDrivers = trusted;
    return r;
}

// The hint depends on both arguments: the filters must have been off for the read, and at least
// one file must show as changed.
GitStatus filteredStatus(bool driversOff, int changed) {
    GitStatus s;
    s.branch = "main";
    s.localDriversOff = driversOff;
    for (int i = 0; i < changed; ++i) {
        GitStatusEntry e;
        e.path = "f" + std::to_string(i);
        s.entries.push_back(e);
    }
    return s;
}

// The driver entry is the same every time, so the fingerprint is what tells one scripted read from
// another.
GitLocalDrivers cryptDrivers(std::string fingerprint) {
    GitLocalDrivers d;
    d.drivers = {GitConfigEntry{"local", "filter.crypt.smudge", "git-crypt smudge"}};
    d.fingerprint = std::move(fingerprint);
    return d;
}

// Each case tries the hint on one checkout, clears the banner, then tries it on another checkout
// of the same repository.
TEST(RepoTrust, HintsOncePerRepositoryOnlyForChangesReadWithoutItsFilters) {
    const std::string hint = "Shop" + std::string(RepoTrust::kHintSuffix);
    struct Case {
        const char* what;
        bool ownBox;
        std::optional<GitStatus> status;
        bool known;
        bool hinted;
        // The button belongs to this computer only; for another box the same message stands
        // without it.
        bool button;
    };
    const Case cases[] = {
        {"changes read without the filters, this computer", true, filteredStatus(true, 2), true, true, true},
        {"another box: the message without the button", false, filteredStatus(true, 2), true, true, false},
        {"no changed files", true, filteredStatus(true, 0), true, false, false},
        {"read with the filters", true, filteredStatus(false, 2), true, false, false},
        {"no status yet", true, std::nullopt, true, false, false},
        {"a repository the box does not list", true, filteredStatus(true, 2), false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BoxHarness h;
        auto parts = std::make_unique<GitParts>(h);
        parts->projectList().setOwnBox(c.ownBox);
        if (c.known) parts->projectList().setAllRepos({trustRepo()});
        // The status is stored under the checkout's id, yet the hint must name the repository,
        // Shop, and no worktree is listed here to link the two.
        if (c.status) parts->git().setRepoStatus("shop--fix", *c.status);
        RepoTrust& trust = parts->gitRepos().trust();
        trust.hintDrivers("shop--fix");
        EXPECT_EQ(parts->banners().banner(), c.hinted ? std::optional(QString::fromStdString(hint)) : std::nullopt);
        // An assertion rather than an expectation, since the action is dereferenced next.
        ASSERT_EQ(parts->banners().bannerAction().has_value(), c.button);
        if (c.button) {
            EXPECT_EQ(parts->banners().bannerAction()->title, RepoTrust::kHintButton);
        }
        // Dismissed, then seen again: no second hint in this window.
        parts->banners().setBanner(std::nullopt);
        // Shop has no status at this point, so this call has nothing to go on, and it must not use
        // up the one hint.
        trust.hintDrivers("shop");
        parts->git().setRepoStatus("shop", filteredStatus(true, 1));
        trust.hintDrivers("shop");
        // A hint given for shop--fix also silences shop. Where the first try showed nothing, as
        // with no changed files, the hint is still unspent and the one changed file in shop raises
        // it now. An unlisted repository stays silent both times.
        EXPECT_EQ(parts->banners().banner().has_value(), !c.hinted && c.known);
    }
}

TEST(RepoTrust, TheHintsButtonReadsTheDriversAndAsks) {
    BoxHarness h;
    auto parts = std::make_unique<GitParts>(h);
    parts->projectList().setOwnBox(true);
    parts->projectList().setAllRepos({trustRepo()});
    parts->git().setRepoStatus("shop", filteredStatus(true, 1));
    h.client->answer("drivers", cryptDrivers("fp1"));
    parts->gitRepos().trust().hintDrivers("shop");
    // The test holds no task for the read the button starts, so the harness is drained before the
    // question is looked at.
    parts->banners().bannerAction()->run();
    h.drain();
    ASSERT_TRUE(parts->gitSteps().questions().trustQuestion());
    EXPECT_EQ(parts->gitSteps().questions().trustQuestion()->drivers.fingerprint, "fp1");
}

// A read has three outcomes that exclude each other: drivers found open the question, an empty
// list gives a plain banner, and a failed read gives an error banner.
TEST(RepoTrust, LoadingDriversAsksSaysThereAreNoneOrReports) {
    struct Case {
        const char* what;
        std::optional<GitLocalDrivers> answer;  // none: the read fails
        bool asks;
        std::optional<QString> banner;
        bool error;
    };
    const Case cases[] = {
        {"filters of its own", cryptDrivers("fp1"), true, std::nullopt, false},
        {"none", GitLocalDrivers{}, false, QStringLiteral("Shop sets no filters or diff drivers of its own."), false},
        {"the read fails", std::nullopt, false, std::nullopt, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BoxHarness h;
        auto parts = std::make_unique<GitParts>(h);
        if (c.answer) h.client->answer("drivers", *c.answer);
        else h.client->fail("drivers", FakeFailure::Transport);
        h.run(parts->gitRepos().trust().loadDrivers(trustRepo()));
        // The repository goes out by its id alone, without name or path.
        EXPECT_EQ(h.client->calls("drivers").front().args, nlohmann::json::parse(R"(["shop"])"));
        EXPECT_EQ(parts->gitSteps().questions().trustQuestion().has_value(), c.asks);
        EXPECT_EQ(parts->banners().banner(), c.banner);
        EXPECT_EQ(parts->banners().errorBanner().has_value(), c.error);
    }
}

// Three checkouts of shop are set up: shop and shop--fix have a status, shop--cold has none. A
// status is read again only where one was already held, and a card reloads only if it was loaded
// itself and its checkout was too.
TEST(RepoTrust, TrustingSendsTheAnswerTakesTheRecordAndReloadsOnlyLoadedCheckoutsAndTheirLoadedCards) {
    struct Case {
        const char* what;
        bool trusted;
        bool gitMissing;
        std::size_t statusLoads;
        QString banner;
    };
    const Case cases[] = {
        {"trusted", true, false, 2, QStringLiteral("Shop's own filters run on reads now, until they change.")},
        {"untrusted", false, false, 2, QStringLiteral("Shop's own filters are off on reads again.")},
        {"git missing: no status loads, cards still reload", true, true, 0,
         QStringLiteral("Shop's own filters run on reads now, until they change.")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BoxHarness h;
        auto parts = std::make_unique<GitParts>(h);
        // The second repository shows that taking the new record replaces one entry and leaves its
        // neighbour in place.
        parts->projectList().setAllRepos({trustRepo(), GitRepo{"blog", "Blog", "/home/you/blog", {}, {}}});
        GitWorktree fix, cold;
        fix.id = "shop--fix", fix.repo = "shop", fix.name = "fix";
        cold.id = "shop--cold", cold.repo = "shop", cold.name = "cold";
        parts->git().setWorktrees("shop", {fix, cold});
        parts->git().setRepoStatus("shop", filteredStatus(true, 1));
        parts->git().setRepoStatus("shop--fix", filteredStatus(true, 1));
        h.client->answerAlways("refs", std::vector<GitRef>{});
        // One card for each outcome: loaded on a loaded checkout, not loaded on the same checkout,
        // and loaded on a checkout without a status. Only the first may reload.
        GitStepTestCard& loaded = placeChangesCard(parts->workspace(), 1, "shop--fix", "HEAD", "WORKTREE", true);
        GitStepTestCard& unloaded = placeChangesCard(parts->workspace(), 2, "shop--fix", "HEAD", "WORKTREE", false);
        GitStepTestCard& other = placeChangesCard(parts->workspace(), 3, "shop--cold", "HEAD", "WORKTREE", true);
        if (c.gitMissing) parts->git().availability().markGitMissing();
        // The question is open beforehand, so that its closing can be seen after the answer.
        parts->gitSteps().questions().setTrustQuestion(TrustQuestion{trustRepo(), cryptDrivers("fp1")});
        GitRepo answered = trustRepo(c.trusted ? std::optional(true) : std::nullopt);
        h.client->answer("setTrust", answered);
        h.client->answerAlways("status", filteredStatus(false, 1));
        // Only a yes is tied to what was shown. Taking trust back has no fingerprint, and the box
        // gets null in its place.
        const std::optional<std::string> fingerprint = c.trusted ? std::optional<std::string>("fp1") : std::nullopt;
        h.run(parts->gitRepos().trust().setTrust(trustRepo(), fingerprint, c.trusted));
        // The reloads may outlast the task of setTrust itself, so they are drained before anything
        // is counted.
        h.drain();
        EXPECT_FALSE(parts->gitSteps().questions().trustQuestion());
        // The arguments are positional: shop, true, fp1 when trusting, and shop, false, null when
        // not.
        EXPECT_EQ(h.client->calls("setTrust").front().args,
                  (nlohmann::json::array({"shop", c.trusted, c.trusted ? nlohmann::json("fp1") : nlohmann::json()})));
        EXPECT_EQ(parts->projectList().allRepos().front(), answered);
        EXPECT_EQ(parts->projectList().allRepos().back().id, "blog");
        EXPECT_EQ(parts->banners().banner(), c.banner);
        // shop--cold was never loaded: left alone, and so is its card.
        std::vector<std::string> loads;
        for (const auto& call : h.client->calls("status")) loads.push_back(call.args[0].get<std::string>());
        EXPECT_EQ(loads.size(), c.statusLoads);
        if (c.statusLoads) {
            // The order is compared as well as the ids, so a change in the order of loading fails
            // here.
            EXPECT_EQ(loads, (std::vector<std::string>{"shop--fix", "shop"}));
        }
        // Exactly one reload is expected in every case, also with git missing, where no status is
        // read at all.
        EXPECT_EQ(loaded.loads, 1);
        EXPECT_EQ(unloaded.loads, 0);
        EXPECT_EQ(other.loads, 0);
    }
}

// The fingerprint guards against agreeing to filters nobody has seen. Here fp1 was shown and the
// box refuses with a conflict; the drivers are then read afresh and the new question carries fp2.
// Any other error code goes to the error banner and opens no question.
TEST(RepoTrust, ATrustRefusedBecauseTheFiltersChangedAsksAgainAndOtherFailuresReport) {
    struct Case {
        const char* what;
        APIError error;
        bool asksAgain;
    };
    const Case cases[] = {
        {"changed since shown", APIError("conflict", "the filters of shop changed since they were shown"), true},
        {"other failure", APIError("unreachable", "the box did not answer"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BoxHarness h;
        auto parts = std::make_unique<GitParts>(h);
        parts->projectList().setAllRepos({trustRepo()});
        // A status is loaded on purpose: without one, the count of zero status calls below would
        // prove nothing.
        parts->git().setRepoStatus("shop", filteredStatus(true, 1));
        h.client->fail("setTrust", c.error);
        h.client->answer("drivers", cryptDrivers("fp2"));
        h.run(parts->gitRepos().trust().setTrust(trustRepo(), std::string("fp1"), true));
        ASSERT_EQ(parts->gitSteps().questions().trustQuestion().has_value(), c.asksAgain);
        if (c.asksAgain) {
            EXPECT_EQ(parts->gitSteps().questions().trustQuestion()->drivers.fingerprint, "fp2");
            // The reason for asking again is shown as a plain banner, while the error banner stays
            // empty.
            EXPECT_EQ(parts->banners().banner(), QString::fromStdString(c.error.sentence()));
        }
        EXPECT_EQ(parts->banners().errorBanner().has_value(), !c.asksAgain);
        EXPECT_EQ(h.client->callCount("status"), 0u);
        // A refused answer must leave the listed record as it was.
        EXPECT_EQ(parts->projectList().allRepos().front(), trustRepo());
    }
}

// Config values are shown to someone deciding on trust, so what they hold must be visible and in
// its real order.
TEST(RepoTrust, ConfigTextShowsControlCharactersAndDropsBidiControls) {
    struct Case {
        const char* what;
        QString in;
        QString out;
    };
    // A control code below U+0020 maps to its picture at U+2400 plus the code, so a line end,
    // 0x0A, shows as U+240A; DEL has its own at U+2421. A C1 control has no such picture and is
    // written as its hex code. The row with NUL passes its length, 8, because the text would
    // otherwise end at the NUL.
    const Case cases[] = {
        {"plain text stays", QStringLiteral("git-crypt smudge"), QStringLiteral("git-crypt smudge")},
        {"line end and tab show", QStringLiteral("a\nb\tc\r"), QStringLiteral("a\u240Ab\u2409c\u240D")},
        {"NUL, escape and DEL show", QString::fromUtf16(u"x\u0000\u001B[31m\u007F", 8),
         QStringLiteral("x\u2400\u241B[31m\u2421")},
        {"a C1 control shows as its code", QStringLiteral("a\u0085b"), QStringLiteral("a\\u{85}b")},
        {"overrides and isolates go", QStringLiteral("ev\u202Eil\u202C \u2066x\u2069 \u202Ay\u202D"),
         QStringLiteral("evil x y")},
        {"other scripts stay", QStringLiteral("\u05E9\u05DC\u05D5\u05DD caf\u00E9 \U0001F600"),
         QStringLiteral("\u05E9\u05DC\u05D5\u05DD caf\u00E9 \U0001F600")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(RepoTrust::plainText(c.in), c.out);
    }
    // The value passes through the same cleaning, which drops the override here. An entry of
    // worktree scope says so at the end, while a local one, as below, gets no suffix.
    EXPECT_EQ(RepoTrust::entryLine(GitConfigEntry{"worktree", "filter.lfs.clean", "git-lfs clean\u202E -- %f"}),
              QStringLiteral("filter.lfs.clean = git-lfs clean -- %f (this worktree)"));
    EXPECT_EQ(RepoTrust::entryLine(GitConfigEntry{"local", "diff.x.textconv", "cat\n"}),
              QStringLiteral("diff.x.textconv = cat\u240A"));
}

}  // namespace
}  // namespace tolvan::ui::testing
