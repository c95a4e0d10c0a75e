/*
 * Checks the sidebar section that turns held compose statuses into rows, menus and actions. Rows
 * are read afresh from the shared areas on each call: row 0 is the stack's header and the services
 * follow, unless a fold or a problem hides them. Folds live in the preferences as text. Menu
 * choices go through choose, which sends a composeAction, opens a shell card or, for Stop, records
 * a target that answerStop must confirm. Replies are deferred where a test needs to see the busy
 * row.
 */
#include "TolvanUI/models/sidebar/ComposeSection.h"

#include <gtest/gtest.h>

#include "TolvanUI/models/runtime/Prefs.h"
#include "tests/TolvanUI/models/compose/ComposeTestAreas.h"

namespace tolvan::ui::testing {
namespace {

// The section is built on the areas owned by w, so w must outlive it, and changes made through w
// afterwards show in later calls.
ComposeSection::Areas composeSectionAreas(ComposeTestAreas& w) { return {w.compose(), w.projectList(), *w.h.prefs}; }

std::vector<QString> composeSectionTitles(const std::vector<ComposeRowData>& rows) {
    std::vector<QString> titles;
    for (const auto& row : rows) titles.push_back(row.title);
    return titles;
}

// Flattens a menu to text so that one comparison covers order, separators and enabled state: a
// separator becomes "-", and a disabled Restart becomes "Restart (off)".
std::vector<QString> composeMenuTitles(const std::vector<MenuItemData>& items) {
    std::vector<QString> titles;
    for (const auto& item : items)
        titles.push_back(item.kind == MenuItemData::Kind::Separator ? QStringLiteral("-")
                                                                    : item.title + (item.enabled ? "" : " (off)"));
    return titles;
}

TEST(ComposeSection, StacksAreTitledByRootWhenTheProjectHasMoreThanOne) {
    ComposeTestAreas w;
    w.hold(composeTestStatus("web", {composeTestService("app", ComposeState::Running)}));
    ComposeSection section(composeSectionAreas(w));
    // One compose root, but two folder roots in the project: named.
    EXPECT_EQ(section.rows()[0].title, QStringLiteral("Compose \u00B7 Web"));
    // Replaces the roots with a single one while the section stays alive. The next rows() drops
    // the root's name from the title, so the title is not fixed at construction. The name shown
    // before was the root's "Web", not its id "web".
    w.projectList().setAllRoots({FileRoot{"web", "Web", "/work/web", false}});
    EXPECT_EQ(section.rows()[0].title, QStringLiteral("Compose"));
    EXPECT_EQ(section.rows()[0].help, QStringLiteral("compose.yaml in /work/web."));
}

TEST(ComposeSection, FoldingHidesTheServicesAndShowsTheUpSummary) {
    ComposeTestAreas w;
    auto status =
        composeTestStatus("web", {composeTestService("app", ComposeState::Running, {composeTestPort(8080, 80)}),
                                  composeTestService("db", ComposeState::Unhealthy),
                                  composeTestService("job", ComposeState::Exited, {}, 137)});
    // Two files are joined with " + " in the header's help, in the order given here.
    status.files = {"compose.yaml", "compose.override.yaml"};
    w.hold(status);
    ComposeSection section(composeSectionAreas(w));
    auto rows = section.rows();
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0].help, QStringLiteral("compose.yaml + compose.override.yaml in /work/web."));
    // The published port comes first and the container's port second, matching
    // composeTestPort(8080, 80).
    EXPECT_EQ(rows[1].detail, QStringLiteral("8080\u219280"));
    EXPECT_TRUE(rows[1].detailFixed);
    EXPECT_EQ(rows[2].detail, QStringLiteral("unhealthy"));
    EXPECT_EQ(rows[2].detailRole, PaletteRole::Red);
    EXPECT_EQ(rows[3].detail, QStringLiteral("exited (137)"));
    EXPECT_EQ(rows[3].accessibleName, QStringLiteral("job, exited (137)"));
    section.toggleFold("web");
    rows = section.rows();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_TRUE(rows[0].folded);
    // Unhealthy still counts as up: app and db make two, and the exited job is the third that does
    // not count.
    EXPECT_EQ(rows[0].summary, QStringLiteral("2 of 3 up"));
    // While folded, the header's accessible name states what a click will do, followed by the full
    // title.
    EXPECT_EQ(rows[0].accessibleName, QStringLiteral("Unfold Compose \u00B7 Web"));
}

