/*
 * Checks the Git actions menu from both ends: the entries it builds from a status, the remotes, a
 * fetched line and the stashes, and what choosing an entry does. The first two tests are tables
 * that feed GitActionsMenu::items one input per row and compare the result as text lines, which
 * shownInto flattens from the nested menu. The first table looks at the entries between the two
 * top-level dividers, the second at what lies around them. The last test runs choose against
 * FakeGitSteps and reads the drafts and the recorded calls, which pile up over the test.
 */
#include "TolvanUI/models/git/steps/GitActionsMenu.h"

#include <gtest/gtest.h>

#include "TolvanUI/models/git/steps/GitQuestions.h"
#include "tests/TolvanUI/support/BoxHarness.h"
#include "tests/TolvanUI/support/FakeGitSteps.h"

namespace tolvan::ui {
namespace {

// An absent `behind` or `ahead` means the count is not known, which is kept apart from a known
// zero. `changed` adds that many unstaged modifications, so 3 gives file0.c to file2.c.
GitStatus branchStatus(std::optional<std::string> branch, std::optional<std::string> upstream,
                       std::optional<std::int64_t> behind = std::nullopt,
                       std::optional<std::int64_t> ahead = std::nullopt, int changed = 0) {
    GitStatus s;
    s.branch = std::move(branch);
    s.upstream = std::move(upstream);
    s.behind = behind;
    s.ahead = ahead;
    s.head = "0123456789abcdef";
    for (int i = 0; i < changed; ++i) {
        GitStatusEntry entry;
        entry.path = "file" + std::to_string(i) + ".c";
        entry.unstaged = GitFileChange::Status::Modified;
        s.entries.push_back(entry);
    }
    return s;
}

GitStash stashOf(std::int64_t index, std::string subject) {
    GitStash stash;
    stash.index = index;
    stash.subject = std::move(subject);
    return stash;
}

// "title" or "title [off]" per item, "---" for a divider, and a submenu's
// entries indented under it, so a table row reads like the menu.
void shownInto(const std::vector<MenuItemData>& items, const QString& indent, QStringList& lines) {
    for (const MenuItemData& item : items) {
        // A divider inside a submenu keeps its indent, so it never equals the bare "---" that the
        // tests search for to find the top-level dividers.
        if (item.kind == MenuItemData::Kind::Separator) {
            lines << indent + QStringLiteral("---");
            continue;
        }
        lines << indent + item.title + (item.enabled ? QString() : QStringLiteral(" [off]"));
        // The submenu's own title is already in the list here, so its entries follow it two spaces
        // deeper.
        if (item.kind == MenuItemData::Kind::Submenu) shownInto(item.items, indent + QStringLiteral("  "), lines);
    }
}

QStringList shown(const std::vector<MenuItemData>& items) {
    QStringList lines;
    shownInto(items, {}, lines);
    return lines;
}

// The menu but for its first and last three entries, which the next
// table checks on their own.
QStringList syncPart(const std::vector<MenuItemData>& items) {
    const QStringList all = shown(items);
    // With five sync entries the lines are commit, divider, five entries, divider at index 7, so
    // the result is the 5 lines from index 2.
    const qsizetype divider = all.lastIndexOf(QStringLiteral("---"));
    return all.mid(2, divider - 2);
}

TEST(GitActionsMenu, SyncEntriesFollowTheStatusAndTheRemotes) {
    const GitRemoteInfo origin{{"origin"}, std::nullopt};
    // Remotes that are loaded but empty. This is a different input from std::nullopt below, where
    // the remotes are not known yet and Fetch stays on.
    const GitRemoteInfo none{{}, std::nullopt};
    const QString never = QStringLiteral("Never fetched");
    struct Case {
        const char* what;
        std::optional<GitStatus> status;
        std::optional<GitRemoteInfo> remotes;
        std::optional<QString> fetched;
        QStringList expected;
    };
    // Pull and Push need an upstream with the branch's own name: feature with origin/feature puts
    // the behind count 2 on Pull and the ahead count 3 on Push. With origin/main the same counts
    // are dropped, Pull is off and Push becomes Publish Branch. A detached head has no branch to
    // publish, so it keeps the word Push, turned off.
    const Case cases[] = {
        {"status not loaded",
         std::nullopt,
         origin,
         never,
         {"Pull [off]", "Pull with Rebase [off]", "Push [off]", "Fetch", "Never fetched [off]"}},
        {"remotes not loaded count as a remote, with no fetched line",
         branchStatus("feature", "origin/feature"),
         std::nullopt,
         std::nullopt,
         {"Pull", "Pull with Rebase", "Push", "Fetch"}},
        {"no remote at all",
         branchStatus("feature", std::nullopt),
         none,
         std::nullopt,
         {"Pull [off]", "Pull with Rebase [off]", "Publish Branch [off]", "Fetch [off]",
          "No remote, nothing to pull or push [off]"}},
        {"same-name upstream with counts",
         branchStatus("feature", "origin/feature", 2, 3),
         origin,
         QStringLiteral("Fetched 7 min ago"),
         {"Pull (2)", "Pull with Rebase", "Push (3)", "Fetch", "Fetched 7 min ago [off]"}},
        {"zero counts show nothing",
         branchStatus("feature", "origin/feature", 0, 0),
         origin,
         never,
         {"Pull", "Pull with Rebase", "Push", "Fetch", "Never fetched [off]"}},
        {"upstream of another name",
         branchStatus("feature", "origin/main", 2, 3),
         origin,
         never,
         {"Pull [off]", "Pull with Rebase [off]", "Publish Branch", "Fetch", "Never fetched [off]"}},
        {"no upstream",
         branchStatus("feature", std::nullopt),
         origin,
         never,
         {"Pull [off]", "Pull with Rebase [off]", "Publish Branch", "Fetch", "Never fetched [off]"}},
        {"detached head",
         branchStatus(std::nullopt, std::nullopt),
         origin,
         never,
         {"Pull [off]", "Pull with Rebase [off]", "Push [off]", "Fetch", "Never fetched [off]"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The stash list is empty in each row, since stashes show up after the last divider and
        // syncPart cuts that part away.
        EXPECT_EQ(syncPart(GitActionsMenu::items({c.status, c.remotes, c.fetched, {}})), c.expected);
    }
}

TEST(GitActionsMenu, CommitBranchAndStashEntriesFollowTheChangesAndTheStashes) {
    const GitRemoteInfo origin{{"origin"}, std::nullopt};
    struct Case {
        const char* what;
        std::optional<GitStatus> status;
        std::vector<GitStash> stashes;
        QString commit;
        QStringList tail;
    };
    // An unknown status leaves stashing on, while a known clean tree turns it off. The subject "On
    // main: wip login" is reworded to "wip login (main)", but "WIP on main: 1a2b3c4 Fix" stays
    // whole. An empty stash list still gives the submenu one disabled line.
    const Case cases[] = {
        {"status not loaded: no count, stashing on",
         std::nullopt,
         {},
         "Commit\u2026",
         {"New Branch\u2026", "Stash Changes\u2026", "Stashes", "  None [off]"}},
        {"clean working tree",
         branchStatus("main", "origin/main", 0, 0, 0),
         {},
         "Commit\u2026",
         {"New Branch\u2026", "Stash Changes\u2026 [off]", "Stashes", "  None [off]"}},
        {"changes and stashes",
         branchStatus("main", "origin/main", 0, 0, 3),
         {stashOf(0, "On main: wip login"), stashOf(1, "WIP on main: 1a2b3c4 Fix")},
         "Commit\u2026 (3)",
         {"New Branch\u2026", "Stash Changes\u2026", "Stashes (2)", "  wip login (main)",
          "  WIP on main: 1a2b3c4 Fix"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QStringList all = shown(GitActionsMenu::items({c.status, origin, std::nullopt, c.stashes}));
        EXPECT_EQ(all.front(), c.commit);
        EXPECT_EQ(all.at(1), QStringLiteral("---"));
        // The tail starts after the last top-level divider and includes the indented stash lines,
        // so a missing or extra stash fails the row too.
        EXPECT_EQ(all.mid(all.lastIndexOf(QStringLiteral("---")) + 1), c.tail);
    }
    // Each stash is a submenu named by its index, for its own actions.
    const auto items = GitActionsMenu::items({std::nullopt, origin, std::nullopt, {stashOf(4, "x")}});
    EXPECT_EQ(items.back().id, QLatin1String(GitActionsMenu::kStashes));
    EXPECT_EQ(items.back().items.front().id, QStringLiteral("git.stash.4"));
    EXPECT_EQ(items.back().items.front().kind, MenuItemData::Kind::Submenu);
}

TEST(GitActionsMenu, NewBranchAndStashLeaveTheirDraftsAndCommitOpensTheChanges) {
    testing::BoxHarness h;
    testing::FakeGitSteps steps;
    GitQuestions& questions = steps.questions();

    h.run(GitActionsMenu::choose(steps, "shop", QString::fromLatin1(GitActionsMenu::kNewBranch)));
    ASSERT_TRUE(questions.newBranchDraft());
    // The whole draft is compared. It names no start point, which NewBranchDraft writes as HEAD in
    // its id.
    EXPECT_EQ(*questions.newBranchDraft(), (NewBranchDraft{"shop", std::nullopt, false}));

    // The stash entry opens the sheet on the checkout it was chosen for (the
    // steps name the draft after its branch); neither draft runs a step.
    h.run(GitActionsMenu::choose(steps, "shop--fix", QString::fromLatin1(GitActionsMenu::kStash)));
    // The list is compared as a whole, so this also shows that choosing New Branch before it
    // recorded no call.
    EXPECT_EQ(steps.calls, (std::vector<std::string>{"stashDraft shop--fix"}));

    h.run(GitActionsMenu::choose(steps, "shop", QString::fromLatin1(GitActionsMenu::kCommit)));
    EXPECT_EQ(steps.calls, (std::vector<std::string>{"stashDraft shop--fix", "openChanges shop"}));
}

}  // namespace
}  // namespace tolvan::ui
