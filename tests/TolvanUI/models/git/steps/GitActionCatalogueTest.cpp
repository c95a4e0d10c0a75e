#include "TolvanUI/models/git/steps/GitActionCatalogue.h"

#include <set>
#include <string>

#include <gtest/gtest.h>

namespace tolvan::ui {
namespace {

// An action is looked up as its row's index, and a menu entry by its id: a
// row out of place, or two rows with one id, would run another action.
TEST(GitActionCatalogue, EveryActionFindsItsOwnRowAndEveryIdItsOwnStep) {
    const auto& rows = gitActionRows();
    std::set<std::string> ids, palette;
    for (std::size_t at = 0; at < rows.size(); ++at) {
        const auto action = static_cast<GitAction>(at);
        EXPECT_EQ(rows[at].action, action) << at;
        EXPECT_EQ(&gitActionRow(action), &rows[at]) << at;
        EXPECT_EQ(gitActionRowById(QString::fromLatin1(rows[at].id)), &rows[at]) << rows[at].id;
        EXPECT_TRUE(ids.insert(rows[at].id).second) << rows[at].id;
        if (rows[at].palette) {
            EXPECT_TRUE(palette.insert(rows[at].palette).second) << rows[at].palette;
        }
    }
    // The stashes' submenus and a stash's own entries are no actions.
    for (const char* other : {"git.stashes", "git.stash.0", "git.switchBranch", "git.", "", "GIT.FETCH"})
        EXPECT_EQ(gitActionRowById(QString::fromLatin1(other)), nullptr) << other;
    // Fetch, pull and push talk to the remote, as the box groups them.
    for (const GitAction remote : {GitAction::Pull, GitAction::PullRebase, GitAction::Push, GitAction::Fetch})
        EXPECT_TRUE(gitActionRow(remote).remote()) << gitActionRow(remote).id;
    EXPECT_FALSE(gitActionRow(GitAction::Commit).remote());
}

GitStatus catalogueStatus(std::optional<std::string> branch, std::optional<std::string> upstream, int changed = 0) {
    GitStatus s;
    s.branch = std::move(branch);
    s.upstream = std::move(upstream);
    s.entries.resize(changed);
    return s;
}

// The one rule the branch pill, the menu bar, the palette and the keymap
// read: "on" where the menus enable an action, "offered" where the palette
// lists it but the menus show it off, "-" where neither does.
TEST(GitActionCatalogue, OneRulePerActionOverTheCheckoutsFacts) {
    const GitRemoteInfo origin{{"origin"}, std::nullopt};
    const GitRemoteInfo none{{}, std::nullopt};
    GitStatus merging = catalogueStatus("main", "origin/main", 2);
    merging.operation = GitOperation::Merge;
    struct Case {
        const char* what;
        GitCheckoutFacts facts;
        // Commit, Pull, Pull with Rebase, Push, Fetch, New Branch, Stash.
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"status not loaded: what needs none stays on",
         {std::nullopt, origin, true},
         {"on", "offered", "offered", "offered", "on", "on", "on"}},
        {"tracking its namesake, clean",
         {catalogueStatus("main", "origin/main"), origin, true},
         {"on", "on", "on", "on", "on", "on", "offered"}},
        {"changed files",
         {catalogueStatus("main", "origin/main", 3), std::nullopt, true},
         {"on", "on", "on", "on", "on", "on", "on"}},
        {"an upstream of another name",
         {catalogueStatus("main", "origin/trunk"), origin, true},
         {"on", "offered", "offered", "on", "on", "on", "offered"}},
        {"no upstream",
         {catalogueStatus("main", std::nullopt), origin, true},
         {"on", "offered", "offered", "on", "on", "on", "offered"}},
        {"detached",
         {catalogueStatus(std::nullopt, std::nullopt), origin, true},
         {"on", "offered", "offered", "offered", "on", "on", "offered"}},
        {"a stopped merge with changes", {merging, origin, true}, {"on", "on", "on", "on", "on", "on", "-"}},
        {"no remote", {catalogueStatus("main", "origin/main", 1), none, true}, {"on", "-", "-", "-", "-", "on", "on"}},
        {"Git writes off",
         {catalogueStatus("main", "origin/main", 1), origin, false},
         {"-", "-", "-", "-", "-", "-", "-"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> got;
        for (const GitActionRow& row : gitActionRows()) {
            EXPECT_FALSE(row.enabled(c.facts) && !row.offered(c.facts)) << row.id;
            got.push_back(row.enabled(c.facts) ? "on" : row.offered(c.facts) ? "offered" : "-");
        }
        EXPECT_EQ(got, c.expected);
    }
}

TEST(GitActionCatalogue, AnUnpublishedBranchIsPublishedWithoutACount) {
    GitStatus ahead = catalogueStatus("fix", std::nullopt);
    ahead.ahead = 2;
    const GitCheckoutFacts unpublished{ahead, std::nullopt, true};
    const GitActionRow& push = gitActionRow(GitAction::Push);
    EXPECT_STREQ(push.lookFor(unpublished).title, "Publish Branch");
    EXPECT_EQ(push.lookFor(unpublished).command, nullptr);
    EXPECT_EQ(push.count(unpublished), std::nullopt);
    GitStatus tracked = catalogueStatus("fix", "origin/fix");
    tracked.ahead = 2;
    tracked.behind = 1;
    const GitCheckoutFacts facts{tracked, std::nullopt, true};
    EXPECT_STREQ(push.lookFor(facts).title, "Push");
    EXPECT_STREQ(push.lookFor(facts).command, "git.push");
    EXPECT_EQ(push.count(facts), 2);
    EXPECT_EQ(gitActionRow(GitAction::Pull).count(facts), 1);
    // Counts against an upstream of another name say nothing of this branch.
    tracked.upstream = "origin/main";
    EXPECT_EQ(gitActionRow(GitAction::Pull).count({tracked, std::nullopt, true}), std::nullopt);
}

}  // namespace
}  // namespace tolvan::ui
