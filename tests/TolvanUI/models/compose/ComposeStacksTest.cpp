/*
 * Drives ComposeStacks against a scripted box and checks what it holds, what it sends and what it
 * asks of shell cards. Each test builds its own ComposeTestAreas, whose project lists the roots
 * web and api in that order. Statuses get in through hold, which queues an answer and runs load to
 * its end. Answers and failures have to be scripted before the call that uses them, and deferNext
 * with release keeps a call open so the state in between can be seen. Results are read from the
 * held statuses, the client's recorded calls, the banners and the shell cards' log.
 */
#include "TolvanUI/models/compose/ComposeStacks.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

#include "TolvanUI/models/banners/Banners.h"
#include "tests/TolvanUI/models/compose/ComposeTestAreas.h"

namespace tolvan::ui::testing {
namespace {

using tolvan::testing::FakeFailure;

// Gives the roots in the order they were asked for, since the last clearCalls. Every hold asks
// too, so a test that holds a status first has to clear the calls before it counts.
std::vector<std::string> composeStacksAsked(const tolvan::testing::FakeScript& client) {
    std::vector<std::string> roots;
    for (const auto& call : client.calls("composeStacks")) roots.push_back(call.args[0].get<std::string>());
    return roots;
}

// The statuses arrive as api, web, other, so the expected web before api can come only from the
// project's folder order.
TEST(ComposeStacks, OnlyRootsWithAComposeFileAreStacksInTheProjectsOrder) {
    ComposeTestAreas w;
    w.hold(composeTestStatus("api", {composeTestService("db", ComposeState::Exited)}, false));
    w.hold(composeTestStatus("web", {}, false, {}));                                       // no compose file here
    w.hold(composeTestStatus("other", {composeTestService("x", ComposeState::Running)}));  // not the project's
    // ASSERT, because the next lines index the list and would read past its end if it were empty.
    ASSERT_EQ(w.compose().stacks().size(), 1u);
    EXPECT_EQ(w.compose().stacks()[0].root, "api");
    EXPECT_EQ(w.compose().stacks()[0].name, "API");
    // Only a live status with compose files counts; "other" is live but held too.
    EXPECT_TRUE(w.compose().hasLive());
    // The new status replaces the one without files, so web now joins the list, ahead of api.
    w.hold(composeTestStatus("web", {composeTestService("app", ComposeState::Running)}));
    const auto stacks = w.compose().stacks();
    ASSERT_EQ(stacks.size(), 2u);
    EXPECT_EQ(stacks[0].root, "web");
    EXPECT_EQ(stacks[1].root, "api");
}

TEST(ComposeStacks, AnEqualAnswerNotifiesNobodyAndAFailedLoadDropsTheStack) {
    ComposeTestAreas w;
    const ComposeStatus status = composeTestStatus("web", {composeTestService("app", ComposeState::Running)});
    w.hold(status);
    // Made after the first hold, so that change isn't counted and the equal answer has to leave
    // the count at 0.
    QSignalSpy changed(&w.compose(), &ComposeStacks::statusesChanged);
    w.hold(status);
    EXPECT_EQ(changed.count(), 0);
    w.h.client->fail("composeStacks", FakeFailure::Transport);
    w.h.run(w.compose().load("web"));
    EXPECT_EQ(changed.count(), 1);
    // A root without a held status gives a null pointer, so status may be dereferenced only where
    // one is known to be held.
    EXPECT_EQ(w.compose().status("web"), nullptr);
    EXPECT_FALSE(w.areas.banners().errorBanner().has_value());  // loads fail silently
}

TEST(ComposeStacks, WhereShellCommandsAreOffTheStatusGoesWithoutAskingTheBox) {
    ComposeTestAreas w;
    w.hold(composeTestStatus("web", {composeTestService("app", ComposeState::Running)}));
    // The seeded project has no remote shell switched on, so leaving the own box is enough to turn
    // commands off for web.
    w.projectList().setOwnBox(false);
    EXPECT_FALSE(w.compose().shellAllowed("web"));
    w.h.client->clearCalls();
    w.h.run(w.compose().load("web"));
    EXPECT_EQ(w.h.client->callCount("composeStacks"), 0u);
    // The held status is dropped although nothing was asked. Otherwise the last status from before
    // the change would stay on show.
    EXPECT_EQ(w.compose().status("web"), nullptr);
}

TEST(ComposeStacks, ShellCommandsFollowTheProjectSwitchOnAnotherBox) {
    const struct Case {
        const char* name;
        bool ownBox;
        bool shellOn;
        const char* id;
        bool allowed;
    } cases[] = {
        {"the own box always", true, false, "elsewhere", true},
        {"switch off", false, false, "web", false},
        {"switch on, a root of the project", false, true, "web", true},
        {"switch on, a worktree of a root of the project", false, true, "web--feature", true},
        {"switch on, a root of no project", false, true, "nowhere", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ComposeTestAreas w;
        w.projectList().setOwnBox(c.ownBox);
        if (c.shellOn) {
            w.h.box->projects[0].remoteShell = true;
            // The switch is set on the box's record, and the project list sees it only after
            // loading again.
            w.h.run(w.projectList().loadProjects());
        }
        EXPECT_EQ(w.compose().shellAllowed(c.id), c.allowed);
    }
}

TEST(ComposeStacks, OneActionPerServiceAtATimeWhateverTheVerb) {
    ComposeTestAreas w;
    w.hold(composeTestStatus("web", {composeTestService("app", ComposeState::Running)}));
    // Differs from the held status in the service's state, so finding it at the end proves that
    // the action's answer was stored.
    const ComposeStatus after = composeTestStatus("web", {composeTestService("app", ComposeState::Restarting)});
    w.h.client->answerAlways("composeAction", after);
    // Holds back the reply to the first action alone; the worker's action further down is answered
    // at once.
    w.h.client->deferNext("composeAction");
    QSignalSpy busy(&w.compose(), &ComposeStacks::busyChanged);
    auto first = w.compose().runAction("web", "app", ComposeVerb::Restart);
    // Lets the first action go as far as it can without its reply, so the busy key is seen while
    // the action is under way.
    w.h.drain();
    EXPECT_TRUE(w.compose().isBusy("web", "app"));
    // The same service again, any verb: nothing sent. Another service runs beside it.
    w.h.run(w.compose().runAction("web", "app", ComposeVerb::Restart));
    // Restart and Stop are both dropped while app is busy: the key is the root and service,
    // without the verb.
    w.h.run(w.compose().runAction("web", "app", ComposeVerb::Stop));
    EXPECT_EQ(w.h.client->callCount("composeAction"), 1u);
    // The held status has no worker service, yet the action is sent, so the service isn't looked
    // up in the status first.
    w.h.run(w.compose().runAction("web", "worker", ComposeVerb::Start));
    EXPECT_EQ(w.h.client->callCount("composeAction"), 2u);

    ASSERT_TRUE(w.h.client->release("composeAction"));
    w.h.run(std::move(first));
    EXPECT_TRUE(w.compose().busy().empty());
    EXPECT_EQ(*w.compose().status("web"), after);
    // The first recorded call is the held restart, as calls are recorded when sent and not when
    // answered.
    const auto sent = w.h.client->calls("composeAction")[0].args[0];
    EXPECT_EQ(sent["root"], "web");
    EXPECT_EQ(sent["service"], "app");
    EXPECT_EQ(sent["verb"], "restart");
    // At least one signal for the key being added and one for its removal. The exact number is
    // left open because the worker's action changes the busy set as well.
    EXPECT_GE(busy.count(), 2);
}

TEST(ComposeStacks, AFailedActionShowsTheBoxsMessageClearsItsKeyAndAsksForTheStatus) {
    ComposeTestAreas w;
    w.hold(composeTestStatus("web", {composeTestService("app", ComposeState::Exited)}));
    w.h.client->clearCalls();
    w.h.client->fail("composeAction", APIError("docker_failed", "The container could not start."));
    const ComposeStatus fresh = composeTestStatus("web", {composeTestService("app", ComposeState::Dead)});
    // Answers the status request that the failed action sets off. The state moves from Exited to
    // Dead, so the old status can't pass for the new one.
    w.h.client->answer("composeStacks", fresh);
    w.h.run(w.compose().runAction("web", "app", ComposeVerb::Start));
    ASSERT_TRUE(w.areas.banners().errorBanner().has_value());
    // Looks for a part of the box's message, so the words around it in the banner may change
    // freely.
    EXPECT_NE(w.areas.banners().errorBanner()->sentence.find("could not start"), std::string::npos);
    EXPECT_FALSE(w.compose().isBusy("web", "app"));
    EXPECT_EQ(composeStacksAsked(*w.h.client), (std::vector<std::string>{"web"}));
    EXPECT_EQ(*w.compose().status("web"), fresh);
}

// Names of plain characters stay bare, while a space brings single quotes. A quote inside the name
// closes the quoting, adds an escaped quote and opens it again: it's becomes 'it'\''s' once the
// C++ escapes are taken away.
TEST(ComposeStacks, LogsOpenAFocusedShellCardRunningTheQuotedCommand) {
    const struct Case {
        const char* service;
        const char* command;
    } cases[] = {
        {"db-1", "docker compose logs --no-color --tail 200 db-1"},
        {"my db", "docker compose logs --no-color --tail 200 'my db'"},
        {"it's", "docker compose logs --no-color --tail 200 'it'\\''s'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.service);
        ComposeTestAreas w;
        const auto card = w.compose().openLogs("web", c.service);
        ASSERT_NE(card, nullptr);
        // The command field lets go of the keyboard before the card is focused.
        EXPECT_EQ(w.shells.log,
                  (std::vector<std::string>{"open web [" + std::string(c.command) + "]", "quiet", "run"}));
        // The focus must come from openLogs, since the recording cards put the earlier focus back
        // after inserting. Had it come before the keyboard was released, the log would read
        // "quiet, already focused".
        EXPECT_EQ(w.workspace.focusedId(), card->id());
    }
    ComposeTestAreas w;
    // Makes leaveKeyboard answer false, as for a card that is no shell card. openLogs then gives
    // null and never reaches run.
    w.shells.shellCard = false;
    EXPECT_EQ(w.compose().openLogs("web", "db"), nullptr);
    EXPECT_EQ(w.shells.log,
              (std::vector<std::string>{"open web [docker compose logs --no-color --tail 200 db]", "quiet"}));
}

TEST(ComposeStacks, WithShellCommandsOffLogsOpenNothingAndTheBannerSaysWhy) {
    ComposeTestAreas w;
    w.projectList().setOwnBox(false);
    EXPECT_EQ(w.compose().openLogs("web", "db"), nullptr);
    EXPECT_EQ(w.compose().openShellIn("web", "db"), nullptr);
    // An empty log shows that both calls were refused before any card was asked for.
    EXPECT_TRUE(w.shells.log.empty());
    ASSERT_TRUE(w.areas.banners().banner().has_value());
    EXPECT_TRUE(w.areas.banners().banner()->startsWith(QStringLiteral("Shell commands from this device are off")));
    EXPECT_TRUE(w.areas.banners().banner()->endsWith(QStringLiteral("on the computer.")));
}

// The card gets an empty command and is told its service, but nothing is run. No status is held
// for api, so the service name is taken as given.
TEST(ComposeStacks, AShellInAServiceOpensEmptyAndPointsAtTheService) {
    ComposeTestAreas w;
    ASSERT_NE(w.compose().openShellIn("api", "php"), nullptr);
    EXPECT_EQ(w.shells.log, (std::vector<std::string>{"open api []", "in php"}));
    w.shells.log.clear();
    // With no card made there is nothing to point at a service, so the log stops after the open.
    w.shells.opens = false;
    EXPECT_EQ(w.compose().openShellIn("api", "php"), nullptr);
    EXPECT_EQ(w.shells.log, (std::vector<std::string>{"open api []"}));
}

TEST(ComposeStacks, ADefaultServiceCountsOnlyWhileTheStackHasIt) {
    ComposeTestAreas w;
    // Maps an ecosystem to a service name. The empty name under composer counts as no default.
    w.h.box->projects[0].composeDefaults = std::map<std::string, std::string>{{"npm", "node"}, {"composer", ""}};
    w.h.run(w.projectList().loadProjects());
    w.hold(composeTestStatus("web", {composeTestService("node", ComposeState::Running)}));
    EXPECT_EQ(w.compose().defaultService("npm", "web"), std::optional<std::string>("node"));
    EXPECT_EQ(w.compose().defaultService("npm", "api"), std::nullopt);  // no status for api
    EXPECT_EQ(w.compose().defaultService("composer", "web"), std::nullopt);
    EXPECT_EQ(w.compose().defaultService("", "web"), std::nullopt);
    // The project still stores node for npm, but web's status now lists only php, so the default
    // no longer applies.
    w.hold(composeTestStatus("web", {composeTestService("php", ComposeState::Running)}));
    EXPECT_EQ(w.compose().defaultService("npm", "web"), std::nullopt);
}

TEST(ComposeStacks, SettingADefaultSavesTheProjectOnlyWhenItChanges) {
    const struct Case {
        const char* name;
        const char* ecosystem;
        std::optional<std::string> service;
        bool saves;
        // Removing the last entry leaves no map at all, not an empty one. For the rows that don't
        // save, this field is unused.
        std::optional<std::map<std::string, std::string>> stored;
    } cases[] = {
        {"the same service again", "npm", "node", false, {}},
        {"this machine where none was set", "make", std::nullopt, false, {}},
        {"an empty name where none was set", "make", "", false, {}},
        {"a new service", "npm", "web", true, std::map<std::string, std::string>{{"npm", "web"}}},
        {"this machine again", "npm", std::nullopt, true, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ComposeTestAreas w;
        w.h.box->projects[0].composeDefaults = std::map<std::string, std::string>{{"npm", "node"}};
        w.h.run(w.projectList().loadProjects());
        w.h.client->clearCalls();
        w.h.run(w.compose().setDefault(c.ecosystem, c.service));
        // The same value again must cost no request: npm already has node, and make has nothing
        // that could be cleared.
        ASSERT_EQ(w.h.client->callCount("saveProject"), c.saves ? 1u : 0u);
        if (c.saves) {
            EXPECT_EQ(w.h.box->projects[0].composeDefaults, c.stored);
        }
    }
}

TEST(ComposeStacks, AConnectionIsServedByTheFirstServicePublishingItsHostAndPort) {
    const struct Case {
        const char* name;
        const char* connection;
        std::vector<ComposePort> webPorts;
        std::vector<ComposePort> apiPorts;
        std::optional<std::string> root;
    } cases[] = {
        {"localhost to a port on every address", "pg", {composeTestPort(5432, 5432)}, {}, "web"},
        {"localhost to 0.0.0.0", "pg", {composeTestPort(5432, 5432, "0.0.0.0")}, {}, "web"},
        {"localhost to ::", "pg", {composeTestPort(5432, 5432, "::")}, {}, "web"},
        {"localhost to 127.0.0.1", "pg", {composeTestPort(5432, 5432, "127.0.0.1")}, {}, "web"},
        {"localhost to another address", "pg", {composeTestPort(5432, 5432, "10.0.0.2")}, {}, std::nullopt},
        {"only the target matches", "pg", {composeTestPort(15432, 5432)}, {}, std::nullopt},
        {"a named host to a port on every address", "remote", {composeTestPort(5432, 5432)}, {}, std::nullopt},
        {"a named host to exactly that host", "remote", {composeTestPort(5432, 5432, "db.example.com")}, {}, "web"},
        {"two roots publish it: the project's first wins",
         "pg",
         {composeTestPort(5432, 5432)},
         {composeTestPort(5432, 5432)},
         "web"},
        {"only the second root publishes it", "pg", {}, {composeTestPort(5432, 5432)}, "api"},
        {"an unknown connection", "nope", {composeTestPort(5432, 5432)}, {}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ComposeTestAreas w;
        // api is held before web, so web winning when both publish the port shows that the
        // project's order decides, not the order of arrival.
        w.hold(composeTestStatus("api", {composeTestService("db", ComposeState::Running, c.apiPorts)}));
        w.hold(composeTestStatus("web", {composeTestService("db", ComposeState::Running, c.webPorts)}));
        const auto match = w.compose().serviceFor(c.connection);
        // Turned into an optional root, so that a missing match compares equal to a case without
        // one.
        EXPECT_EQ(match ? std::optional(match->root) : std::nullopt, c.root);
    }
}

TEST(ComposeStacks, ACapitalLocalhostCountsAsLocal) {
    ComposeTestAreas w;
    // Replaces both seeded connections. "LocalHost" isn't the text "::", so the match can come
    // only from the rule for local hosts, which has to ignore case.
    w.projectList().setAllConnections({composeTestConnection("pg", "LocalHost")});
    w.hold(composeTestStatus("web",
                             {composeTestService("db", ComposeState::Running, {composeTestPort(5432, 5432, "::")})}));
    ASSERT_TRUE(w.compose().serviceFor("pg").has_value());
    EXPECT_EQ(w.compose().serviceFor("pg")->service.name, "db");
}

TEST(ComposeStacks, AProbeThatGotNoStatusRestsForThirtySeconds) {
    ComposeTestAreas w;
    // Every request fails until the test ends, so neither root gets a status and both have to
    // rest.
    w.h.client->failAlways("composeStacks", FakeFailure::Transport);
    w.h.run(w.compose().probe());
    EXPECT_EQ(composeStacksAsked(*w.h.client), (std::vector<std::string>{"web", "api"}));
    w.h.client->clearCalls();
    // The harness clock moves only when told to. At 29 seconds nothing is sent; one more makes
    // exactly 30, which already ends the rest.
    w.h.clock.advance(std::chrono::seconds(29));
    w.h.run(w.compose().probe());
    EXPECT_EQ(w.h.client->callCount("composeStacks"), 0u);
    w.h.clock.advance(std::chrono::seconds(1));
    w.h.run(w.compose().probe());
    EXPECT_EQ(composeStacksAsked(*w.h.client), (std::vector<std::string>{"web", "api"}));
}

TEST(ComposeStacks, AProbeThatGotAStatusDoesNotRestAndProbesDoNotOverlap) {
    ComposeTestAreas w;
    // No compose files and not live, but still an answer. It is the missing status that makes a
    // root rest, not the missing stack.
    w.h.client->answerAlways("composeStacks", composeTestStatus("web", {}, false, {}));
    w.h.client->deferNext("composeStacks");
    auto first = w.compose().probe();
    auto second = w.compose().probe();  // waits for the first
    w.h.drain();
    // One call in all: the second probe has sent nothing, and the first asks for api only after
    // web has been answered.
    EXPECT_EQ(w.h.client->callCount("composeStacks"), 1u);
    ASSERT_TRUE(w.h.client->release("composeStacks"));
    w.h.run(std::move(first));
    w.h.run(std::move(second));
    // Still one request per root after both probes have finished, so the second added none of its
    // own.
    EXPECT_EQ(composeStacksAsked(*w.h.client), (std::vector<std::string>{"web", "api"}));
    w.h.run(w.compose().probe());
    // The clock hasn't moved, yet two more requests bring the total to 4, so neither root was
    // resting.
    EXPECT_EQ(w.h.client->callCount("composeStacks"), 4u);
}

}  // namespace
}  // namespace tolvan::ui::testing
