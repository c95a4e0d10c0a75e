/*
 * Checks the sidebar section of one repository: the rows it builds from Git state, folding, the
 * menus, and the dragging of starred branches. RepoWindow fills fakes for Git reads, steps, scope
 * and reports, builds a RepoSection over them, and lets it settle so that rows are ready before a
 * test looks. Rows are found by string keys such as b:shopmain, and activate, menu and choose take
 * a key or a row. Stars do not come from the fakes but through two hooks, which read and record
 * lists held in RepoWindow.
 */
#include "TolvanUI/models/repos/RepoSection.h"

#include <gtest/gtest.h>

#include "TolvanCore/git/status/GitStatus.h"
#include "TolvanUI/models/git/steps/GitQuestions.h"
#include "TolvanUI/models/repos/RepoBranchRows.h"
#include "TolvanUI/models/repos/RepoRowActions.h"
#include "TolvanUI/models/sidebar/SidebarState.h"
#include "tests/TolvanUI/support/BoxHarness.h"
#include "tests/TolvanUI/support/FakeCardLookup.h"
#include "tests/TolvanUI/support/FakeGitReads.h"
#include "tests/TolvanUI/support/FakeGitSteps.h"
#include "tests/TolvanUI/support/FakeProjectScope.h"
#include "tests/TolvanUI/support/FakeReporter.h"

namespace tolvan::ui::testing {
namespace {

GitRef repoTestBranch(std::string name, bool head = false) {
    GitRef r;
    r.name = std::move(name);
    r.kind = GitRef::Kind::Branch;
    r.isHead = head;
    // Reads r.name because name has already been moved from.
    r.subject = "tip of " + r.name;
    return r;
}

GitWorktree repoTestWorktree(std::string id, std::string branch, bool isMain, bool isAgent = false) {
    GitWorktree w;
    w.id = id;
    w.repo = "shop";
    // Cuts off the six characters of the shop-- prefix, so shop--fix becomes fix. An id other than
    // shop must have that prefix; substr throws when the id is shorter than six characters.
    w.name = id == "shop" ? "shop" : id.substr(6);
    w.path = "/home/you/" + w.name;
    w.branch = std::move(branch);
    w.isMain = isMain;
    w.isAgent = isAgent;
    return w;
}

// Each counted file gets an entry with its own path and is in one state alone. Counts of 1, 0 and
// 1 give m0 as unstaged and s0 as staged, two entries in all.
GitStatus repoTestStatus(std::string branch, int unstaged, int untracked, int staged) {
    GitStatus s;
    s.branch = std::move(branch);
    for (int i = 0; i < unstaged; ++i) {
        GitStatusEntry e;
        e.path = "m" + std::to_string(i);
        e.unstaged = GitFileChange::Status::Modified;
        s.entries.push_back(e);
    }
    for (int i = 0; i < untracked; ++i) {
        GitStatusEntry e;
        e.path = "u" + std::to_string(i);
        e.untracked = true;
        s.entries.push_back(e);
    }
    for (int i = 0; i < staged; ++i) {
        GitStatusEntry e;
        e.path = "s" + std::to_string(i);
        e.staged = GitFileChange::Status::Added;
        s.entries.push_back(e);
    }
    return s;
}

// A window on its own box with the repository "shop" whose Git state holds
// the given refs, worktrees, status and stashes; the section is built after
// them.
struct RepoWindow {
    BoxHarness h;
    FakeProjectScope scope;
    FakeGitReads git;
    FakeGitSteps steps;
    FakeReporter reporter;
    // Members are built in the order they are declared: cards needs h, and sidebar needs both h
    // and scope, so those must stay above.
    FakeCardLookup cards{h.calls(), h.clock};
    SidebarState sidebar{*h.prefs, QStringLiteral("this computer"), scope.projectId()};
    std::unique_ptr<RepoSection> section;
    std::vector<std::pair<std::vector<std::string>, std::string>> starWrites;
    // The star list of each repository as the hooks see it. A repository without an entry reads as
    // main alone, while an empty entry means no stars.
    std::map<std::string, std::vector<std::string>> stars;

