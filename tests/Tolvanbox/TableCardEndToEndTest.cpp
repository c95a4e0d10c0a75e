// A table card over the program's real in-process box, end to end: the
// window opens a table card on a real table, the card browses it, a cell is
// edited through the grid, Save previews the write, Apply commits it, and
// the row on the database holds the new value. Once on a SQLite file, once
// on the test PostgreSQL server on loopback. Deleting the open workspace
// while the card holds a staged edit asks about the edit first, and a
// cancelled question leaves no new workspace behind.

#include <algorithm>
#include <filesystem>

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QTest>

#include "TolvanCore/client/TolvanClient.h"
#include "TolvanCore/db/SaveConnection.h"
#include "TolvanCore/db/schema/DBSchema.h"
#include "TolvanCore/query/QueryRequest.h"
#include "TolvanCore/query/ResultPage.h"
#include "TolvanUI/models/app/AppModel.h"
#include "TolvanUI/models/cards/TimedNote.h"
#include "TolvanUI/models/cards/WorkspaceCard.h"
#include "TolvanUI/models/connections/ConnectionSchemas.h"
#include "TolvanUI/models/grid/GridEditor.h"
#include "TolvanUI/models/projects/ProjectList.h"
#include "TolvanUI/models/scope/CardOpeners.h"
#include "TolvanUI/models/sidebar/SavedWorkspacesSection.h"
#include "TolvanUI/models/sync/WorkspaceSync.h"
#include "TolvanUI/models/table/TableCardModel.h"
#include "TolvanUI/models/table/TableLoads.h"
#include "TolvanUI/views/design/buttons/PartButton.h"
#include "TolvanUI/views/grid/GridCellEditor.h"
#include "TolvanUI/views/grid/GridCoordinator.h"
#include "TolvanUI/views/grid/GridEditBar.h"
#include "TolvanUI/views/grid/GridEditing.h"
#include "TolvanUI/views/grid/GridSaveSheet.h"
#include "TolvanUI/views/grid/GridSaveSheetPresenter.h"
#include "TolvanUI/views/grid/GridTableView.h"
#include "TolvanUI/views/grid/GridView.h"
#include "TolvanUI/views/shell/ProjectWindow.h"
#include "TolvanUI/views/sidebar/SavedWorkspacesSectionView.h"
#include "TolvanUI/views/table/TableCardRows.h"
#include "TolvanUI/views/table/TableCardView.h"
#include "TolvanUI/views/theme/BarButton.h"
#include "tests/TolvanUI/support/ScreenshotChecks.h"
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

    // A SQLite file of three items, the window open and the file saved as
    // the preview-first connection "shop".
    void openOnASQLiteFile() {
        const auto file = dir.path() / "shop.sqlite";
        tolvan::testing::execSQLite(file,
                                    "create table items (id integer primary key, name text not null);"
                                    "insert into items values (1, 'alpha'), (2, 'beta'), (3, 'gamma');");
        ASSERT_NO_FATAL_FAILURE(open());
        addConnection(tolvan::testing::sqliteConnection("shop", file, DBAccess::Preview));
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

    // Opens `name` and edits row 1's "name" cell to `value` through the
    // grid, which holds the edit staged.
    void stageAnEdit(const std::string& connection, const std::string& name, const QString& value,
                     TableCardModel*& shownModel, TableCardView*& shownView) {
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
        shownModel = &model;
        shownView = view;
    }

    // Stages the edit, then previews and applies it; the screenshots show
    // the staged grid and the preview when `shots` is set.
    void editThroughTheCard(const std::string& connection, const std::string& name, const QString& value, bool shots) {
        TableCardModel* shownModel = nullptr;
        TableCardView* view = nullptr;
        ASSERT_NO_FATAL_FAILURE(stageAnEdit(connection, name, value, shownModel, view));
        TableCardModel& model = *shownModel;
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
    ASSERT_NO_FATAL_FAILURE(run.openOnASQLiteFile());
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

// The window's open question with these buttons, if one is shown.
QMessageBox* shownQuestion(const QStringList& buttons) {
    for (QWidget* widget : QApplication::allWidgets()) {
        auto* box = qobject_cast<QMessageBox*>(widget);
        if (!box || !box->isVisible()) continue;
        QStringList texts;
        for (const QAbstractButton* button : box->buttons()) texts << button->text();
        texts.sort();
        QStringList wanted = buttons;
        wanted.sort();
        if (texts == wanted) return box;
    }
    return nullptr;
}

TEST(TableCardEndToEnd, DeletingTheOpenWorkspaceOverAStagedEditAsksFirstAndACancelLeavesNoNewWorkspace) {
    TableCardRun run;
    ASSERT_NO_FATAL_FAILURE(run.openOnASQLiteFile());
    TableCardModel* model = nullptr;
    TableCardView* view = nullptr;
    ASSERT_NO_FATAL_FAILURE(run.stageAnEdit("shop", "items", QStringLiteral("renamed"), model, view));
    const std::string project = run.session->model().projectList().projectId().value_or("");
    ASSERT_FALSE(project.empty());
    ASSERT_EQ(run.client->investigations(project).size(), 1u);
    auto* section = run.window->findChild<SavedWorkspacesSectionView*>();
    ASSERT_NE(section, nullptr);
    ASSERT_TRUE(eventually([&] { return section->section().rows().size() == 1 && section->isVisible(); }));
    const Uuid asked = section->section().rows()[0].id;

    // The row's menu, as a right-click brings it, then Delete… and the
    // question's Delete.
    const auto askToDelete = [&] {
        const QPoint at = section->rowRect(0).center();
        QContextMenuEvent menuAsked(QContextMenuEvent::Mouse, at, section->mapToGlobal(at));
        QApplication::sendEvent(section, &menuAsked);
        QMenu* menu = section->openMenu();
        ASSERT_NE(menu, nullptr);
        ASSERT_TRUE(eventually([&] { return menu->isVisible(); }));
        QAction* remove = nullptr;
        for (QAction* action : menu->actions())
            if (action->text().section(u'\t', 0, 0) == QStringLiteral("Delete\u2026")) remove = action;
        ASSERT_NE(remove, nullptr);
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(remove).center());
        QMessageBox* alert = nullptr;
        ASSERT_TRUE(eventually([&] {
            alert = section->deleteAlert();
            return alert && alert->isVisible();
        }));
        for (QAbstractButton* button : alert->buttons())
            if (button->text() == QStringLiteral("Delete")) QTest::mouseClick(button, Qt::LeftButton);
    };
    const QStringList stagedButtons{QStringLiteral("Save"), QStringLiteral("Discard"), QStringLiteral("Cancel")};

    // Escape cancels the question about the edit: the workspace, its card
    // and its edit stay, and the box holds no other workspace.
    ASSERT_NO_FATAL_FAILURE(askToDelete());
    QMessageBox* staged = nullptr;
    ASSERT_TRUE(eventually([&] { return (staged = shownQuestion(stagedButtons)) != nullptr; }));
    EXPECT_TRUE(staged->text().startsWith(QStringLiteral("Opening another workspace"))) << staged->text().toStdString();
    QTest::keyClick(staged, Qt::Key_Escape);
    ASSERT_TRUE(eventually([&] { return shownQuestion(stagedButtons) == nullptr; }));
    for (int i = 0; i < 20; ++i) QCoreApplication::processEvents();
    QTest::qWait(0);
    EXPECT_EQ(run.client->investigations(project).size(), 1u);
    EXPECT_EQ(model->editor().changeCount(), 1);
    EXPECT_TRUE(view->isVisible());
    const auto shown = testing::takeShot(*section, Appearance::Light);
    EXPECT_EQ(shown.lines(section, section),
              (QStringList{QStringLiteral("Workspaces +"), QStringLiteral("Untitled 1 card")}));

    // Discarded: the window moves to a new "Untitled", made then; the
    // workspace asked about stays, as the deletion is not repeated.
    ASSERT_NO_FATAL_FAILURE(askToDelete());
    ASSERT_TRUE(eventually([&] { return (staged = shownQuestion(stagedButtons)) != nullptr; }));
    for (QAbstractButton* button : staged->buttons())
        if (button->text() == QStringLiteral("Discard")) QTest::mouseClick(button, Qt::LeftButton);
    ASSERT_TRUE(eventually([&] {
        return run.client->investigations(project).size() == 2u && run.window->findChild<TableCardView*>() == nullptr &&
               section->section().rows().size() == 2;
    }));
    // The list shows both, the open one, new and empty, first; the other
    // holds what the box last took of it.
    ASSERT_TRUE(eventually([&] { return section->rect().contains(section->rowRect(1)); }));
    const auto rows = section->section().rows();
    EXPECT_EQ(rows[0].id, run.session->model().sync().target());
    EXPECT_EQ(rows[1].id, asked);
    const QStringList lines = testing::takeShot(*section, Appearance::Light).lines(section, section);
    ASSERT_EQ(lines.size(), 3) << lines.join(u'|').toStdString();
    EXPECT_EQ(lines[0], QStringLiteral("Workspaces +"));
    EXPECT_EQ(lines[1], QStringLiteral("Untitled 0 cards"));
    EXPECT_TRUE(lines[2].startsWith(QStringLiteral("Untitled "))) << lines[2].toStdString();
}

}  // namespace
}  // namespace tolvan::ui
