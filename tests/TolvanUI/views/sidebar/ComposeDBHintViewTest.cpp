/*
 * Follows one failed database connection from the error, through the search for a matching compose
 * service, to the click that starts it, all against a scripted client.
 */
#include "TolvanUI/views/sidebar/ComposeDBHintView.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>

#include "TolvanUI/views/design/buttons/PartButton.h"
#include "tests/TolvanUI/models/compose/ComposeTestAreas.h"

namespace tolvan::ui::testing {
namespace {

TEST(ComposeDBHintView, WithoutAStatusItProbesOnceThenShowsTheMatchAndStartsIt) {
    ComposeTestAreas w;
    // Only api lists a service, so the probe has to pass over web's empty list before db on port
    // 5432 can match pg.
    w.h.client->respondAlways("composeStacks", [](const tolvan::testing::FakeCall& call) {
        const std::string root = call.args[0].get<std::string>();
        if (root != "api") return composeTestStatus(root, {}, false, {});
        return composeTestStatus(root,
                                 {composeTestService("db", ComposeState::Exited, {composeTestPort(5432, 5432)}, 1)});
    });
    ComposeDBHintView hint(w.compose(), w.areas.scope(), "pg",
                           APIError("db_unavailable", "The database did not answer."));
    hint.resize(400, 40);
    hint.show();
    // The 40 rounds move the clock 80 ms in all; draining after each step lets one reply set off
    // the next request.
    for (int i = 0; i < 40; ++i) {
        QApplication::processEvents();
        w.h.clock.advance(std::chrono::milliseconds(2));
        w.h.drain();
    }
    ASSERT_EQ(hint.hint().shows, ComposeHintData::Shows::Strip);
    // The probe asked web and api; the strip then asked its own root once more.
    std::vector<std::string> asked;
    for (const auto& call : w.h.client->calls("composeStacks")) asked.push_back(call.args[0].get<std::string>());
    EXPECT_EQ(asked, (std::vector<std::string>{"web", "api", "api"}));
    EXPECT_EQ(hint.sentence()->text(), QStringLiteral("This database is the compose service db: exited (1)."));
    ASSERT_TRUE(hint.button()->isVisible());
    EXPECT_EQ(hint.button()->text(), QStringLiteral("Start db"));
    EXPECT_FALSE(hint.grab().isNull());
    hint.button()->click();
    // The comma operator makes both calls the loop's body, so each round handles events first and
    // client work second.
    for (int i = 0; i < 10; ++i) QApplication::processEvents(), w.h.drain();
    ASSERT_EQ(w.h.client->callCount("composeAction"), 1u);
}

}  // namespace
}  // namespace tolvan::ui::testing
