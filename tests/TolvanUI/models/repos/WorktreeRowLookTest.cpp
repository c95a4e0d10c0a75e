/*
 * Checks what a worktree looks like in a list and which menu it offers. WorktreeRowLook::make gets
 * the worktree, its active and unseen flags, agent details and a change count, and settles symbol,
 * texts, count and height; WorktreeMenu::entries builds the menu from the worktree and a set of
 * permissions. Both are plain functions of their input, so each test is a table of inputs and
 * expected results.
 */
#include "TolvanUI/models/repos/WorktreeRowLook.h"

#include <gtest/gtest.h>

#include "TolvanUI/models/repos/WorktreeMenu.h"
#include "tests/TolvanUI/models/repos/AgentQueueFixture.h"

namespace tolvan::ui::testing {
namespace {

using Symbol = WorktreeRowLook::Symbol;

// The cases also fix which state wins. Missing beats unseen, active beats both agent and unseen,
// and unseen beats the ordinary agent symbol. An agent's worktree that is missing or active loses
// its agent row and is 22 high instead of 36.
TEST(WorktreeRowLook, RowsByKindAndState) {
    // Passed to each case, also to worktrees that are no agent's, so having details is not what
    // makes an agent row.
    const std::vector<AgentDetailPart> parts{{"viewed 1/3", false}, {"writing", true}};
    struct Case {
        const char* name;
        GitWorktree worktree;
        bool active, unseen;
        // The number handed in, while count below is the number the row shows. A plain row shows 3
        // as 3, but 0 gives no count, and missing or active rows show none even when given 3.
        int changed;
        Symbol symbol;
        QString title, trailing;
        std::optional<int> count;
        bool agentRow;
        int height;
    };
    GitWorktree detached = queueWorktree("spike", std::nullopt, false);
    GitWorktree gone = queueWorktree("feature-login", std::string("feature/login"), false);
    gone.missing = true;
    // Built without the false, so it is an agent's worktree; it differs from the folder above in
    // keeping the agent symbol while missing.
    GitWorktree agentGone = queueWorktree("agent-1", std::string("agent/one"));
    agentGone.missing = true;
    const Case cases[] = {
        {"missing says so in place of its branch and count", gone, false, false, 3, Symbol::Folder, "feature-login",
         "missing", std::nullopt, false, 22},
        {"a missing agent's worktree has no agent details", agentGone, false, true, 0, Symbol::Agent, "agent-1",
         "missing", std::nullopt, false, 22},
        {"plain, named after its folder", queueWorktree("feature-login", std::string("feature/login"), false), false,
         false, 3, Symbol::Folder, "feature-login", "feature/login", 3, false, 22},
        {"generated name shows the branch", queueWorktree("agent-a1b2c3d", std::string("fix/crash"), false), false,
         false, 0, Symbol::Folder, "fix/crash", "", std::nullopt, false, 22},
        {"detached shows its short head", detached, false, false, 0, Symbol::Folder, "spike", "a1b2c3d", std::nullopt,
         false, 22},
        {"active keeps its count for the changes rows",
         queueWorktree("feature-login", std::string("feature/login"), false), true, false, 3, Symbol::Active,
         "feature-login", "feature/login", std::nullopt, false, 22},
        {"agent seen", queueWorktree("agent-1", std::string("agent/one")), false, false, 0, Symbol::Agent, "agent-1",
         "agent/one", std::nullopt, true, 36},
        {"agent unseen", queueWorktree("agent-1", std::string("agent/one")), false, true, 0, Symbol::Unseen, "agent-1",
         "agent/one", std::nullopt, true, 36},
        {"agent in use is a plain active row", queueWorktree("agent-1", std::string("agent/one")), true, true, 2,
         Symbol::Active, "agent-1", "agent/one", std::nullopt, false, 22},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const WorktreeRowLook look = WorktreeRowLook::make(c.worktree, c.active, c.unseen, parts, c.changed);
        EXPECT_EQ(look.symbol, c.symbol);
        EXPECT_EQ(look.title, c.title);
        // The text after the title: the branch, the short head when detached, "missing", or
        // nothing when the branch already serves as the title.
        EXPECT_EQ(look.name, c.trailing);
        EXPECT_EQ(look.changed, c.count);
        EXPECT_EQ(look.agentRow, c.agentRow);
        EXPECT_EQ(look.height(), c.height);
        // Worked out from the case instead of listed. The missing check is needed on its own,
        // because a missing agent's worktree has agentRow false and would otherwise be expected to
        // offer it.
        EXPECT_EQ(look.offersWorkHere(), !c.active && !c.agentRow && !c.worktree.missing);
    }
}

std::vector<QString> menuTitles(const std::vector<WorktreeMenuEntry>& entries) {
    std::vector<QString> titles;
    for (const WorktreeMenuEntry& e : entries)
        titles.push_back(e.item == WorktreeMenuEntry::Item::Divider      ? QStringLiteral("-")
                         : e.item == WorktreeMenuEntry::Item::GitActions ? QStringLiteral("[git]")
                                                                         : e.title);
    return titles;
}

// The Git block needs both of the first two flags: with Git writes allowed but the worktree not
// active, it stays out. The last field is the branch named in "Compare with".
TEST(WorktreeMenu, EntriesByPlaceAndPermission) {
    const QString copyIgnored = QStringLiteral("Copy Ignored Files from the Main Worktree (.env, \u2026)\u2026");
    struct Case {
        const char* name;
        GitWorktree worktree;
        WorktreeMenuFacts facts;
        std::vector<QString> titles;
    };
    const GitWorktree other = queueWorktree("feature-login", std::string("feature/login"), false);
    // A copy that differs only in being missing, so the shorter menus come from that alone. Even
    // with the fourth flag set there is no "Add Connection" entry.
    GitWorktree gone = other;
    gone.missing = true;
    const Case cases[] = {
        {"a missing worktree, own box",
         gone,
         {false, true, true, true, "main"},
         {"Copy Path", "-", "Remove Worktree\u2026"}},
        {"a missing worktree, paired box", gone, {false, true, false, false, "main"}, {"Copy Path"}},
        {"main checkout, active, own box",
         queueMain(),
         {true, true, true, false, "main"},
         {"[git]", "-", "Work in This Worktree", "Compare with main", "Unstaged Changes", "Log", "-", "Copy Path",
          "Show in File Manager"}},
        {"another worktree, own box, a .env to add",
         other,
         {false, true, true, true, "develop"},
         {"Work in This Worktree", "Compare with develop", "Unstaged Changes", "Log", "-", copyIgnored, "-",
          "Add Connection\u2026", "-", "Copy Path", "Show in File Manager", "-", "Remove Worktree\u2026"}},
        {"paired box without Git writes, active",
         other,
         {true, false, false, false, "main"},
         {"Work in This Worktree", "Compare with main", "Unstaged Changes", "Log", "-", "Copy Path",
          "Show in File Manager"}},
        {"paired box with Git writes, active",
         other,
         {true, true, false, false, "main"},
         {"[git]", "-", "Work in This Worktree", "Compare with main", "Unstaged Changes", "Log", "-", "Copy Path",
          "Show in File Manager"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto entries = WorktreeMenu::entries(c.worktree, c.facts);
        EXPECT_EQ(menuTitles(entries), c.titles);
        for (const WorktreeMenuEntry& e : entries) {
            // The entry stays in the menu of the active worktree but is disabled. The titles
            // cannot show that, hence the separate check.
            if (e.item == WorktreeMenuEntry::Item::WorkIn) {
                EXPECT_EQ(e.enabled, !c.facts.active);
            }
            // Checked for each entry, so it fails both when Remove is not marked and when anything
            // else is.
            EXPECT_EQ(e.destructive, e.item == WorktreeMenuEntry::Item::Remove);
        }
    }
}

}  // namespace
}  // namespace tolvan::ui::testing
