/*
 * Drives ComposeDBHint through both of its calls. A compose status is held in the shared test
 * areas, evaluate weighs it against a connection id and an API error, and the ComposeHintData it
 * returns is handed to press, which may send a composeAction through the fake client. A hint is a
 * snapshot, so the tests evaluate again after a change of state to see the new one. Queued work
 * runs when the harness is drained, which is why call counts are read after a drain.
 */
#include "TolvanUI/models/sidebar/ComposeDBHint.h"

#include <gtest/gtest.h>

#include "tests/TolvanUI/models/compose/ComposeTestAreas.h"

namespace tolvan::ui::testing {
namespace {

// The error code decides whether a hint is due: this one yields a strip, while syntax_error yields
// nothing for the very same status.
const APIError kComposeHintDown("db_unavailable", "The database did not answer.");

TEST(ComposeDBHint, OnlyAnUnreachableDatabaseGetsAHint) {
    ComposeTestAreas w;
    w.hold(composeTestStatus("web", {composeTestService("db", ComposeState::Exited, {composeTestPort(5432, 5432)})}));
    EXPECT_EQ(ComposeDBHint::evaluate(w.compose(), "pg", APIError("syntax_error", "near FROM")).shows,
              ComposeHintData::Shows::Nothing);
    EXPECT_EQ(ComposeDBHint::evaluate(w.compose(), "pg", kComposeHintDown).shows, ComposeHintData::Shows::Strip);
}

TEST(ComposeDBHint, TheStripNamesTheServiceAndOffersStartOrLogs) {
    // The exit code is optional and appears in parentheses when present: Exited with 1 reads
    // "exited (1)". Running and Unhealthy offer Logs, Exited and Paused offer Start.
    const struct Case {
        ComposeState state;
        std::optional<std::int64_t> exitCode;
        const char* sentence;
        ComposeHintData::Button button;
        const char* title;
        PaletteRole dot;
    } cases[] = {
        {ComposeState::Exited, 1, "This database is the compose service db: exited (1).",
         ComposeHintData::Button::Start, "Start db", PaletteRole::Red},
        {ComposeState::Running,
         {},
         "This database is the compose service db: running.",
         ComposeHintData::Button::Logs,
         "Logs",
         PaletteRole::Green},
        {ComposeState::Unhealthy,
         {},
         "This database is the compose service db: unhealthy.",
         ComposeHintData::Button::Logs,
         "Logs",
         PaletteRole::Red},
        {ComposeState::Paused,
         {},
         "This database is the compose service db: paused.",
         ComposeHintData::Button::Start,
         "Start db",
         PaletteRole::Amber},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sentence);
        ComposeTestAreas w;
        w.hold(
            composeTestStatus("web", {composeTestService("db", c.state, {composeTestPort(5432, 5432)}, c.exitCode)}));
        const ComposeHintData hint = ComposeDBHint::evaluate(w.compose(), "pg", kComposeHintDown);
        EXPECT_EQ(hint.sentence, QString::fromUtf8(c.sentence));
        EXPECT_EQ(hint.button, c.button);
        EXPECT_EQ(hint.buttonTitle, QString::fromUtf8(c.title));
        // Prominence follows the button: Start is prominent, Logs is not.
        EXPECT_EQ(hint.prominent, c.button == ComposeHintData::Button::Start);
        EXPECT_EQ(hint.dot.role, c.dot);
        EXPECT_TRUE(hint.buttonEnabled);
    }
}

TEST(ComposeDBHint, StartSendsOneActionAndTheStripWaitsForIt) {
    ComposeTestAreas w;
    w.hold(composeTestStatus("web", {composeTestService("db", ComposeState::Exited, {composeTestPort(5432, 5432)})}));
    // The reply is held back until release, so the busy state in between can be observed. This has
    // to be set up before the press that sends the call.
    w.h.client->deferNext("composeAction");
    w.h.client->answer(
        "composeAction",
        composeTestStatus("web", {composeTestService("db", ComposeState::Running, {composeTestPort(5432, 5432)})}));
    const ComposeHintData before = ComposeDBHint::evaluate(w.compose(), "pg", kComposeHintDown);
    ComposeDBHint::press(w.compose(), before);
    w.h.drain();
    const ComposeHintData busy = ComposeDBHint::evaluate(w.compose(), "pg", kComposeHintDown);
    EXPECT_TRUE(busy.busy);
    EXPECT_EQ(busy.button, ComposeHintData::Button::None);
    // The hint from before the first press still carries its Start button, so the refusal must
    // come from the running action and not from the hint passed in.
    ComposeDBHint::press(w.compose(), before);  // a second press while it runs
    w.h.client->release("composeAction");
    // Ten rounds of one millisecond each let the released reply, and whatever it queues or times
    // in turn, settle before the checks.
    for (int i = 0; i < 10; ++i) w.h.clock.advance(std::chrono::milliseconds(1)), w.h.drain();
    EXPECT_EQ(w.h.client->callCount("composeAction"), 1u);
    EXPECT_EQ(w.h.client->calls("composeAction")[0].args[0]["verb"], "start");
    EXPECT_EQ(ComposeDBHint::evaluate(w.compose(), "pg", kComposeHintDown).button, ComposeHintData::Button::Logs);
}

TEST(ComposeDBHint, WithoutAnyStatusTheHintAsksForTheProbeAndAfterwardsShowsNothing) {
    ComposeTestAreas w;
    EXPECT_EQ(ComposeDBHint::evaluate(w.compose(), "pg", kComposeHintDown).shows, ComposeHintData::Shows::Probe);
    // A running service that publishes 3306 does not match the pg connection, whereas the same
    // service on 5432 does. With a status present and no match, there is nothing left to probe
    // for.
    w.hold(composeTestStatus("web", {composeTestService("db", ComposeState::Running, {composeTestPort(3306, 3306)})}));
    EXPECT_EQ(ComposeDBHint::evaluate(w.compose(), "pg", kComposeHintDown).shows, ComposeHintData::Shows::Nothing);
}

TEST(ComposeDBHint, WithShellCommandsOffTheButtonIsOffAndPressingDoesNothing) {
    ComposeTestAreas w;
    w.hold(composeTestStatus("web", {composeTestService("db", ComposeState::Exited, {composeTestPort(5432, 5432)})}));
    w.projectList().setOwnBox(false);
    const ComposeHintData hint = ComposeDBHint::evaluate(w.compose(), "pg", kComposeHintDown);
    EXPECT_FALSE(hint.buttonEnabled);
    // The disabled hint is pressed directly, as a view that ignored buttonEnabled would do. Press
    // itself has to hold the action back.
    ComposeDBHint::press(w.compose(), hint);
    w.h.drain();
    EXPECT_EQ(w.h.client->callCount("composeAction"), 0u);
}

}  // namespace
}  // namespace tolvan::ui::testing
