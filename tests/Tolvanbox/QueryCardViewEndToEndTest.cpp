// A query card in a real window over the program's in-process box on a
// SQLite file: the window opens the card, SQL is typed into its editor, the
// run key shows the rows in the grid, scrolling reads them to the end, and
// an UPDATE on the preview-first connection is previewed by the run key
// (rolled back) and committed by Apply.

#include "TolvanUI/views/query/QueryCardView.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QScrollBar>
#include <QTest>

#include "TolvanCore/client/TolvanClient.h"
#include "TolvanCore/db/SaveConnection.h"
#include "TolvanCore/query/QueryRequest.h"
#include "TolvanCore/query/ResultPage.h"
#include "TolvanUI/models/app/AppModel.h"
#include "TolvanUI/models/cards/WorkspaceCard.h"
#include "TolvanUI/models/connections/ConnectionSchemas.h"
#include "TolvanUI/models/query/QueryCardModel.h"
#include "TolvanUI/models/scope/CardOpeners.h"
#include "TolvanUI/models/workspace/Workspace.h"
#include "TolvanUI/views/editor/CompletionPopup.h"
#include "TolvanUI/views/editor/EditorTextView.h"
#include "TolvanUI/views/editor/SQLEditor.h"
#include "TolvanUI/views/grid/GridTableView.h"
#include "TolvanUI/views/grid/GridView.h"
#include "TolvanUI/views/query/QueryCardBars.h"
#include "TolvanUI/views/query/QueryResultArea.h"
#include "TolvanUI/views/shell/ProjectWindow.h"
#include "TolvanUI/views/theme/BarButton.h"
#include "tests/Tolvanbox/support/ShellWindow.h"
#include "tests/support/BoxConnections.h"
#include "tests/support/SQLiteFile.h"
#include "tests/support/TempDir.h"

namespace tolvan::ui {
namespace {

using tolvan::testing::eventually;
using tolvan::testing::ShellWindow;

TEST(QueryCardViewEndToEnd, TypesRunsPagesPreviewsAndAppliesInAWindowOnASQLiteFile) {
    tolvan::testing::TempDir dir;
    const auto file = dir.path() / "shop.sqlite";
    tolvan::testing::execSQLite(file,
                                "create table items (id integer primary key, name text not null);"
                                "with recursive n(i) as (select 1 union all select i + 1 from n where i < 1234)"
                                " insert into items select i, 'item ' || i from n;");
    ShellWindow run(dir.path() / "data", ShellWindow::Open::Later);
    std::shared_ptr<TolvanClient> client = run.box.newClient();
    run.open();
    ProjectWindow* window = run.window;
    auto closeWindow = qScopeGuard([&] {
        delete window;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    });
    ASSERT_NE(run.session, nullptr);
    ASSERT_TRUE(run.loaded());
    const SaveConnection connection = tolvan::testing::sqliteConnection("shop", file, DBAccess::Preview);
    bool saved = false;
    std::optional<APIError> failure;
    auto save = [&]() -> QCoro::Task<> {
        failure = co_await run.model().connectionSchemas().saveConnection(connection, true, std::nullopt);
        saved = true;
    };
    auto saving = save();
    ASSERT_TRUE(eventually([&] { return saved; }));
    ASSERT_FALSE(failure) << failure->message;

    const auto card = run.model().openers().openQueryCard("shop", "");
    auto* model = dynamic_cast<QueryCardModel*>(&card->model());
    ASSERT_NE(model, nullptr);
    run.model().workspace().setActiveId(card->id());
    QueryCardView* view = nullptr;
    ASSERT_TRUE(eventually([&] {
        view = window->findChild<QueryCardView*>();
        return view && view->isVisible();
    }));

    // A new card takes the keys: typed into the editor, run by the key.
    window->activateWindow();
    EXPECT_TRUE(eventually([&] { return view->editor()->textView()->hasFocus(); }));
    QTest::keyClicks(view->editor()->textView(), QStringLiteral("select id, name from items order by id"));
    EXPECT_EQ(model->text().sql(), QStringLiteral("select id, name from items order by id"));
    QTest::keyClick(view->editor()->textView(), Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(eventually([&] { return !model->isRunning() && model->result().state(); }));
    ASSERT_FALSE(model->result().error()) << model->result().error()->message;
    ASSERT_TRUE(eventually([&] { return view->results()->resultContent()->isAncestorOf(view->results()->grid()); }));
    EXPECT_EQ(view->results()->grid()->table()->model()->rowCount(), 500);

    // Scrolling to the end reads the rest.
    GridTableView* table = view->results()->grid()->table();
    for (int pages = 0; pages < 6 && model->pages().grid().rowCount() < 1234; ++pages) {
        table->verticalScrollBar()->setValue(table->verticalScrollBar()->maximum());
        ASSERT_TRUE(eventually([&] { return !model->result().fetching(); }));
        QCoreApplication::processEvents();
    }
    ASSERT_EQ(model->pages().grid().rowCount(), 1234);
    ASSERT_NE(model->pages().grid().row(1233), nullptr);
    EXPECT_EQ((*model->pages().grid().row(1233))[1], std::string("item 1234"));
    EXPECT_EQ(table->model()->rowCount(), 1234);

    // The UPDATE is previewed and rolled back, then applied by the bar's Apply.
    view->editor()->textView()->selectAll();
    QTest::keyClicks(view->editor()->textView(), QStringLiteral("update items set name = 'renamed' where id <= 3"));
    EXPECT_EQ(view->runButton()->title(), QStringLiteral("Preview"));
    QTest::keyClick(view->editor()->textView(), Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(eventually([&] { return model->runs().pending().has_value() && !model->isRunning(); }));
    EXPECT_TRUE(view->results()->bars()->previewRow()->isVisible());
    EXPECT_EQ(view->results()->bars()->previewSentence()->text(), QStringLiteral("Would update 3 rows"));
    EXPECT_EQ(tolvan::testing::firstCell(*client, "shop", "select name from items where id = 2"),
              std::string("item 2"));
    ASSERT_TRUE(view->results()->bars()->applyButton()->isEnabled());
    QTest::mouseClick(view->results()->bars()->applyButton(), Qt::LeftButton);
    ASSERT_TRUE(eventually([&] { return !model->runs().pending() && !model->isRunning() && model->result().state(); }));
    ASSERT_FALSE(model->result().error()) << model->result().error()->message;
    EXPECT_EQ(model->result().ranAs(), QueryCardModel::RanAs::Write);
    EXPECT_EQ(tolvan::testing::firstCell(*client, "shop", "select name from items where id = 2"),
              std::string("renamed"));
    EXPECT_FALSE(view->results()->bars()->previewRow()->isVisible());

    // The file's tables complete in the editor once its schema is loaded.
    ASSERT_TRUE(eventually([&] { return run.model().connectionSchemas().schema("shop") != nullptr; }));
    view->editor()->textView()->selectAll();
    QTest::keyClicks(view->editor()->textView(), QStringLiteral("select * from ite"));
    ASSERT_TRUE(view->editor()->popup()->isOpen());
    EXPECT_TRUE(view->editor()->popup()->entryTexts().contains(QStringLiteral("items")))
        << view->editor()->popup()->entryTexts().join(u',').toStdString();
}

}  // namespace
}  // namespace tolvan::ui