TEST(ComposeSection, AProblemShowsAndHidesTheServicesUnlessDockerAnswered) {
    // Both cases carry the same problem text and the same service, and differ in live alone.
    // Without a live answer the service row is dropped and the folded summary repeats the problem.
    // With one, the problem row stands above the service and the summary counts services, here "1
    // of 1 up".
    const struct Case {
        const char* name;
        bool live;
        std::vector<QString> titles;
        QString summary;
    } cases[] = {
        {"not live",
         false,
         {QStringLiteral("Compose \u00B7 Web"), QStringLiteral("Docker is not running.")},
         QStringLiteral("Docker is not running.")},
        {"live",
         true,
         {QStringLiteral("Compose \u00B7 Web"), QStringLiteral("Docker is not running."), QStringLiteral("app")},
         QStringLiteral("1 of 1 up")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ComposeTestAreas w;
        auto status = composeTestStatus("web", {composeTestService("app", ComposeState::Running)}, c.live);
        status.problem = "Docker is not running.";
        w.hold(status);
        ComposeSection section(composeSectionAreas(w));
        EXPECT_EQ(composeSectionTitles(section.rows()), c.titles);
        section.toggleFold("web");
        EXPECT_EQ(section.rows()[0].summary, c.summary);
    }
}

TEST(ComposeSection, TheStoredFoldTextIsSortedLinesAndEmptyLinesFoldNothing) {
    ComposeTestAreas w;
    const QString key = QString::fromLatin1(ComposeSection::kFoldKey);
    ComposeSection section(composeSectionAreas(w));
    EXPECT_TRUE(section.folded().empty());
    // Written straight to the preferences, behind the section's back: folded() must parse the
    // stored text at the time of the call. The blank line between a and b must not become an empty
    // id.
    w.h.prefs->setString(key, QStringLiteral("a\n\nb"));
    EXPECT_EQ(section.folded(), (std::set<std::string>{"a", "b"}));
    // Toggling a folded id removes it and rewrites the whole text, which also drops the blank
    // line.
    section.toggleFold("b");
    EXPECT_EQ(w.h.prefs->stringValue(key), QStringLiteral("a"));
    // The id added last is stored first, because "0" sorts before "a". A sorted text does not
    // depend on the order of clicks.
    section.toggleFold("0");
    EXPECT_EQ(w.h.prefs->stringValue(key), QStringLiteral("0\na"));
}

TEST(ComposeSection, EachStateOffersItsActions) {
    // Start is missing for Running and Unhealthy, and Stop is missing for Exited, Dead and
    // NotCreated. Restart is listed for every state, but is off for NotCreated, which has no
    // container to restart. Restarting and Paused get all three.
    const struct Case {
        ComposeState state;
        std::vector<QString> menu;
    } cases[] = {
        {ComposeState::Running, {"Logs", "New Shell Command in db", "-", "Restart", "Stop\u2026"}},
        {ComposeState::Unhealthy, {"Logs", "New Shell Command in db", "-", "Restart", "Stop\u2026"}},
        {ComposeState::Restarting, {"Logs", "New Shell Command in db", "-", "Start", "Restart", "Stop\u2026"}},
        {ComposeState::Paused, {"Logs", "New Shell Command in db", "-", "Start", "Restart", "Stop\u2026"}},
        {ComposeState::Exited, {"Logs", "New Shell Command in db", "-", "Start", "Restart"}},
        {ComposeState::Dead, {"Logs", "New Shell Command in db", "-", "Start", "Restart"}},
        {ComposeState::NotCreated, {"Logs", "New Shell Command in db", "-", "Start", "Restart (off)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(composeStateWord(c.state)));
        ComposeTestAreas w;
        w.hold(composeTestStatus("web", {composeTestService("db", c.state)}));
        ComposeSection section(composeSectionAreas(w));
        EXPECT_EQ(composeMenuTitles(section.menu("web", "db")), c.menu);
    }
}

TEST(ComposeSection, WithShellCommandsOffEveryActionIsOffAndTheMenuSaysWhy) {
    ComposeTestAreas w;
    w.hold(composeTestStatus("web", {composeTestService("db", ComposeState::Running)}));
    w.projectList().setOwnBox(false);
    ComposeSection section(composeSectionAreas(w));
    EXPECT_EQ(
        composeMenuTitles(section.menu("web", "db")),
        (std::vector<QString>{"Logs (off)", "New Shell Command in db (off)", "-", "Restart (off)", "Stop\u2026 (off)",
                              "-", "Shell commands from this device are off for this project. (off)"}));
    // Chooses Restart although its menu item is off. The section has to check permission itself
    // and not rely on the menu, so no action may reach the client.
    section.choose(QString::fromLatin1(ComposeSection::kRestart), "web", "db");
    w.h.drain();
    EXPECT_EQ(w.h.client->callCount("composeAction"), 0u);
}

TEST(ComposeSection, StopAsksFirstAndOnlyStopSendsTheAction) {
    ComposeTestAreas w;
    w.hold(composeTestStatus("web", {composeTestService("db", ComposeState::Running)}));
    ComposeSection section(composeSectionAreas(w));
    // Choosing Stop records the service to ask about and sends nothing yet. The title and message
    // of the question are derived from that target.
    section.choose(QString::fromLatin1(ComposeSection::kStop), "web", "db");
    ASSERT_EQ(section.stopping(), (StopTarget{"web", "db"}));
    EXPECT_EQ(section.stopTitle(), QStringLiteral("Stop db?"));
    EXPECT_TRUE(
        section.stopMessage().startsWith(QStringLiteral("This runs docker compose stop db. Its container stops")));
    // Declining clears the target, after which the title falls back to wording without a service
    // name. The drain below gives a wrongly queued action the chance to show up in the count.
    section.answerStop({"web", "db"}, false);
    EXPECT_FALSE(section.stopping().has_value());
    EXPECT_EQ(section.stopTitle(), QStringLiteral("Stop the service?"));
    w.h.drain();
    EXPECT_EQ(w.h.client->callCount("composeAction"), 0u);

    w.h.client->deferNext("composeAction");
    w.h.client->answer("composeAction", composeTestStatus("web", {composeTestService("db", ComposeState::Exited)}));
    // The first answer cleared the target, so Stop is chosen again before it is confirmed. The
    // deferred reply was arranged beforehand, because the confirmation sends the call.
    section.choose(QString::fromLatin1(ComposeSection::kStop), "web", "db");
    section.answerStop({"web", "db"}, true);
    w.h.drain();
    ASSERT_EQ(w.h.client->callCount("composeAction"), 1u);
    EXPECT_EQ(w.h.client->calls("composeAction")[0].args[0]["verb"], "stop");
    // Row 1 is the service under the header. It stays busy as long as the reply is held back.
    EXPECT_TRUE(section.rows()[1].busy);
    w.h.client->release("composeAction");
    for (int i = 0; i < 10; ++i) w.h.clock.advance(std::chrono::milliseconds(1)), w.h.drain();
    EXPECT_FALSE(section.rows()[1].busy);
    // The detail now comes from the status in the reply. It has no exit code, so the word stands
    // without parentheses, unlike "exited (137)" above.
    EXPECT_EQ(section.rows()[1].detail, QStringLiteral("exited"));
}

TEST(ComposeSection, LogsAndShellGoToShellCards) {
    ComposeTestAreas w;
    w.hold(composeTestStatus("web", {composeTestService("db", ComposeState::Running)}));
    ComposeSection section(composeSectionAreas(w));
    section.choose(QString::fromLatin1(ComposeSection::kLogs), "web", "db");
    section.choose(QString::fromLatin1(ComposeSection::kShell), "web", "db");
    // Both choices write to one log, so this also checks their order. Logs opens a card with a
    // command and runs it. The shell choice opens one with an empty command, has no run entry, and
    // names the service it is for.
    EXPECT_EQ(w.shells.log, (std::vector<std::string>{"open web [docker compose logs --no-color --tail 200 db]",
                                                      "quiet", "run", "open web []", "in db"}));
}

}  // namespace
}  // namespace tolvan::ui::testing
