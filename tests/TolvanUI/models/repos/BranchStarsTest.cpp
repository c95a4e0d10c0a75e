/*
 * Checks the starred branches of a repository: how they are read, how they order the branch list,
 * how edits are saved, and how a whole repository is removed. The stars are stored in the project
 * on the box, keyed by repository, so the tests change h.box to play another device and then look
 * at what was sent through h.client. Edits read the project again before they write. Removal is
 * first put as a question and then done by removeRepo, which also refreshes the window's lists.
 */
#include "TolvanUI/models/repos/BranchStars.h"

#include <gtest/gtest.h>

#include "TolvanCore/git/GitRef.h"
#include "TolvanUI/models/banners/Banners.h"
#include "TolvanUI/models/git/state/GitState.h"
#include "TolvanUI/models/git/steps/GitQuestions.h"
#include "TolvanUI/models/git/steps/GitSteps.h"
#include "TolvanUI/models/projects/ProjectList.h"
#include "TolvanUI/models/repos/GitRepos.h"
#include "tests/TolvanUI/support/GitParts.h"

namespace tolvan::ui::testing {
namespace {

using tolvan::testing::FakeFailure;
using Names = std::vector<std::string>;
using StarMap = std::map<std::string, std::vector<std::string>>;

// A tag is added to every list, so an expected branch list fails if something other than a branch
// slips in.
std::vector<GitRef> starBranches(const Names& names) {
    std::vector<GitRef> refs;
    for (const std::string& n : names) {
        GitRef r;
        r.name = n;
        r.kind = GitRef::Kind::Branch;
        refs.push_back(r);
    }
    GitRef tag;
    tag.name = "v1";
    tag.kind = GitRef::Kind::Tag;
    refs.push_back(tag);
    return refs;
}

// A window on project "shop" whose repository "shop" has these branches.
struct StarWindow {
    // A project without stored stars (nullopt) differs from one with an empty list: the first
    // falls back to the default branch, the second has no stars.
    explicit StarWindow(std::optional<StarMap> stored, Names branches = {"main", "dev", "fix", "old"}) {
        h.seedShop();
        // The fake box is filled in before the window opens, since opening is when the window
        // reads its project.
        h.box->projects[0].repos = {"shop"};
        h.box->projects[0].starredBranches = std::move(stored);
        parts = std::make_unique<GitParts>(h);
        parts->open();
        h.client->answer("refs", starBranches(branches));
        h.run(parts->git().loadRefs("shop"));
        // Drops the calls made while setting up, so that the call counts in the tests start from
        // zero.
        h.client->clearCalls();
    }
    BranchStars& stars() { return parts->gitRepos().stars(); }
    // Declared before parts, so it is destroyed after them; parts is built on this harness.
    BoxHarness h;
    std::unique_ptr<GitParts> parts;
};

TEST(BranchStars, StarsReadAsStoredElseTheDefaultBranchAndOrderTheBranchList) {
    // starred is the stored list as it stands, including names that are no longer branches. list
    // is what is shown, where such names are dropped.
    struct Case {
        const char* what;
        std::optional<StarMap> stored;
        std::optional<std::string> current;
        int limit;
        Names starred;
        Names list;
    };
    const Case cases[] = {
        {"nothing stored: the default branch", std::nullopt, std::nullopt, 10, {"main"}, {"main", "dev", "fix", "old"}},
        {"stored order, a deleted branch not listed",
         StarMap{{"shop", {"fix", "gone", "main"}}},
         std::nullopt,
         10,
         {"fix", "gone", "main"},
         {"fix", "main", "dev", "old"}},
        {"an empty list: no stars", StarMap{{"shop", {}}}, std::nullopt, 10, {}, {"main", "dev", "fix", "old"}},
        {"limit 0: the stars and the current branch",
         StarMap{{"shop", {"fix"}}},
         std::string("old"),
         0,
         {"fix"},
         {"fix", "old"}},
        {"limit counts only the others", std::nullopt, std::string("fix"), 1, {"main"}, {"main", "fix", "dev"}},
        {"another repository's entry", StarMap{{"blog", {"x"}}}, std::nullopt, 1, {"main"}, {"main", "dev"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StarWindow w(c.stored);
        EXPECT_EQ(w.stars().starredBranches("shop"), c.starred);
        // A worktree id leads to the same stars as the id of its repository.
        EXPECT_EQ(w.stars().starredBranches("shop--fix"), c.starred);
        // The limit leaves stars and the current branch uncounted. With main starred, fix current
        // and a limit of 1, the list is main, fix and one more, dev; old falls off.
        EXPECT_EQ(w.stars().branchList("shop", c.current, c.limit), c.list);
    }
}

TEST(BranchStars, WithoutRefsTheDefaultIsHeadWhichNoBranchMatches) {
    BoxHarness h;
    h.seedShop();
    GitParts parts(h);
    parts.open();
    // With no refs loaded the default branch is unknown and HEAD stands in for it, so there is a
    // star but no branch to show.
    EXPECT_EQ(parts.gitRepos().stars().starredBranches("shop"), Names{"HEAD"});
    EXPECT_TRUE(parts.gitRepos().stars().branchList("shop", std::nullopt, 10).empty());
}

TEST(BranchStars, StarEditsAreMadeOnAFreshReadOfTheProject) {
    struct Case {
        const char* what;
        std::optional<StarMap> listed;  // what the window read at start
        std::optional<StarMap> onBox;   // what another device stored since
        std::string branch;
        bool starred;
        std::optional<Names> saved;  // none: nothing sent
    };
    const Case cases[] = {
        {"a second star keeps the default first", std::nullopt, std::nullopt, "dev", true, Names{"main", "dev"}},
        {"unstarring the default stores an empty list", std::nullopt, std::nullopt, "main", false, Names{}},
        {"starring a starred branch sends nothing", StarMap{{"shop", {"dev"}}}, StarMap{{"shop", {"dev"}}}, "dev", true,
         std::nullopt},
        {"unstarring removes every copy", StarMap{{"shop", {"dev", "fix", "dev"}}},
         StarMap{{"shop", {"dev", "fix", "dev"}}}, "dev", false, Names{"fix"}},
        {"another device's star is kept", StarMap{{"shop", {"main"}}}, StarMap{{"shop", {"main", "old"}}}, "dev", true,
         Names{"main", "old", "dev"}},
        {"already starred on the box since: nothing sent", StarMap{{"shop", {"main"}}},
         StarMap{{"shop", {"main", "dev"}}}, "dev", true, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StarWindow w(c.listed);
        // The box changes after the window has read it, so the window's copy is now out of date.
        // With main listed and main, old on the box, starring dev must give main, old, dev; an
        // edit made on the window's copy would lose old.
        w.h.box->projects[0].starredBranches = c.onBox;
        w.h.run(w.stars().setStar(c.branch, "shop", c.starred));
        EXPECT_GE(w.h.client->callCount("projects"), 1u);  // read before the edit
        ASSERT_EQ(w.h.client->callCount("saveProject"), c.saved ? 1u : 0u);
        if (!c.saved) continue;
        // The second argument is the fallback for a repository without an entry. Unstarring the
        // default must yield an empty list here, while a missing entry would show up as ?.
        EXPECT_EQ(w.h.box->projects[0].starred("shop", "?"), *c.saved);
        EXPECT_EQ(w.stars().starredBranches("shop"), *c.saved);
    }
}

TEST(BranchStars, AReorderedListIsStoredOnceEachAndOnlyWithACurrentProject) {
    StarWindow w(StarMap{{"shop", {"main", "dev"}}});
    // Later copies of a name are dropped, so dev, fix, dev, main is stored as dev, fix, main. The
    // worktree id is turned into its repository, shop, before storing.
    w.h.run(w.stars().saveStarredBranches({"dev", "fix", "dev", "main"}, "shop--fix"));
    EXPECT_EQ(w.h.box->projects[0].starred("shop", "?"), (Names{"dev", "fix", "main"}));
    EXPECT_EQ(w.h.box->projects[0].starred("blog", "?"), Names{"?"});

    BoxHarness h;
    h.seedShop();
    // No project is open here, so there is nowhere to store the stars: nothing is sent and no
    // error is shown.
    GitParts none(h, std::nullopt);
    h.run(none.gitRepos().stars().saveStarredBranches({"dev"}, "shop"));
    EXPECT_EQ(h.client->callCount("saveProject"), 0u);
    EXPECT_FALSE(none.banners().errorBanner());
}

TEST(BranchStars, RemovingARepositoryAsksNamesTheOtherProjectsAndReloads) {
    StarWindow w(std::nullopt);
    // The second project now holds shop as well; the reload lets the window know of it.
    w.h.box->projects[1].repos = {"shop"};
    w.h.run(w.parts->projectList().loadProjects());
    const GitRepo repo{"shop", "Shop", "/home/you/shop", {}, {}};
    w.parts->projectList().setAllRepos({repo});
    w.stars().askRemoveRepo(repo);
    ASSERT_TRUE(w.parts->gitSteps().questions().pendingRemoval());
    // Asking leaves a pending question with GitQuestions. The deletion itself is the separate call
    // to removeRepo below.
    EXPECT_EQ(*w.parts->gitSteps().questions().pendingRemoval(), (PendingRemoval{repo, false, std::nullopt}));
    // The answer holds project names, not ids. Without a second argument the current project is
    // left out; with one, that project is left out instead.
    EXPECT_EQ(w.stars().otherProjectsHolding("shop"), Names{"Blog"});
    EXPECT_EQ(w.stars().otherProjectsHolding("shop", std::string("blog")), Names{"Shop"});
    EXPECT_TRUE(w.stars().otherProjectsHolding("api").empty());

    // Refused: reported, nothing changes.
    w.h.client->fail("deleteRepo", FakeFailure::Busy);
    EXPECT_FALSE(w.h.run(w.stars().removeRepo("shop")));
    EXPECT_TRUE(w.parts->banners().errorBanner());
    EXPECT_TRUE(w.parts->git().refs().refs("shop"));
    EXPECT_EQ(w.h.client->callCount("repos"), 0u);

    // Removed: refs dropped, projects and the repository list read again;
    // a failed list still counts as removed.
    w.parts->banners().dismissErrorBanner();
    // The banner is dismissed and the calls are cleared so that the checks below see just the
    // effects of the second attempt.
    w.h.client->clearCalls();
    w.h.client->answer("repos", std::vector<GitRepo>{});
    EXPECT_TRUE(w.h.run(w.stars().removeRepo("shop")));
    EXPECT_FALSE(w.parts->git().refs().refs("shop"));
    EXPECT_EQ(w.h.client->callCount("projects"), 1u);
    // The list held shop since setAllRepos above, so finding it empty shows that the box's new
    // answer was taken over.
    EXPECT_TRUE(w.parts->projectList().allRepos().empty());
    w.h.client->fail("repos", FakeFailure::Transport);
    EXPECT_TRUE(w.h.run(w.stars().removeRepo("shop")));
    EXPECT_TRUE(w.parts->banners().errorBanner());
}

}  // namespace
}  // namespace tolvan::ui::testing
