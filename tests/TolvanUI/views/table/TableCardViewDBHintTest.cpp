#include "TolvanUI/views/table/TableCardView.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>

#include "TolvanCore/db/DBTable.h"
#include "TolvanUI/models/cards/WorkspaceCard.h"
#include "TolvanUI/models/scope/CardContext.h"
#include "TolvanUI/models/scope/CardOpeners.h"
#include "TolvanUI/models/table/TableCardModel.h"
#include "TolvanUI/models/workspace/Workspace.h"
#include "TolvanUI/views/design/PartButton.h"
#include "TolvanUI/views/sidebar/ComposeDBHintView.h"
#include "tests/TolvanUI/models/compose/ComposeTestWindow.h"
#include "tests/TolvanUI/support/RecordingSystemActions.h"

namespace tolvan::ui::testing {
namespace {

// A table that cannot be read because its database is away names the
// compose service that publishes the connection's port under the error.
TEST(TableCardView, AnUnreachableDatabaseNamesItsComposeServiceUnderTheError) {
    ComposeTestWindow w;
    w.h.client->respondAlways("composeStacks", [](const tolvan::testing::FakeCall& call) {
        const std::string root = call.args[0].get<std::string>();
        return composeTestStatus(
            root, root == "api" ? std::vector{composeTestService("db", ComposeState::Exited,
                                                                 {composeTestPort(5432, 5432, "0.0.0.0")}, 1)}
                                : std::vector<ComposeServiceStatus>{});
    });
    w.h.client->fail("browse", APIError("db_unavailable", "The database did not answer."));
    DBTable orders;
    orders.schema = "public";
    orders.name = "orders";
    orders.columns = {{"id", "int4", false, std::nullopt, 1}};
    const auto card = w.model->openers().openTableCard("pg", orders, {}, std::nullopt);
    w.h.drain();
    RecordingSystemActions system;
    TableCardView view(CardContext::of(*w.model), *card, static_cast<TableCardModel&>(card->model()),
                       TableCardView::Services{*w.h.prefs, system, w.h.clock});
    view.resize(900, 420);
    view.show();
    for (int i = 0; i < 10; ++i) QApplication::processEvents(), w.h.drain();
    auto* hint = view.findChild<ComposeDBHintView*>();
    ASSERT_NE(hint, nullptr);
    ASSERT_EQ(hint->hint().shows, ComposeHintData::Shows::Strip);
    EXPECT_EQ(hint->sentence()->text(), QStringLiteral("This database is the compose service db: exited (1)."));
    EXPECT_EQ(hint->button()->text(), QStringLiteral("Start db"));
    w.h.client->releaseAll();
    w.h.drain();
}

}  // namespace
}  // namespace tolvan::ui::testing
