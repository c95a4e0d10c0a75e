/*
 * Checks the branch entries of the palette: which branches get one, their wording, and when
 * PaletteIndex builds them again. BranchWindow seeds a workspace, answers the refs request with
 * canned branches and sets two worktrees per repository; a test then picks the checked out branch
 * and reads the entries. The entry tests call PaletteBranchEntries directly, while the last test
 * goes through PaletteIndex and watches its build counter. Refs must be loaded and worktrees set
 * before entries are read, which the constructor of BranchWindow takes care of.
 */
#include "TolvanUI/models/palette/PaletteBranchEntries.h"

#include <gtest/gtest.h>

#include "TolvanCore/git/status/GitStatus.h"
#include "TolvanUI/models/git/state/GitState.h"
#include "TolvanUI/models/git/steps/GitSteps.h"
#include "TolvanUI/models/palette/PaletteIndex.h"
#include "tests/TolvanUI/support/WorkspaceAreas.h"

namespace tolvan::ui {
namespace {

// Turns the names into refs in the given order, which is also the order the tests expect of the
// entries, and adds one tag at the end.
std::vector<GitRef> branchEntryRefs(const std::vector<std::string>& names) {
    std::vector<GitRef> refs;
    for (const std::string& name : names) {
        GitRef ref;
        ref.name = name;
        refs.push_back(ref);
    }
    // Four names give five refs, yet the tests expect four entries, so a tag that slipped through
    // would fail the size checks.
    GitRef tag;
    tag.name = "v1";
    tag.kind = GitRef::Kind::Tag;
    refs.push_back(tag);
    return refs;
}

// The id joins repository and name, so the worktree "wt" is "shop--wt" in one repository and
// "blog--wt" in the other, although both share the path "/x/wt".
GitWorktree branchEntryWorktree(const std::string& repo, const std::string& name, const std::string& branch,
                                bool agent) {
    GitWorktree worktree;
    worktree.id = repo + "--" + name;
    worktree.repo = repo;
    worktree.name = name;
    worktree.path = "/x/" + name;
    worktree.branch = branch;
    worktree.isAgent = agent;
    return worktree;
}

// Project "shop" with repositories of these ids, each with the branches
// main, dev, fix and agentwork loaded; "fix" is checked out in the ordinary
// worktree "wt", "agentwork" in the agent's worktree "bot".
struct BranchWindow {
    // The repositories go into the project before the areas are made from the harness, and the
    // steps come after the areas because they take references from them. Passing false for ownBox
    // gives the window without Git writes.
    explicit BranchWindow(std::vector<std::string> repoIds = {"shop"}, bool ownBox = true) {
        h.seedShop();
        h.box->projects[0].repos = repoIds;
        model = std::make_unique<testing::WorkspaceAreas>(h);
        steps = std::make_unique<GitSteps>(model->areas().calls(), model->banners(), model->projectList(),
                                           model->cardLookup(), model->git());
        model->projectList().setOwnBox(ownBox);
        model->open();
        std::vector<GitRepo> repos;
        for (const std::string& id : repoIds)
            repos.push_back(GitRepo{id, id == "shop" ? "Shop" : "Blog", "/x", {}, {}});
        model->projectList().setAllRepos(repos);
        for (const std::string& id : repoIds) {
            // The answer has to be with the client before loadRefs asks for it, so it is given
            // anew for each repository.
            h.client->answer("refs", branchEntryRefs({"main", "dev", "fix", "agentwork"}));
            h.run(model->git().loadRefs(id));
            model->git().setWorktrees(
                id, {branchEntryWorktree(id, "wt", "fix", false), branchEntryWorktree(id, "bot", "agentwork", true)});
        }
    }
    // Sets the status of "shop" alone; "blog" has none in these tests. Calling it again replaces
    // the current branch, as the index test does.
    void checkedOut(const std::string& branch) {
        GitStatus status;
        status.branch = branch;
        model->git().setRepoStatus("shop", status);
    }
    PaletteBranchEntries::Areas areas() const {
        return {model->scope(), model->git(), *steps, model->cardFactory(), model->cardLookup()};
    }
    // Reads the inputs from the areas on each call and uses no index, so a changed status shows at
    // once.
    std::vector<PaletteItem> items() {
        return PaletteBranchEntries::items(areas(), PaletteBranchEntries::inputs(areas()));
    }
    // Declared first so that it is destroyed last: the areas are built on it.
    testing::BoxHarness h;
    std::unique_ptr<testing::WorkspaceAreas> model;
    std::unique_ptr<GitSteps> steps;  // before the areas it acts through go
};

// What one entry should look like. An empty runLabel means the entry has no label of its own for
// the run, and alternate says whether a second action is offered.
struct BranchEntryCase {
    std::string id;
    const char* title;
    const char* subtitle;
    std::optional<QString> runLabel;
    bool writes;
    bool alternate;
};

void expectBranchEntries(const std::vector<PaletteItem>& items, const std::vector<BranchEntryCase>& expected) {
    // Ends this helper when the counts differ, because the loop below indexes both lists with the
    // same i.
    ASSERT_EQ(items.size(), expected.size());
    for (std::size_t i = 0; i < items.size(); ++i) {
        SCOPED_TRACE(expected[i].id);
        EXPECT_EQ(items[i].id, expected[i].id);
        EXPECT_EQ(items[i].group, PaletteItem::Group::Branches);
        EXPECT_EQ(items[i].title, QString::fromUtf8(expected[i].title));
        EXPECT_EQ(items[i].subtitle, QString::fromUtf8(expected[i].subtitle));
        EXPECT_EQ(items[i].runLabel, expected[i].runLabel);
        EXPECT_EQ(items[i].writes, expected[i].writes);
        // The second action and its label are held to the same flag: an entry has both or neither.
        EXPECT_EQ(items[i].alternate.has_value(), expected[i].alternate);
        EXPECT_EQ(items[i].alternateLabel.has_value(), expected[i].alternate);
        EXPECT_TRUE(items[i].split.has_value());
        EXPECT_TRUE(items[i].key.has_value());
    }
}

TEST(PaletteBranchEntriesTest, EachBranchSaysWhatChoosingItDoesWhereItStands) {
    {
        SCOPED_TRACE("the default branch checked out");
        BranchWindow w;
        // With main current, dev stands nowhere else and can be switched to, the one run here that
        // writes. The branches fix and agentwork already sit in worktrees, so their run leads
        // there and writes nothing. The comparison with main moves to the alternate action.
        w.checkedOut("main");
        expectBranchEntries(
            w.items(),
            {{"b.shop.main", "main", "Checked out", QStringLiteral("Changes"), false, false},
             {"b.shop.dev", "dev", "Alt+Enter dev → main", QStringLiteral("Switch"), true, true},
             {"b.shop.fix", "fix", "In wt · Alt+Enter fix → main", QStringLiteral("Work in wt"), false, true},
             {"b.shop.agentwork", "agentwork", "In bot · Alt+Enter agentwork → main", QStringLiteral("Review bot"),
              false, true}});
    }
    {
        SCOPED_TRACE("another branch checked out");
        BranchWindow w;
        w.checkedOut("dev");
        const std::vector<PaletteItem> items = w.items();
        ASSERT_EQ(items.size(), 4u);
        EXPECT_TRUE(items[0].subtitle.isEmpty());  // main: not current, nowhere else, no arrow to itself
        EXPECT_EQ(items[0].runLabel, QStringLiteral("Switch"));
        EXPECT_FALSE(items[0].alternate.has_value());
        // For the current branch the comparison is the run itself, so the arrow stands without the
        // Alt+Enter hint and the run writes nothing.
        EXPECT_EQ(items[1].subtitle, QStringLiteral("Checked out · dev → main"));
        EXPECT_EQ(items[1].runLabel, QStringLiteral("Diff"));
        EXPECT_FALSE(items[1].writes);
    }
    {
        SCOPED_TRACE("no Git writes: only diffs, no default branch");
        // Without writes the worktrees drop out of the subtitles too, and main has no entry
        // because a comparison with itself would show nothing.
        BranchWindow w({"shop"}, false);
        w.checkedOut("main");
        expectBranchEntries(w.items(),
                            {{"b.shop.dev", "dev", "dev → main", std::nullopt, false, false},
                             {"b.shop.fix", "fix", "fix → main", std::nullopt, false, false},
                             {"b.shop.agentwork", "agentwork", "agentwork → main", std::nullopt, false, false}});
    }
}

TEST(PaletteBranchEntriesTest, NamesInSeveralRepositoriesCarryTheRepositorysName) {
    BranchWindow w({"shop", "blog"});
    const std::vector<PaletteItem> items = w.items();
    // Two repositories with four branches each: entries 0 to 3 belong to "shop", 4 to 7 to "blog".
    ASSERT_EQ(items.size(), 8u);
    EXPECT_EQ(items[0].id, "b.shop.main");
    EXPECT_EQ(items[0].title, QStringLiteral("main · Shop"));
    // No status is set here, so main has nothing to report but its repository.
    EXPECT_EQ(items[0].subtitle, QStringLiteral("Shop"));
    EXPECT_EQ(items[1].title, QStringLiteral("dev · Shop"));
    EXPECT_EQ(items[1].subtitle, QStringLiteral("Shop · Alt+Enter dev → main"));
    EXPECT_EQ(items[4].title, QStringLiteral("main · Blog"));
    EXPECT_EQ(items[4].repo, std::optional<std::string>("blog"));
}

TEST(PaletteBranchEntriesTest, TheIndexRebuildsBranchesOnlyWhenTheirInputsChange) {
    BranchWindow w;
    PaletteIndex index;
    w.checkedOut("main");
    EXPECT_EQ(index.branches(w.areas()).size(), 4u);
    // Taken as a baseline, so the checks below count further builds and do not depend on how many
    // the first call needed.
    const int built = index.builds();
    // The same refs loaded again are the same input.
    w.h.client->answer("refs", branchEntryRefs({"main", "dev", "fix", "agentwork"}));
    // Replaces the stored refs with equal ones; an index that went by the number of loads would
    // build again here.
    w.h.run(w.model->git().loadRefs("shop"));
    index.branches(w.areas());
    EXPECT_EQ(index.builds(), built);
    w.checkedOut("dev");
    // Entry 1 is dev. The new status must reach the text, not just the counter.
    EXPECT_EQ(index.branches(w.areas())[1].subtitle, QStringLiteral("Checked out · dev → main"));
    EXPECT_EQ(index.builds(), built + 1);
}

}  // namespace
}  // namespace tolvan::ui