    RepoWindow(std::vector<GitRef> refs, std::vector<GitWorktree> worktrees, GitStatus status,
               std::vector<GitStash> stashes = {}) {
        scope.own = true;
        scope.projectRepos = scope.boxRepos = {GitRepo{"shop", "Shop", "/home/you/shop"}};
        git.repos = scope.projectRepos;
        git.setRefs("shop", std::move(refs));
        git.setWorktrees("shop", std::move(worktrees));
        git.setStatus("shop", std::move(status));
        git.setStashes("shop", std::move(stashes));
        // Built once the Git state is complete. The hooks follow, and settle comes last so that
        // the first rows already know the stars.
        section = std::make_unique<RepoSection>(areas());
        RepoSectionHooks hooks;
        hooks.starredBranches = [this](const std::string& repo) {
            const auto it = stars.find(repo);
            return it == stars.end() ? std::vector<std::string>{"main"} : it->second;
        };
        // Records the write and also takes it over into stars, so the next read sees it. Without
        // that, starring the same branch twice would look like two changes.
        hooks.setStarredBranches = [this](std::vector<std::string> list, std::string repo) -> QCoro::Task<> {
            starWrites.emplace_back(list, repo);
            stars[repo] = list;
            co_return;
        };
        section->setHooks(std::move(hooks));
        settle();
    }
    RepoSection::Areas areas() { return {git, steps, scope, sidebar, reporter, cards, h.clock, *h.prefs}; }
    // The section may start reads whose results come later. The first refresh sets them going,
    // five rounds of draining and one millisecond of clock let them finish, and the second refresh
    // builds the rows from the results.
    void settle() {
        section->refresh();
        for (int i = 0; i < 5; ++i) {
            h.drain();
            h.clock.advance(std::chrono::milliseconds(1));
        }
        section->refresh();
    }
    // Gives the keys of the rows from top to bottom, so one comparison covers both which rows
    // exist and their order.
    std::vector<std::string> kinds() const {
        std::vector<std::string> out;
        for (const RepoRow& r : section->rows()) out.push_back(r.key.toStdString());
        return out;
    }
    // A missing row fails the test but still returns an empty row, so the checks after it run on
    // without a null pointer.
    const RepoRow& row(const char* key) const {
        const RepoRow* r = section->row(QString::fromUtf8(key));
        EXPECT_NE(r, nullptr) << key;
        static const RepoRow none;
        return r ? *r : none;
    }
};

using Keys = std::vector<std::string>;

TEST(RepoSection, RowsStandInTheOrderOfTheRepositoryAndItsGroups) {
    const std::vector<GitRef> refs{repoTestBranch("main", true), repoTestBranch("feature")};
    struct Case {
        const char* what;
        std::vector<GitWorktree> worktrees;
        GitStatus status;
        std::vector<GitStash> stashes;
        Keys keys;
    };
    GitStash stash{0, "On main: wip", "2025-01-01T00:00:00Z", std::string("abc")};
    // One checkout gets no worktree rows; its changes, staged and stash rows follow the repository
    // directly, and a clean one has none of them. With a second worktree a g:w group appears, and
    // the changes row moves below the worktree it belongs to. The agent's worktree has no w row of
    // its own but is gathered under a:shop.
    const Case cases[] = {
        {"one checkout, clean",
         {repoTestWorktree("shop", "main", true)},
         repoTestStatus("main", 0, 0, 0),
         {},
         {"r:shop", "g:b:shop", "b:shopmain", "b:shopfeature"}},
        {"one checkout, changes staged and a stash",
         {repoTestWorktree("shop", "main", true)},
         repoTestStatus("main", 1, 0, 1),
         {stash},
         {"r:shop", "c:shop", "s:shop", "st:shop", "g:b:shop", "b:shopmain", "b:shopfeature"}},
        {"two worktrees and an agent's",
         {repoTestWorktree("shop", "main", true), repoTestWorktree("shop--fix", "feature", false),
          repoTestWorktree("shop--agent-1", "agent", false, true)},
         repoTestStatus("main", 1, 0, 0),
         {},
         {"r:shop", "g:w:shop", "w:shop", "c:shop", "w:shop--fix", "a:shop", "g:b:shop", "b:shopmain",
          "b:shopfeature"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RepoWindow w(refs, c.worktrees, c.status, c.stashes);
        EXPECT_EQ(w.kinds(), c.keys);
    }
    RepoWindow agents(refs,
                      {repoTestWorktree("shop", "main", true), repoTestWorktree("shop--fix", "feature", false),
                       repoTestWorktree("shop--agent-1", "agent", false, true)},
                      repoTestStatus("main", 0, 0, 0));
    // The main checkout and shop--fix make 2, and the agent's worktree is counted apart.
    EXPECT_EQ(agents.row("g:w:shop").trailing, "2 + 1 agents");
}

TEST(RepoSection, FoldingTheRepositoryAndTheGroups) {
    RepoWindow w({repoTestBranch("main", true), repoTestBranch("feature")}, {repoTestWorktree("shop", "main", true)},
                 repoTestStatus("main", 0, 0, 0));
    EXPECT_TRUE(w.row("r:shop").open);
    // Activating the repository row toggles it: the first time folds everything below it away, the
    // second brings it back.
    w.section->actions().activate(QStringLiteral("r:shop"));
    w.settle();
    EXPECT_EQ(w.kinds(), (Keys{"r:shop"}));
    // The fold is kept in SidebarState and not just in the rows.
    EXPECT_FALSE(w.sidebar.folds().isOpen("shop", SidebarFolds::List::Git, true));
    w.section->actions().activate(QStringLiteral("r:shop"));
    w.settle();

    EXPECT_EQ(w.row("g:b:shop").trailing, "");
    w.section->actions().activate(QStringLiteral("g:b:shop"));
    // No settle is needed here: activating the group changes the rows at once.
    EXPECT_EQ(w.kinds(), (Keys{"r:shop", "g:b:shop"}));
    // The count shows while the group is folded; open, it was empty, as the branches can be seen.
    EXPECT_EQ(w.row("g:b:shop").trailing, "2");
    // The flag is the program's: a second section folds alike.
    RepoSection other(w.areas());
    other.refresh();
    EXPECT_TRUE(other.branchesFolded());
}

TEST(RepoSection, StarredBranchesComeFirstThenTheCurrentThenTenMore) {
    std::vector<GitRef> refs;
    for (const char* name : {"main", "a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "feature", "zz"})
        refs.push_back(repoTestBranch(name, std::string(name) == "main"));
    // The worktree is on feature although the ref marked as head is main, so the current branch
    // must come from the checkout.
    RepoWindow w(refs, {repoTestWorktree("shop", "feature", true)}, repoTestStatus("feature", 0, 0, 0));
    Keys branches;
    for (const RepoRow& r : w.section->rows())
        if (r.kind == RepoRow::Kind::Branch) branches.push_back(r.branch);
    // main is the star and feature the current branch; neither counts towards the ten others, a to
    // j. That leaves k and zz out, and the row below offers all 14.
    EXPECT_EQ(branches, (Keys{"main", "feature", "a", "b", "c", "d", "e", "f", "g", "h", "i", "j"}));
    EXPECT_EQ(w.row("all:shop").title, "All 14");
    EXPECT_TRUE(w.row("b:shopfeature").current);
    EXPECT_TRUE(w.row("b:shopmain").starred);
}

TEST(RepoSection, AStarDroppedOnAnotherMovesItInTheList) {
    // taken is the answer of performDrop, written the whole new list, and edge the line shown on
    // the target row while hovering.
    struct Case {
        const char* what;
        std::vector<std::string> stars;
        std::string dragged;
        std::string target;
        bool taken;
        std::optional<std::vector<std::string>> written;
        RepoRow::DropEdge edge;
    };
    // The side depends on the direction of the drag. main dragged down onto b lands after it,
    // giving a, b, main, c; c dragged up onto a lands before it, giving main, c, a, b. The name x
    // has no branch row, yet it keeps its place in what is written.
    const Case cases[] = {
        {"down lands after",
         {"main", "a", "b", "c"},
         "main",
         "b",
         true,
         std::vector<std::string>{"a", "b", "main", "c"},
         RepoRow::DropEdge::Bottom},
        {"up lands before",
         {"main", "a", "b", "c"},
         "c",
         "a",
         true,
         std::vector<std::string>{"main", "c", "a", "b"},
         RepoRow::DropEdge::Top},
        {"onto itself", {"main", "a"}, "a", "a", false, std::nullopt, RepoRow::DropEdge::None},
        {"onto a branch that is no star", {"main", "a"}, "a", "b", false, std::nullopt, RepoRow::DropEdge::None},
        {"a name no longer a branch stays in the list",
         {"main", "x", "b"},
         "main",
         "b",
         true,
         std::vector<std::string>{"x", "b", "main"},
         RepoRow::DropEdge::Bottom},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RepoWindow w({repoTestBranch("main", true), repoTestBranch("a"), repoTestBranch("b"), repoTestBranch("c")},
                     {repoTestWorktree("shop", "main", true)}, repoTestStatus("main", 0, 0, 0));
        w.stars["shop"] = c.stars;
        // The stars were changed after the section had settled, so the rows are built again before
        // the drag.
        w.section->refresh();
        w.section->branches().startStarDrag("shop", c.dragged);
        EXPECT_EQ(w.section->branches().draggingStar(), c.dragged);
        w.section->branches().dropEntered("shop", c.target);
        const QString key = QStringLiteral("b:shop") + QString::fromStdString(c.target);
        if (const RepoRow* target = w.section->row(key)) {
            EXPECT_EQ(target->dropLine, c.edge);
        }
        EXPECT_EQ(w.section->branches().performDrop("shop", c.target), c.taken);
        // Dragged star and target are cleared whether or not the drop was taken, so a refused drop
        // leaves no line behind.
        EXPECT_FALSE(w.section->branches().draggingStar());
        EXPECT_FALSE(w.section->branches().dropTarget());
        // The write goes through a coroutine hook, so pending work is run before the writes are
        // counted.
        w.h.drain();
        if (!c.written) {
            EXPECT_TRUE(w.starWrites.empty());
            continue;
        }
        // A move is one write of the complete list, not a removal followed by an insertion.
        ASSERT_EQ(w.starWrites.size(), 1u);
        EXPECT_EQ(w.starWrites[0].first, *c.written);
        EXPECT_EQ(w.starWrites[0].second, "shop");
    }
}

TEST(RepoSection, ADropIsJudgedByTheDraggedStarAlone) {
    RepoWindow w({repoTestBranch("main", true), repoTestBranch("a")}, {repoTestWorktree("shop", "main", true)},
                 repoTestStatus("main", 0, 0, 0));
    w.stars["shop"] = {"main", "a"};
    // Text from elsewhere with no star dragged: refused.
    EXPECT_FALSE(w.section->branches().performDrop("shop", "a"));
    // A branch that is no star cannot be dragged.
    w.stars["shop"] = {"main"};
    w.section->branches().startStarDrag("shop", "a");
    EXPECT_FALSE(w.section->branches().draggingStar());
    // Leaving a row clears the target only when that row holds it.
    w.stars["shop"] = {"main", "a"};
    w.section->branches().startStarDrag("shop", "main");
    w.section->branches().dropEntered("shop", "a");
    // Leaving main after a was entered must not clear the target: when the pointer moves between
    // rows, the leave of the old row may come after the enter of the new one.
    w.section->branches().dropExited("shop", "main");
    EXPECT_EQ(w.section->branches().dropTarget(), RepoBranchRows::dropKey("shop", "a"));
    w.section->branches().dropExited("shop", "a");
    EXPECT_FALSE(w.section->branches().dropTarget());
}

TEST(RepoSection, StarAndUnstarEditTheListOnce) {
    RepoWindow w({repoTestBranch("main", true), repoTestBranch("a")}, {repoTestWorktree("shop", "main", true)},
                 repoTestStatus("main", 0, 0, 0));
    // No list is stored yet, so the edit starts from the fallback main, and adding a gives main,
    // a.
    w.h.run(w.section->branches().setStarred(true, "a", "shop"));
    w.h.run(w.section->branches().setStarred(true, "a", "shop"));  // already so: nothing written
    w.h.run(w.section->branches().setStarred(false, "main", "shop"));
    ASSERT_EQ(w.starWrites.size(), 2u);
    EXPECT_EQ(w.starWrites[0].first, (std::vector<std::string>{"main", "a"}));
    // Unstarring works on the list written before: main, a without main leaves a.
    EXPECT_EQ(w.starWrites[1].first, (std::vector<std::string>{"a"}));
}

TEST(RepoSection, MenusFollowTheWindowsPermissions) {
    RepoWindow w({repoTestBranch("main", true), repoTestBranch("feature")}, {repoTestWorktree("shop", "main", true)},
                 repoTestStatus("main", 1, 0, 0));
    auto titles = [&](const char* key) {
        std::vector<QString> out;
        // Separators are skipped, so whole menus can be compared by their titles.
        for (const MenuItemData& item : w.section->actions().menu(QString::fromUtf8(key)))
            if (item.kind != MenuItemData::Kind::Separator) out.push_back(item.title);
        return out;
    };
    auto has = [](const std::vector<QString>& list, const char* title) {
        return std::find(list.begin(), list.end(), QString::fromUtf8(title)) != list.end();
    };
    const auto feature = titles("b:shopfeature");
    EXPECT_TRUE(has(feature, "Switch shop to feature"));
    EXPECT_TRUE(has(feature, "Delete Branch\u2026"));
    EXPECT_TRUE(has(feature, "Star"));
    const auto main = titles("b:shopmain");
    EXPECT_FALSE(has(main, "Delete Branch\u2026"));
    EXPECT_TRUE(has(main, "Unstar"));  // the default branch counts as starred
    EXPECT_TRUE(has(main, "Work in shop"));
    EXPECT_TRUE(has(titles("r:shop"), "Remove Shop\u2026"));
    EXPECT_TRUE(has(titles("c:shop"), "Commit\u2026"));

    // The window now acts on a box that is not its own. changed announces this, and the menus
    // asked for afterwards must follow.
    w.scope.own = false;
    w.scope.changed();
    // Compared in full, so an entry that changes the repository would show up here. Star remains,
    // as it edits the project's list and not the repository.
    EXPECT_EQ(titles("b:shopfeature"),
              (std::vector<QString>{"Compare with main", "Log of feature", "Copy Branch Name", "Star"}));
    EXPECT_FALSE(has(titles("c:shop"), "Commit\u2026"));
    EXPECT_EQ(titles("r:shop").front(), "Compare with main");
}

TEST(RepoSection, BranchMenuItemsSetThePendingQuestions) {
    RepoWindow w({repoTestBranch("main", true), repoTestBranch("feature")}, {repoTestWorktree("shop", "main", true)},
                 repoTestStatus("main", 0, 0, 0));
    // A copy, so both choices act on the same row data whatever the first one does to the
    // section's rows.
    const RepoRow feature = w.row("b:shopfeature");
    w.section->actions().choose(feature, QStringLiteral("branch.newBranch"));
    ASSERT_TRUE(w.steps.questions().newBranchDraft());
    // The branch whose menu was used becomes the starting point of the new one.
    EXPECT_EQ(*w.steps.questions().newBranchDraft(), (NewBranchDraft{"shop", "feature", false}));
    w.section->actions().choose(feature, QStringLiteral("branch.delete"));
    ASSERT_TRUE(w.steps.questions().pendingRemoval());
    EXPECT_EQ(*w.steps.questions().pendingRemoval(),
              (PendingRemoval{PendingRemoval::Branch{"shop", "feature"}, false, std::nullopt}));
}

TEST(RepoSection, AStashWithoutHashSaysSoAndOpensNothing) {
    // Has neither a hash nor a readable date, so the row must do without both.
    GitStash old{0, "On main: wip", "not a date", std::nullopt};
    RepoWindow w({repoTestBranch("main", true)}, {repoTestWorktree("shop", "main", true)},
                 repoTestStatus("main", 0, 0, 0), {old});
    EXPECT_EQ(w.row("st:shop").title, "1 stash");
    // Unfolds the stash rows; the one used below has the stash's index, 0, at the end of its key.
    w.section->actions().activate(QStringLiteral("st:shop"));
    const RepoRow stash = w.row("sh:shop:0");
    // The message On main: wip is taken apart into its text and its branch. The help text keeps it
    // whole.
    EXPECT_EQ(stash.title, "wip (main)");
    // The date cannot be read, so the place for its age stays empty.
    EXPECT_EQ(stash.trailing, "");
    EXPECT_TRUE(stash.help.startsWith("On main: wip\n"));
    w.section->actions().activate(QStringLiteral("sh:shop:0"));
    EXPECT_EQ(w.reporter.banner, QString::fromLatin1(RepoSection::kNoStashHashText));
}

TEST(RepoSection, LookupsKeepTheFirstOfAName) {
    GitRef first = repoTestBranch("main");
    first.subject = "first";
    GitRef second = repoTestBranch("main");
    second.subject = "second";
    GitRef remote = repoTestBranch("origin/x");
    // A remote ref is left out of the lookup, which holds local branches only, so one entry
    // remains.
    remote.kind = GitRef::Kind::Remote;
    const auto byName = RepoSection::refsByName({first, second, remote});
    ASSERT_EQ(byName.size(), 1u);
    EXPECT_EQ(byName.at("main").subject, "first");
    GitWorktree detached = repoTestWorktree("shop--d", "", false);
    // A worktree with no branch has no key to be found under and is skipped.
    detached.branch.reset();
    const auto byBranch = RepoSection::worktreesByBranch(
        {repoTestWorktree("shop--a", "fix", false), repoTestWorktree("shop--b", "fix", false), detached});
    ASSERT_EQ(byBranch.size(), 1u);
    // Two worktrees name the same branch, and the one listed first wins, so the order of the list
    // decides.
    EXPECT_EQ(byBranch.at("fix").id, "shop--a");
}

}  // namespace
}  // namespace tolvan::ui::testing
