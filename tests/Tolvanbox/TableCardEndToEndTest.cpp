// A table card over the program's real in-process box, end to end: the
// window opens a table card on a real table, the card browses it, a cell is
// edited through the grid, Save previews the write, Apply commits it, and
// the row on the database holds the new value. Once on a SQLite file, once
// on the test PostgreSQL server on loopback.

#include <algorithm>
#include <filesystem>

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QHeaderView>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>

#include "TolvanCore/client/TolvanClient.h"
#include "TolvanCore/db/DBSchema.h"
#include "TolvanCore/db/SaveConnection.h"
#include "TolvanCore/query/QueryRequest.h"
#include "TolvanCore/query/ResultPage.h"
#include "TolvanUI/models/app/AppModel.h"
#include "TolvanUI/models/cards/TimedNote.h"
#include "TolvanUI/models/cards/WorkspaceCard.h"
#include "TolvanUI/models/connections/ConnectionSchemas.h"
#include "TolvanUI/models/grid/GridEditor.h"
#include "TolvanUI/models/scope/CardOpeners.h"
#include "TolvanUI/models/table/TableCardModel.h"
#include "TolvanUI/models/table/TableLoads.h"
#include "TolvanUI/views/design/PartButton.h"
#include "TolvanUI/views/grid/GridCellEditor.h"
#include "TolvanUI/views/grid/GridCoordinator.h"
#include "TolvanUI/views/grid/GridEditBar.h"
#include "TolvanUI/views/grid/GridEditing.h"
#include "TolvanUI/views/grid/GridSaveSheet.h"
#include "TolvanUI/views/grid/GridSaveSheetPresenter.h"
#include "TolvanUI/views/grid/GridTableView.h"
#include "TolvanUI/views/grid/GridView.h"
#include "TolvanUI/views/shell/ProjectWindow.h"
#include "TolvanUI/views/table/TableCardRows.h"
#include "TolvanUI/views/table/TableCardView.h"
#include "TolvanUI/views/theme/BarButton.h"
#include "tests/TolvanUI/views/shell/ShellScreenshot.h"
#include "tests/Tolvanbox/support/ShellWindow.h"
#include "tests/support/BoxConnections.h"
#include "tests/support/PostgresServer.h"
#include "tests/support/SQLiteFile.h"
#include "tests/support/TempDir.h"

namespace tolvan::ui {
namespace {

using tolvan::testing::eventually;
using tolvan::testing::ShellWindow;

// The value of one cell, read straight from the database through the box.
std::optional<std::string> tableCell(TolvanClient& client, const std::string& connection, const std::string& sql) {
    QueryRequest request;
    request.sql = sql;
    const ResultPage page = client.query(connection, request);
    if (page.rows.empty() || page.rows.front().empty()) return std::nullopt;
    return page.rows.front().front();
}

struct TableCardRun {
    tolvan::testing::TempDir dir;
    ShellWindow desktop{dir.path() / "data", ShellWindow::Open::Later};
    ProjectWindow* window = nullptr;
    WindowSession* session = nullptr;
    std::shared_ptr<TolvanClient> client = desktop.box.newClient();

