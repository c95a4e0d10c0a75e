/*
 * Sends a query that fails and checks whether the error pane points to the compose service behind
 * the database. The fake client reports one stack with an exited db service on port 5432, and the
 * card is put together by hand with the same connection lookups and run callback that the window
 * would give it. The failure then travels from the editor's key press through the model to the
 * result area, where the hint view either shows a strip or stays empty.
 */
#include "TolvanUI/views/query/QueryCardView.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QTest>

#include "TolvanUI/models/cards/WorkspaceCard.h"
#include "TolvanUI/models/query/QueryCardModel.h"
#include "TolvanUI/models/query/QueryConnection.h"
#include "TolvanUI/models/scope/CardContext.h"
#include "TolvanUI/models/scope/CardOpeners.h"
#include "TolvanUI/models/workspace/Workspace.h"
#include "TolvanUI/views/design/buttons/PartButton.h"
#include "TolvanUI/views/editor/EditorTextView.h"
#include "TolvanUI/views/editor/SQLEditor.h"
#include "TolvanUI/views/query/QueryResultArea.h"
#include "TolvanUI/views/sidebar/ComposeDBHintView.h"
#include "tests/TolvanUI/models/compose/ComposeCardContext.h"
#include "tests/TolvanUI/support/RecordingSystemActions.h"

namespace tolvan::ui::testing {
namespace {

// A run that cannot reach its database names the compose service that
// publishes the connection's port under the error; another failure does not.
TEST(QueryCardView, AnUnreachableDatabaseNamesItsComposeServiceUnderTheError) {
    const struct Case {
        const char* name;
        const char* code;
        bool hint;
    } cases[] = {
        {"the database did not answer", "db_unavailable", true},
        {"a syntax error", "syntax", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BoxHarness h;
        ComposeCardContext w(h);
        // Stays in force for later calls too, unlike a single queued answer. The root "api" gets
        // the db service, exited with code 1, and other roots get no services.
        w.h.client->respondAlways("composeStacks", [](const tolvan::testing::FakeCall& call) {
            const std::string root = call.args[0].get<std::string>();
            return composeTestStatus(
                root, root == "api" ? std::vector{composeTestService("db", ComposeState::Exited,
                                                                     {composeTestPort(5432, 5432, "0.0.0.0")}, 1)}
                                    : std::vector<ComposeServiceStatus>{});
        });
        // Wired as the window's openers wire a query card.
        auto model = std::make_unique<QueryCardModel>(w.parts().calls(), h.clock, "pg", "select 1");
        model->connection().setAccessOf(w.schemas.accessOf());
        model->connection().setDialectOf(w.schemas.dialectOf());
        model->connection().setKindOf(w.schemas.kindOf());
        model->connection().setSchemaOf(w.schemas.schemaOf());
        // Holds a plain pointer to the openers, so they have to outlive the model that keeps this
        // callback.
        model->setOnRan(
            [openers = &w.parts().cardLookup().openers()](const std::string& connection, const std::string& ran) {
                openers->queryRan(connection, ran);
            });
        auto card = std::make_shared<WorkspaceCard>(Uuid::random(), std::move(model), std::nullopt, Timestamp{}, false,
                                                    std::nullopt);
        w.parts().workspace().insert(card);
        w.parts().workspace().setActiveId(card->id());
        RecordingSystemActions system;
        QueryCardView view(
            w.context(), *card, static_cast<QueryCardModel&>(card->model()),
            QueryCardView::Services{*w.h.prefs, system, w.h.clock, [](const QWidget*) { return false; }});
        view.resize(900, 480);
        view.show();
        // Queued before the key press so that the run meets it. Both cases carry the same message
        // and differ in the code alone, which shows that the hint goes by the code and not by the
        // text.
        w.h.client->fail("query", APIError(c.code, "The database did not answer."));
        view.editor()->textView()->setFocus();
        QTest::keyClick(view.editor()->textView(), Qt::Key_Return, Qt::ControlModifier);
        // Switches between Qt's events and the harness's own work, because each can give the other
        // more to do: the key press starts the query, its failure builds the pane, and the pane's
        // hint needs the compose status.
        for (int i = 0; i < 10; ++i) QApplication::processEvents(), w.h.drain();
        ASSERT_EQ(view.results()->resultContent(), view.results()->errorPane());
        auto* hint = view.results()->errorPane()->findChild<ComposeDBHintView*>();
        // The hint view exists in both cases; for a syntax error it is there but shows Nothing, so
        // its presence alone proves little.
        ASSERT_NE(hint, nullptr);
        if (!c.hint) {
            EXPECT_EQ(hint->hint().shows, ComposeHintData::Shows::Nothing);
            continue;
        }
        ASSERT_EQ(hint->hint().shows, ComposeHintData::Shows::Strip);
        EXPECT_TRUE(hint->isVisible());
        // The 1 in brackets is the exit code given to the fake service above.
        EXPECT_EQ(hint->sentence()->text(), QStringLiteral("This database is the compose service db: exited (1)."));
        ASSERT_TRUE(hint->button()->isVisible());
        EXPECT_EQ(hint->button()->text(), QStringLiteral("Start db"));
        w.h.client->releaseAll();
        w.h.drain();
    }
}

}  // namespace
}  // namespace tolvan::ui::testing
