/*
 * Checks what a project without much in it tells the user: whether the welcome or the what-next
 * part shows, the hint for an empty deck, the setup steps and the key rows. Each test builds a
 * plan from three lists (connections, repositories, roots) through one helper, then compares the
 * derived answers. No widget or workspace is involved, so the expected texts depend on the plan
 * fields and, in the hint test, on the key names from KeyText.
 */
#include "TolvanUI/models/workspace/WelcomePlan.h"

#include <gtest/gtest.h>

#include "TolvanUI/models/runtime/keys/KeyText.h"

namespace tolvan::ui {
namespace {

// Fills a plan that passes the gates on project, recorded workspace and Changes, so a test varies
// just the three lists and switches a gate off by hand where it matters.
WelcomePlan project(QStringList connections, QStringList repos, QStringList roots) {
    WelcomePlan plan;
    plan.hasProject = true;
    plan.projectName = QStringLiteral("Shop");
    plan.workspaceRecorded = true;
    plan.connections = std::move(connections);
    plan.repos = std::move(repos);
    plan.roots = std::move(roots);
    plan.changesOffered = true;
    return plan;
}

// The welcome stays until the project has both repositories and a connection, while what-next
// already shows once there are repositories. With a repository but no connection both are true at
// once.
TEST(WelcomePlan, WelcomeOrEmptyWorkspace) {
    const struct Case {
        const char* name;
        WelcomePlan plan;
        bool welcome;
        bool whatNext;
    } cases[] = {
        {"nothing at all", project({}, {}, {}), true, false},
        {"repositories and connections", project({"pg"}, {"shop"}, {"shop"}), false, true},
        {"repositories without connection", project({}, {"shop"}, {"shop"}), true, true},
        {"a connection without sources", project({"pg"}, {}, {}), true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.plan.showsWelcome(), c.welcome);
        EXPECT_EQ(c.plan.showsWhatNext(), c.whatNext);
    }
    // All three lists are empty here, which would show the welcome; the missing record alone holds
    // it back.
    WelcomePlan unloaded = project({}, {}, {});
    unloaded.workspaceRecorded = false;  // nothing loaded or saved yet
    EXPECT_FALSE(unloaded.showsWelcome());
    WelcomePlan noProject = project({}, {}, {});
    noProject.hasProject = false;
    EXPECT_FALSE(noProject.showsWelcome());
}

TEST(WelcomePlan, EmptyHintNamesWhatTheProjectHas) {
    // Key names are looked up rather than typed, so the expected hints follow the bindings. Search
    // is the exception: the sentences below spell it out, so its text is asserted first.
    const QString search = KeyText::command("go.search");
    const QString note = KeyText::command("card.newNote");
    const QString sql = KeyText::command("card.newSQL");
    const QString changes = KeyText::command("git.changes");
    const QString every = KeyText::command("app.shortcuts") + QStringLiteral(" lists every key.");
    ASSERT_EQ(search, QStringLiteral("Ctrl+K"));
    // A repository without a root offers branches but no files, so the hint loses "(/)"; with
    // changesOffered off it also loses the Changes part.
    WelcomePlan remote = project({}, {"shop"}, {});
    remote.changesOffered = false;
    const struct Case {
        const char* name;
        WelcomePlan plan;
        QString hint;
    } cases[] = {
        {"nothing", project({}, {}, {}), "Press Ctrl+K to search, " + note + " for a note. " + every},
        {"everything", project({"pg"}, {"shop"}, {"shop"}),
         "Press Ctrl+K to open a table (@), a branch (:) or a file (/), " + sql + " for a new SQL card, " + note +
             " for a note, " + changes + " for Changes. " + every},
        {"a repository on another box without Git writes", remote,
         "Press Ctrl+K to open a branch (:), " + note + " for a note. " + every},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.plan.emptyHint(), c.hint);
    }
}

TEST(WelcomePlan, Joins) {
    EXPECT_EQ(WelcomePlan::joinedWithOr({}), QString());
    EXPECT_EQ(WelcomePlan::joinedWithOr({"a"}), QStringLiteral("a"));
    EXPECT_EQ(WelcomePlan::joinedWithOr({"a", "b", "c"}), QStringLiteral("a, b or c"));
    EXPECT_EQ(WelcomePlan::joinedWithMore({"a", "b", "c"}), QStringLiteral("a, b, c"));
    // Three names are listed and the rest counted: five names give 5 - 3 = 2 more. Exactly three,
    // as above, get no count.
    EXPECT_EQ(WelcomePlan::joinedWithMore({"a", "b", "c", "d", "e"}), QStringLiteral("a, b, c and 2 more"));
}

TEST(WelcomePlan, StepsFollowSourcesAndConnections) {
    // Connections alone complete step 1 and leave step 0, the sources, as the prominent one. The
    // size is asserted before the steps are indexed.
    const auto withConnection = project({"pg", "mysql"}, {}, {}).steps();
    ASSERT_EQ(withConnection.size(), 3u);
    EXPECT_FALSE(withConnection[0].done);
    EXPECT_TRUE(withConnection[0].prominent);
    EXPECT_TRUE(withConnection[1].done);
    EXPECT_EQ(withConnection[1].detail, QStringLiteral("pg, mysql"));
    EXPECT_FALSE(withConnection[1].prominent);

    // Roots without any repository are enough to complete the sources step, and its detail uses
    // the shortened list.
    const auto withFolders = project({}, {}, {"a", "b", "c", "d", "e"}).steps();
    EXPECT_TRUE(withFolders[0].done);
    EXPECT_EQ(withFolders[0].detail, QStringLiteral("a, b, c and 2 more"));
    EXPECT_FALSE(withFolders[0].prominent);
    EXPECT_TRUE(withFolders[1].prominent);  // sources and no connection: the next thing to do
    EXPECT_FALSE(withFolders[2].done);
}

TEST(WelcomePlan, KeyRowsShowOnlyWhatApplies) {
    // Reduces rows to their texts, so these comparisons cover which rows appear and in what order,
    // not their key column.
    const auto keys = [](const std::vector<KeyRow>& rows) {
        QStringList out;
        for (const KeyRow& r : rows) out << r.text;
        return out;
    };
    EXPECT_EQ(
        keys(project({}, {}, {}).dailyKeys()),
        (QStringList{"Search cards and actions", "New note", "Recent cards", "Every key (Help → Keyboard Shortcuts)"}));
    EXPECT_EQ(keys(project({"pg"}, {"shop"}, {"shop"}).dailyKeys()),
              (QStringList{"Search tables @, branches :, files /", "New SQL card", "New note",
                           "Changes: stage and commit", "Recent cards", "Every key (Help → Keyboard Shortcuts)"}));
    EXPECT_EQ(keys(project({}, {"shop"}, {"shop"}).nextKeys()),
              (QStringList{"Open Changes: stage and commit", "Switch a branch, Alt+Enter its diff", "Open a file",
                           "New note", "Every key (Help → Keyboard Shortcuts)"}));
    // Row 1 is the branch row in the list above. Its key is the search shortcut followed by the
    // ":" that narrows the search to branches.
    EXPECT_EQ(project({}, {"shop"}, {}).nextKeys()[1].key, QStringLiteral("Ctrl+K :"));
}

}  // namespace
}  // namespace tolvan::ui
