/*
 * Follows a refused browse from the table card's model to the hint shown in its view. The client
 * is scripted first, then the card is made and put in the workspace, its first page fails, and
 * only then is the view built over it. The hint joins two facts: the port of the connection and
 * the port a compose service publishes.
 */
#include "TolvanUI/views/table/TableCardView.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>

#include "TolvanCore/browse/BrowsePosition.h"
#include "TolvanCore/browse/Filter.h"
#include "TolvanCore/db/schema/DBTable.h"
#include "TolvanUI/models/cards/WorkspaceCard.h"
#include "TolvanUI/models/scope/CardContext.h"
#include "TolvanUI/models/scope/CardOpeners.h"
#include "TolvanUI/models/table/TableCardModel.h"
#include "TolvanUI/models/table/TableLoads.h"
#include "TolvanUI/models/workspace/Workspace.h"
#include "TolvanUI/views/design/buttons/PartButton.h"
#include "TolvanUI/views/sidebar/ComposeDBHintView.h"
#include "tests/TolvanUI/models/compose/ComposeCardContext.h"
#include "tests/TolvanUI/support/RecordingSystemActions.h"

namespace tolvan::ui::testing {
namespace {

// A table that cannot be read because its database is away names the
// compose service that publishes the connection's port under the error.
TEST(TableCardView, AnUnreachableDatabaseNamesItsComposeServiceUnderTheError) {
    BoxHarness h;
    ComposeCardContext w(h);
    // Answers by project root: only "api" has a service, db, which exited with code 1 and
    // publishes 5432. Other roots report no services, so the hint can come from this one alone.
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
    // Opened as the window's openers open one: last in the workspace, its
    // first page loading.
    auto model = std::make_unique<TableCardModel>(w.parts().calls(), h.clock, "pg", orders, std::vector<Filter>{});
    model->setAccessOf(w.schemas.accessOf());
    model->setDialectOf(w.schemas.dialectOf());
    // Taken before the move below empties the pointer; the card owns the model from then on.
    TableCardModel& loading = *model;
    const auto card = std::make_shared<WorkspaceCard>(Uuid::random(), std::move(model), std::nullopt, Timestamp{},
                                                      false, std::nullopt);
    w.parts().workspace().insert(card);
    auto first = loading.loads().load(BrowsePosition::first());
    w.h.drain();
    RecordingSystemActions system;
    TableCardView view(w.context(), *card, static_cast<TableCardModel&>(card->model()),
                       TableCardView::Services{*w.h.prefs, system, w.h.clock});
    view.resize(900, 420);
    view.show();
    // Events and drained work can each queue more of the other, so they take turns. Ten rounds is
    // a generous bound, not an exact need.
    for (int i = 0; i < 10; ++i) QApplication::processEvents(), w.h.drain();
    auto* hint = view.findChild<ComposeDBHintView*>();
    ASSERT_NE(hint, nullptr);
    ASSERT_EQ(hint->hint().shows, ComposeHintData::Shows::Strip);
    EXPECT_EQ(hint->sentence()->text(), QStringLiteral("This database is the compose service db: exited (1)."));
    EXPECT_EQ(hint->button()->text(), QStringLiteral("Start db"));
    // Lets go of calls the client may still hold and runs their ends while the view and the card
    // are alive.
    w.h.client->releaseAll();
    w.h.drain();
}

}  // namespace
}  // namespace tolvan::ui::testing
