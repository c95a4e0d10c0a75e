/*
 * Checks what a compose service shows for its state: dot, word, offered actions, port summary and
 * help text. The state and an optional exit code together decide the look, while ports and help
 * are read from a whole service built by the test helpers. The last test covers the titles of
 * script groups, looked up by tooling id.
 */
#include "TolvanUI/models/theme/ComposeLook.h"

#include <gtest/gtest.h>

#include "TolvanUI/models/compose/ScriptGroupTitle.h"
#include "tests/TolvanUI/models/compose/ComposeTestAreas.h"

namespace tolvan::ui::testing {
namespace {

// The exit code matters for an exited service: none gives plain "exited", 0 adds the code but
// stays neutral, and 137 turns both dot and word red. Amber states keep a neutral word. Restarting
// and paused services offer start and stop together, and restart is disabled just for one that was
// never created.
TEST(ComposeLook, EachStateHasItsToneWordAndActions) {
    const struct Case {
        ComposeState state;
        std::optional<std::int64_t> exitCode;
        ComposeTone dot;
        bool ring;
        const char* word;
        PaletteRole wordRole;
        bool start, stop, restart;
    } cases[] = {
        {ComposeState::Running,
         {},
         {PaletteRole::Green, 1},
         false,
         "running",
         PaletteRole::Secondary,
         false,
         true,
         true},
        {ComposeState::Starting,
         {},
         {PaletteRole::Amber, 1},
         false,
         "starting",
         PaletteRole::Secondary,
         false,
         true,
         true},
        {ComposeState::Unhealthy, {}, {PaletteRole::Red, 1}, false, "unhealthy", PaletteRole::Red, false, true, true},
        {ComposeState::Restarting,
         {},
         {PaletteRole::Amber, 1},
         false,
         "restarting",
         PaletteRole::Secondary,
         true,
         true,
         true},
        {ComposeState::Paused, {}, {PaletteRole::Amber, 1}, false, "paused", PaletteRole::Secondary, true, true, true},
        {ComposeState::Exited,
         {},
         {PaletteRole::Secondary, 1},
         false,
         "exited",
         PaletteRole::Secondary,
         true,
         false,
         true},
        {ComposeState::Exited,
         0,
         {PaletteRole::Secondary, 1},
         false,
         "exited (0)",
         PaletteRole::Secondary,
         true,
         false,
         true},
        {ComposeState::Exited, 137, {PaletteRole::Red, 1}, false, "exited (137)", PaletteRole::Red, true, false, true},
        {ComposeState::Created,
         {},
         {PaletteRole::Secondary, 0.45},
         true,
         "created",
         PaletteRole::Secondary,
         true,
         false,
         true},
        {ComposeState::NotCreated,
         {},
         {PaletteRole::Secondary, 0.45},
         true,
         "not created",
         PaletteRole::Secondary,
         true,
         false,
         false},
        {ComposeState::Dead, {}, {PaletteRole::Red, 1}, false, "dead", PaletteRole::Red, true, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.word);
        const ComposeLook look = ComposeLook::of(c.state, c.exitCode);
        EXPECT_EQ(look.dot, c.dot);
        // The tone can also be asked for on its own, and must agree with the full look for the
        // same state and code.
        EXPECT_EQ(composeStateTone(c.state, c.exitCode), c.dot);
        EXPECT_EQ(look.ring, c.ring);
        EXPECT_EQ(look.word, QString::fromUtf8(c.word));
        EXPECT_EQ(look.wordRole, c.wordRole);
        EXPECT_EQ(look.offersStart, c.start);
        EXPECT_EQ(look.offersStop, c.stop);
        EXPECT_EQ(look.restartEnabled, c.restart);
    }
}

TEST(ComposeLook, PortsShowTwoShortOnesAndTheHelpEveryLongOne) {
    // Three ports are one more than the detail shows, so the udp port is replaced by an ellipsis.
    auto web = composeTestService(
        "web", ComposeState::Running,
        {composeTestPort(8080, 80), composeTestPort(8443, 443), composeTestPort(5353, 53, std::nullopt, "udp")});
    EXPECT_EQ(ComposeLook::portsDetail(web), QStringLiteral("8080\u219280 8443\u2192443 \u2026"));
    // With exactly two ports left nothing is hidden, so the ellipsis has to go.
    web.ports.pop_back();
    EXPECT_EQ(ComposeLook::portsDetail(web), QStringLiteral("8080\u219280 8443\u2192443"));
    // The short form names the protocol for udp but leaves it out for the web ports above; the
    // help below spells out tcp as well.
    EXPECT_EQ(ComposeLook::shortPort(composeTestPort(5353, 53, std::nullopt, "udp")),
              QStringLiteral("5353\u219253/udp"));

    auto db = composeTestService("db", ComposeState::Running, {composeTestPort(5432, 5432, "0.0.0.0")});
    db.status = "Up 2 hours";
    // The status comes first, then a line for the port with its host address.
    EXPECT_EQ(ComposeLook::help(db), QStringLiteral("Up 2 hours\n0.0.0.0:5432 \u2192 5432/tcp"));
    // No status is set here, so the help falls back to the state word with its exit code.
    EXPECT_EQ(ComposeLook::help(composeTestService("job", ComposeState::Exited, {}, 1)), QStringLiteral("exited (1)"));
    EXPECT_EQ(ComposeLook::portsDetail(composeTestService("job", ComposeState::Running)), QString());
}

TEST(ScriptGroupTitle, EachToolingHasItsTitle) {
    const std::pair<const char*, const char*> cases[] = {
        // clang-format off
        {"laravel", "Artisan"},       {"npm", "npm Scripts"},       {"composer", "Composer Scripts"},
        {"deno", "Deno Scripts"},     {"python", "Python Scripts"}, {"make", "Make Targets"},
        {"just", "Just Recipes"},     {"task", "Task Tasks"},       {"cargo", "cargo"},
        {"gradle", "gradle"},         {"", ""},
        // clang-format on
    };
    // An id without a title of its own, such as "cargo", comes back unchanged, and an empty id
    // stays empty.
    for (const auto& [id, title] : cases) {
        SCOPED_TRACE(id);
        EXPECT_EQ(scriptGroupTitle(id), QString::fromUtf8(title));
    }
}

}  // namespace
}  // namespace tolvan::ui::testing