    // The window, its model and its sync loop go while the shell's clock is
    // still there.
    ~TableCardRun() {
        delete window;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    void open() {
        desktop.open();
        window = desktop.window;
        session = desktop.session;
        ASSERT_NE(session, nullptr);
        ASSERT_TRUE(desktop.loaded());
    }

    // Saves the connection through the window, as its sheet does.
    void addConnection(SaveConnection connection) {
        bool done = false;
        std::optional<APIError> failure;
        auto add = [&]() -> QCoro::Task<> {
            failure = co_await session->model().connectionSchemas().saveConnection(connection, true, std::nullopt);
            done = true;
        };
        auto adding = add();
        ASSERT_TRUE(eventually([&] { return done; }));
        ASSERT_FALSE(failure) << failure->message;
    }

    // Opens `name`, edits row 1's "name" cell to `value` through the grid,
    // previews and applies; the screenshots show the staged grid and the
    // preview when `shots` is set.
    void editThroughTheCard(const std::string& connection, const std::string& name, const QString& value, bool shots) {
        const DBSchema schema = client->schema(connection, true);
        const auto table =
            std::find_if(schema.tables.begin(), schema.tables.end(), [&](const DBTable& t) { return t.name == name; });
        ASSERT_NE(table, schema.tables.end());
        const auto card = session->model().openers().openTableCard(connection, *table, {}, std::nullopt);
        auto& model = static_cast<TableCardModel&>(card->model());
        TableCardView* view = nullptr;
        ASSERT_TRUE(eventually([&] {
            view = window->findChild<TableCardView*>();
            return view && view->isVisible() && model.grid().rowCount() == 3 && !model.loads().loading();
        }));
        ASSERT_TRUE(model.editor().canEdit()) << model.editor().notEditableReason().value_or(QString()).toStdString();

        // Double-click the cell, type over its text and press Enter.
        GridTableView* grid = view->rows().grid()->table();
        const int position = 2;  // the row-number column, id, then name
        const QModelIndex cell = grid->model()->index(1, grid->horizontalHeader()->logicalIndex(position));
        grid->scrollTo(cell);
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, grid->visualRect(cell).center());
        GridCellEditor* field = view->rows().grid()->coordinator().cells().field();
        ASSERT_NE(field, nullptr);
        auto* line = qobject_cast<QLineEdit*>(field->input());
        ASSERT_NE(line, nullptr);
        QTest::keyClicks(line, value);
        QTest::keyClick(line, Qt::Key_Return);
        ASSERT_EQ(model.editor().changeCount(), 1);
        EXPECT_TRUE(view->editBar()->isVisible());
        if (shots)
            testing::saveShellScreenshots(*view, QStringLiteral("table"), QStringLiteral("staged"),
                                          [] { QCoreApplication::processEvents(); });

        // Save on a preview-first connection runs the write and rolls it back.
        QTest::mouseClick(view->editBar()->saveButton(), Qt::LeftButton);
        ASSERT_TRUE(eventually([&] {
            const auto& sheet = model.editor().writer().sheet();
            return sheet && sheet->result && view->saveSheets()->sheet() && !model.editor().writer().isSaving();
        }));
        EXPECT_EQ(tableCell(*client, connection, "select name from " + name + " where id = 2"), std::string("beta"));
        GridSaveSheet* sheet = view->saveSheets()->sheet();
        ASSERT_NE(sheet->applyButton(), nullptr);
        if (shots)
            testing::saveShellScreenshots(*sheet, QStringLiteral("table"), QStringLiteral("save-preview"), [] {});

        QTest::mouseClick(sheet->applyButton(), Qt::LeftButton);
        ASSERT_TRUE(eventually([&] {
            return !model.editor().writer().sheet() && model.editor().edits().isEmpty() &&
                   !model.editor().writer().isSaving();
        }));
        EXPECT_FALSE(model.editor().writer().error()) << model.editor().writer().error()->toStdString();
        EXPECT_EQ(tableCell(*client, connection, "select name from " + name + " where id = 2"), value.toStdString());
        // The grid shows the stored row without a reload.
        ASSERT_NE(model.grid().row(1), nullptr);
        EXPECT_EQ((*model.grid().row(1))[1], value.toStdString());
        EXPECT_EQ(model.copyNote().text(), QStringLiteral("Saved 1 change"));
    }
};

TEST(TableCardEndToEnd, EditsPreviewsAndAppliesOnASQLiteFile) {
    TableCardRun run;
    const auto file = run.dir.path() / "shop.sqlite";
    tolvan::testing::execSQLite(file,
                                "create table items (id integer primary key, name text not null);"
                                "insert into items values (1, 'alpha'), (2, 'beta'), (3, 'gamma');");
    run.open();
    const SaveConnection connection = tolvan::testing::sqliteConnection("shop", file, DBAccess::Preview);
    run.addConnection(connection);
    run.editThroughTheCard("shop", "items", QStringLiteral("renamed"), true);
}

TEST(TableCardEndToEnd, EditsPreviewsAndAppliesOnPostgreSQL) {
    auto* server = tolvan::testing::PostgresServer::shared();
    if (!server) GTEST_SKIP() << tolvan::testing::PostgresServer::unavailableReason();
    TableCardRun run;
    run.open();
    const DBTarget target = server->superTarget();
    SaveConnection direct;
    direct.connection = target.connection;
    direct.connection.id = "pg";
    direct.connection.name = "pg";
    direct.connection.access = DBAccess::Direct;
    direct.password = target.password;
    run.addConnection(direct);
    // The fixture table, written directly before the connection turns to preview-first.
    for (const char* sql :
         {"drop table if exists tv_items", "create table tv_items (id int primary key, name text not null)",
          "insert into tv_items values (1, 'alpha'), (2, 'beta'), (3, 'gamma')"}) {
        QueryRequest request;
        request.sql = sql;
        request.write = WriteRun{};
        run.client->query("pg", request);
    }
    SaveConnection preview = direct;
    preview.connection.access = DBAccess::Preview;
    preview.password.reset();
    run.client->saveConnection(preview);
    run.session->model().projectList().setAllConnections(run.client->connections());
    run.editThroughTheCard("pg", "tv_items", QStringLiteral("renamed on pg"), false);
}

}  // namespace
}  // namespace tolvan::ui
