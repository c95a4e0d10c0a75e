// A query card in a real window over the program's in-process box on a
// SQLite file: the window opens the card, SQL is typed into its editor, the
// run key shows the rows in the grid, scrolling reads them to the end, and
// an UPDATE on the preview-first connection is previewed by the run key
// (rolled back) and committed by Apply; a preview cancelled while it waits
// on the database shows its cancel and nothing to page; a RETURNING write
// past the row cap shows its first rows and offers no second run.

#include "TolvanUI/views/query/QueryCardView.h"

#include <cstdio>
#include <cstdlib>
#include <functional>

#include <gtest/gtest.h>

#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTest>

#include <sqlite3.h>

#include "TolvanCore/client/TolvanClient.h"
#include "TolvanCore/db/SaveConnection.h"
#include "TolvanCore/query/QueryRequest.h"
#include "TolvanCore/query/ResultPage.h"
#include "TolvanUI/models/app/AppModel.h"
#include "TolvanUI/models/cards/WorkspaceCard.h"
#include "TolvanUI/models/connections/ConnectionSchemas.h"
#include "TolvanUI/models/query/QueryCardModel.h"
#include "TolvanUI/models/scope/CardOpeners.h"
#include "TolvanUI/models/theme/EditorFontChoices.h"
#include "TolvanUI/models/workspace/Workspace.h"
#include "TolvanUI/views/deck/CardCell.h"
#include "TolvanUI/views/deck/CellResizeHandle.h"
#include "TolvanUI/views/design/buttons/ButtonGroup.h"
#include "TolvanUI/views/design/buttons/PartButton.h"
#include "TolvanUI/views/design/text/ElidedText.h"
#include "TolvanUI/views/editor/CompletionPopup.h"
#include "TolvanUI/views/editor/EditorTextView.h"
#include "TolvanUI/views/editor/SQLEditor.h"
#include "TolvanUI/views/grid/GridTableView.h"
#include "TolvanUI/views/grid/GridView.h"
#include "TolvanUI/views/query/QueryCardBars.h"
#include "TolvanUI/views/query/QueryResultArea.h"
#include "TolvanUI/views/query/QueryResultHeader.h"
#include "TolvanUI/views/shell/ProjectWindow.h"
#include "TolvanUI/views/theme/BarButton.h"
#include "TolvanUI/views/workspace/CardTitle.h"
#include "tests/TolvanUI/support/ScreenshotChecks.h"
#include "tests/Tolvanbox/support/ShellWindow.h"
#include "tests/support/BoxConnections.h"
#include "tests/support/MariaDBServer.h"
#include "tests/support/PostgresServer.h"
#include "tests/support/SQLiteFile.h"
#include "tests/support/TempDir.h"

namespace tolvan::ui {
namespace {

using tolvan::testing::eventually;
using tolvan::testing::ShellWindow;

// Saves the connection through the window's own model, as its sheet does;
// the failure, if it has one.
std::optional<APIError> saveInTheWindow(ShellWindow& run, const SaveConnection& connection) {
    bool saved = false;
    std::optional<APIError> failure;
    auto save = [&]() -> QCoro::Task<> {
        failure = co_await run.model().connectionSchemas().saveConnection(connection, true, std::nullopt);
        saved = true;
    };
    auto saving = save();
    if (!eventually([&] { return saved; })) return APIError("timeout", "The save never answered.");
    return failure;
}

// A shop's SQLite file whose table `items` holds the ids 1 to `count`, each
// beside `column` filled with `value`, an expression of the id `i`.
std::filesystem::path shopItems(const tolvan::testing::TempDir& dir, const std::string& column, int count,
                                const std::string& value) {
    const auto file = dir.path() / "shop.sqlite";
    const std::string ids =
        "with recursive n(i) as (select 1 union all select i + 1 from n where i < " + std::to_string(count) + ")";
    tolvan::testing::execSQLite(file, "create table items (id integer primary key, " + column + ");" + ids +
                                          " insert into items select i, " + value + " from n;");
    return file;
}

// The program's window over its own box, with a query card opened on a
// connection saved through the window and shown as the active card; the
// window goes when the test ends.
struct QueryWindow {
    ShellWindow run;
    std::shared_ptr<TolvanClient> client;
    ProjectWindow* window = nullptr;
    QueryCardModel* model = nullptr;
    QueryCardView* view = nullptr;

    explicit QueryWindow(const std::filesystem::path& data)
        : run(data, ShellWindow::Open::Later), client(run.box.newClient()) {
        run.open();
        window = run.window;
    }
    ~QueryWindow() {
        delete window;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    QueryWindow(const QueryWindow&) = delete;
    QueryWindow& operator=(const QueryWindow&) = delete;

    // The deck's cell that holds the card's view.
    CardCell* cell() const {
        CardCell* found = nullptr;
        for (QWidget* up = view; up && !found; up = up->parentWidget()) found = qobject_cast<CardCell*>(up);
        return found;
    }
    // The window active, with the keys in the card's editor; false when they
    // do not come there in time.
    bool focusEditor() const {
        window->activateWindow();
        return eventually([&] { return view->editor()->textView()->hasFocus(); });
    }
    // Types `sql` into the card's editor and runs it, as Ctrl+Return does.
    void typeAndRun(const QString& sql) const {
        QTest::keyClicks(view->editor()->textView(), sql);
        QTest::keyClick(view->editor()->textView(), Qt::Key_Return, Qt::ControlModifier);
    }
    // A window so narrow that the card's rows crowd their texts.
    bool narrow() const {
        window->resize(520, window->height());
        return eventually([&] { return cell() && cell()->width() < 520; });
    }

    void openCard(const SaveConnection& connection) {
        ASSERT_NE(run.session, nullptr);
        ASSERT_TRUE(run.loaded());
        const auto failure = saveInTheWindow(run, connection);
        ASSERT_FALSE(failure) << failure->message;
        const std::string id = connection.connection.id;
        ASSERT_TRUE(eventually([&] { return run.model().connectionSchemas().schema(id) != nullptr; }));
        const auto card = run.model().openers().openQueryCard(id, "");
        model = dynamic_cast<QueryCardModel*>(&card->model());
        ASSERT_NE(model, nullptr);
        run.model().workspace().setActiveId(card->id());
        ASSERT_TRUE(eventually([&] {
            view = window->findChild<QueryCardView*>();
            return view && view->isVisible();
        }));
    }
};

TEST(QueryCardViewEndToEnd, TypesRunsPagesPreviewsAndAppliesInAWindowOnASQLiteFile) {
    tolvan::testing::TempDir dir;
    const auto file = shopItems(dir, "name text not null", 1234, "'item ' || i");
    QueryWindow w(dir.path() / "data");
    ASSERT_NO_FATAL_FAILURE(w.openCard(tolvan::testing::sqliteConnection("shop", file, DBAccess::Preview)));
    ShellWindow& run = w.run;
    const std::shared_ptr<TolvanClient>& client = w.client;
    ProjectWindow* window = w.window;
    QueryCardModel* model = w.model;
    QueryCardView* view = w.view;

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

// A write that returned more rows than the connection keeps wrote them all
// and shows the first ones: its footer offers no second run, which the box
// would refuse as a read, while a read the same size offers more rows.
TEST(QueryCardViewEndToEnd, ACappedReturningWriteKeepsItsRowsAndOffersNoReRun) {
    tolvan::testing::TempDir dir;
    const auto file = shopItems(dir, "price integer not null", 30, "i");
    SaveConnection shop = tolvan::testing::sqliteConnection("shop", file, DBAccess::Direct);
    shop.connection.maxRows = 10;
    QueryWindow w(dir.path() / "data");
    ASSERT_NO_FATAL_FAILURE(w.openCard(shop));
    const std::shared_ptr<TolvanClient>& client = w.client;
    ProjectWindow* window = w.window;
    QueryCardModel* model = w.model;
    QueryCardView* view = w.view;
    window->activateWindow();
    ASSERT_TRUE(eventually([&] { return view->editor()->textView()->hasFocus(); }));
    const QueryCardBars* bars = view->results()->bars();
    const auto runTyped = [&](const QString& sql) {
        view->editor()->textView()->selectAll();
        QTest::keyClick(view->editor()->textView(), Qt::Key_Delete);
        w.typeAndRun(sql);
        EXPECT_TRUE(eventually([&] { return !model->isRunning() && bars->footerRow()->isVisible(); }));
        // The cancel key after the end changes nothing.
        QTest::keyClick(view->editor()->textView(), Qt::Key_Period, Qt::ControlModifier);
        QCoreApplication::processEvents();
    };

    runTyped(QStringLiteral("update items set price = price + 1 returning id, price"));
    EXPECT_EQ(tolvan::testing::firstCell(*client, "shop", "select sum(price) from items"),
              std::optional<std::string>("495"));
    EXPECT_EQ(bars->footerText()->text(), QStringLiteral("First 10 rows. The query was stopped here."));
    EXPECT_FALSE(bars->lastRowsButton()->isVisible());
    EXPECT_FALSE(bars->loadUpToButton()->isVisible());
    EXPECT_EQ(model->pages().grid().rowCount(), 10);
    CardCell* cell = w.cell();
    ASSERT_NE(cell, nullptr);
    const auto settle = [] {
        for (int i = 0; i < 3; ++i) QApplication::processEvents();
    };
    for (const auto& shot :
         testing::expectSoundShots(*cell, QStringLiteral("query-window"), QStringLiteral("capped-write"), settle)) {
        QStringList lines = shot.lines(cell, cell);
        ASSERT_EQ(lines.size(), 14) << lines.join(u'|').toStdString();
        // The run's time varies; the rest of the status line is fixed.
        const QRegularExpression status(
            QStringLiteral("^30 rows updated \u00b7 First 10 rows, stopped here \u00b7 \\d+ ms 2 cols Copy as TSV "
                           "Markdown Save as CSV JSON$"));
        EXPECT_TRUE(status.match(lines[3]).hasMatch()) << lines[3].toStdString();
        lines[3] = QStringLiteral("status");
        EXPECT_EQ(lines,
                  (QStringList{
                      QStringLiteral("SQL update items set price = price + 1 returning id, price shop \u00b7 direct"),
                      QStringLiteral("shop DIRECT History Snippets Run"),
                      QStringLiteral("1 update items set price = price + 1 returning id , price"),
                      QStringLiteral("status"),
                      QStringLiteral("# id price"),
                      QStringLiteral("integer integer"),
                      QStringLiteral("1 1 2"),
                      QStringLiteral("2 2 3"),
                      QStringLiteral("3 3 4"),
                      QStringLiteral("4 4 5"),
                      QStringLiteral("5 5 6"),
                      QStringLiteral("6 6 7"),
                      QStringLiteral("First 10 rows. The query was stopped here."),
                      QStringLiteral("DIRECT Double-click or Enter edits a cell \u00b7 Ctrl+N new row \u00b7 "
                                     "Ctrl+Backspace delete rows \u00b7 Ctrl+V pastes"),
                  }));
    }
    // Nothing was run again: every price went up once.
    EXPECT_EQ(tolvan::testing::firstCell(*client, "shop", "select sum(price) from items"),
              std::optional<std::string>("495"));

    runTyped(QStringLiteral("select id, price from items order by id"));
    EXPECT_EQ(bars->footerText()->text(), QStringLiteral("First 10 rows. The query was stopped here."));
    EXPECT_TRUE(bars->lastRowsButton()->isVisible());
    EXPECT_TRUE(bars->loadUpToButton()->isVisible());
    QTest::mouseClick(bars->loadUpToButton(), Qt::LeftButton);
    ASSERT_TRUE(eventually([&] { return !model->isRunning() && !bars->footerRow()->isVisible(); }));
    EXPECT_EQ(model->pages().grid().rowCount(), 30);
}

// A read past the connection's cap on a preview-first connection of each
// engine: sent as a preview, it wrote nothing, so the card shows it as the
// read it was, with the footer that offers more of its rows.
TEST(QueryCardViewEndToEnd, APreviewFirstReadPastItsCapShowsTheReadsFooterOnEveryEngine) {
    tolvan::testing::TempDir dir;
    const struct Case {
        const char* name;
        std::function<std::optional<DBTarget>()> target;
        QString sql;
    } cases[] = {
        {"sqlite",
         [&]() -> std::optional<DBTarget> {
             const auto file = shopItems(dir, "price integer not null", 3, "i");
             return DBTarget{tolvan::testing::sqliteConnection("shop", file).connection, std::nullopt};
         },
         QStringLiteral(
             "with recursive n(i) as (select 1 union all select i + 1 from n where i < 30) select i from n")},
        {"postgresql",
         []() -> std::optional<DBTarget> {
             auto* server = tolvan::testing::PostgresServer::shared();
             if (!server) return std::nullopt;
             return server->superTarget();
         },
         QStringLiteral("select i from generate_series(1, 30) i")},
        {"mariadb",
         []() -> std::optional<DBTarget> {
             if (tolvan::testing::MariaDBServer::unavailable()) return std::nullopt;
             return tolvan::testing::MariaDBServer::shared()->appTarget();
         },
         QStringLiteral(
             "with recursive n(i) as (select 1 union all select i + 1 from n where i < 30) select i from n")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<DBTarget> target = c.target();
        if (!target) {
            std::printf("no %s server here: its case is left out\n", c.name);
            continue;
        }
        SaveConnection shop;
        shop.connection = target->connection;
        shop.connection.id = "shop";
        shop.connection.name = "shop";
        shop.connection.access = DBAccess::Preview;
        shop.connection.maxRows = 10;
        shop.password = target->password;
        QueryWindow w(dir.path() / (std::string("data-") + c.name));
        ASSERT_NO_FATAL_FAILURE(w.openCard(shop));
        QueryCardModel* model = w.model;
        QueryCardView* view = w.view;
        ASSERT_TRUE(w.focusEditor());
        w.typeAndRun(c.sql);
        ASSERT_TRUE(eventually([&] { return !model->isRunning() && model->result().state(); }));
        ASSERT_FALSE(model->result().error()) << model->result().error()->message;
        QCoreApplication::processEvents();
        const QueryCardBars* bars = view->results()->bars();
        EXPECT_FALSE(bars->previewRow()->isVisible());
        ASSERT_TRUE(bars->footerRow()->isVisible());
        EXPECT_EQ(bars->footerText()->whole(), QStringLiteral("First 10 rows. The query was stopped here."));
        EXPECT_TRUE(bars->lastRowsButton()->isVisible());
        ASSERT_TRUE(bars->loadUpToButton()->isVisible());
        EXPECT_EQ(bars->loadUpToButton()->text(), QStringLiteral("Load up to 100"));
        QTest::mouseClick(bars->loadUpToButton(), Qt::LeftButton);
        ASSERT_TRUE(eventually([&] { return !model->isRunning() && model->pages().grid().rowCount() == 30; }));
        EXPECT_FALSE(bars->footerRow()->isVisible());
    }
}

// A read on a preview-first connection past the connection's cap is sent
// as a preview and wrote nothing: it shows the footer of a read, whose Load
// up to brings more rows, until the largest cap is reached and nothing
// larger is left to offer.
TEST(QueryCardViewEndToEnd, APreviewFirstReadPastItsCapOffersMoreRowsUpToTheLargestCap) {
    tolvan::testing::TempDir dir;
    const auto file = shopItems(dir, "price integer not null", 3, "i");
    SaveConnection shop = tolvan::testing::sqliteConnection("shop", file, DBAccess::Preview);
    shop.connection.maxRows = 100'000;
    QueryWindow w(dir.path() / "data");
    ASSERT_NO_FATAL_FAILURE(w.openCard(shop));
    QueryCardModel* model = w.model;
    QueryCardView* view = w.view;
    CardCell* cell = w.cell();
    ASSERT_NE(cell, nullptr);
    ASSERT_TRUE(w.focusEditor());
    const QueryCardBars* bars = view->results()->bars();
    QTest::keyClicks(view->editor()->textView(),
                     QStringLiteral("with recursive n(i) as (select 1 union all select i + 1 from n where i < 1000005) "
                                    "select i from n"));
    QTest::keyClick(view->editor()->textView(), Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(eventually([&] { return !model->isRunning() && model->result().state(); }, 60'000));
    ASSERT_FALSE(model->result().error()) << model->result().error()->message;
    const auto settle = [] {
        for (int i = 0; i < 3; ++i) QApplication::processEvents();
    };
    const auto* title = cell->findChild<CardTitle*>();
    ASSERT_NE(title, nullptr);
    // The footer's line as each look shows it, above the grid's edit note.
    const auto footerLine = [&](const QString& state) {
        settle();
        QStringList footers;
        for (const auto& shot :
             testing::expectSoundShots(*cell, QStringLiteral("query-window"), state, settle, {title->shownText()})) {
            const QStringList lines = shot.lines(cell, cell);
            if (lines.size() < 3) {
                ADD_FAILURE() << lines.join(u'|').toStdString();
                continue;
            }
            // Nothing previewed: no bar asks to apply a read.
            for (const QString& line : lines)
                EXPECT_FALSE(line.startsWith(QStringLiteral("Preview "))) << line.toStdString();
            EXPECT_TRUE(lines.last().startsWith(QStringLiteral("Not editable."))) << lines.last().toStdString();
            footers << lines[lines.size() - 2];
        }
        return footers;
    };
    EXPECT_FALSE(model->runs().pending());
    EXPECT_EQ(footerLine(QStringLiteral("preview-first-read")),
              QStringList(2, QStringLiteral("First 100,000 rows. The query was stopped here. Last 500 Rows Load up to "
                                            "1,000,000")));

    QTest::mouseClick(bars->loadUpToButton(), Qt::LeftButton);
    ASSERT_TRUE(eventually([&] { return !model->isRunning() && model->result().bufferedRows() == 1'000'000; }, 60'000));
    ASSERT_FALSE(model->result().error()) << model->result().error()->message;
    // The largest cap is reached: Load up to would run the same read again.
    EXPECT_EQ(footerLine(QStringLiteral("largest-cap")),
              QStringList(2, QStringLiteral("First 1,000,000 rows. The query was stopped here. Last 500 Rows")));
    EXPECT_FALSE(bars->loadUpToButton()->isVisible());
}

// The editor font grown while a result is open: the grid's columns are
// measured again in the new font, so their headers and values still read
// whole; a column the person sized keeps its width.
TEST(QueryCardViewEndToEnd, AGrownEditorFontWidensTheOpenGridsColumnsToTheirTexts) {
    tolvan::testing::TempDir dir;
    const auto file = shopItems(dir, "price integer not null", 3, "i * 1000");
    QueryWindow w(dir.path() / "data");
    ASSERT_NO_FATAL_FAILURE(w.openCard(tolvan::testing::sqliteConnection("shop", file, DBAccess::ReadOnly)));
    QueryCardModel* model = w.model;
    QueryCardView* view = w.view;
    CardCell* cell = w.cell();
    ASSERT_NE(cell, nullptr);
    ASSERT_TRUE(w.focusEditor());
    w.typeAndRun(QStringLiteral("select id, price, price as cost from items"));
    ASSERT_TRUE(eventually([&] { return !model->isRunning() && model->pages().grid().rowCount() == 3; }));
    GridTableView* table = view->results()->grid()->table();
    ASSERT_TRUE(eventually([&] { return table->isVisible(); }));
    QHeaderView* header = table->horizontalHeader();
    // The person narrows the last column by hand.
    header->resizeSection(3, 44);
    const int idWidth = header->sectionSize(1);
    const int priceWidth = header->sectionSize(2);

    // As the editor settings' size picker writes it.
    w.run.prefs->setDouble(QString::fromLatin1(EditorFontChoices::kSizeKey), EditorFontChoices::kMaxSize);
    const auto settle = [] {
        for (int i = 0; i < 3; ++i) QApplication::processEvents();
    };
    settle();
    EXPECT_GT(header->sectionSize(1), idWidth);
    EXPECT_GT(header->sectionSize(2), priceWidth);
    EXPECT_EQ(header->sectionSize(3), 44);
    // The shot reads the grid's columns whole but for the one sized by hand.
    const int sizedLeft = header->viewport()->mapTo(cell, QPoint(header->sectionViewportPosition(3), 0)).x();
    for (const auto& shot :
         testing::shootBothLooks(*cell, QStringLiteral("query-window"), QStringLiteral("grown-font"), settle)) {
        const QRect grid(view->results()->grid()->mapTo(cell, QPoint(0, 0)), view->results()->grid()->size());
        QStringList whole;
        for (const auto& text : shot.texts) {
            if (!grid.intersects(text.rect) || text.text.trimmed().isEmpty()) continue;
            if (text.rect.center().x() >= sizedLeft) continue;
            EXPECT_FALSE(text.cut) << text.text.toStdString();
            EXPECT_FALSE(text.text.contains(QChar(0x2026))) << text.text.toStdString();
            whole << text.text.trimmed();
        }
        for (const QString& expected :
             {QStringLiteral("id"), QStringLiteral("price"), QStringLiteral("integer"), QStringLiteral("3000")})
            EXPECT_TRUE(whole.contains(expected)) << whole.join(u'|').toStdString();
    }
}

// Save as CSV asks where to save in the folder of the project's files, not
// wherever the program was started from.
TEST(QueryCardViewEndToEnd, SaveAsCSVAsksInTheProjectsFolder) {
    tolvan::testing::TempDir dir;
    const auto file = shopItems(dir, "price integer not null", 3, "i");
    const auto folder = dir.path() / "shop-service";
    std::filesystem::create_directories(folder);
    QueryWindow w(dir.path() / "data");
    ASSERT_TRUE(w.run.loaded());
    ASSERT_TRUE(w.run.addFolder(folder));
    ASSERT_NO_FATAL_FAILURE(w.openCard(tolvan::testing::sqliteConnection("shop", file, DBAccess::ReadOnly)));
    QueryCardModel* model = w.model;
    QueryCardView* view = w.view;
    ASSERT_TRUE(w.focusEditor());
    w.typeAndRun(QStringLiteral("select id, price from items"));
    ASSERT_TRUE(eventually([&] { return !model->isRunning() && model->pages().grid().rowCount() == 3; }));
    ButtonGroup* save = view->resultHeader()->saveButtons();
    ASSERT_TRUE(eventually([&] { return save->isVisible(); }));
    QTest::mouseClick(save, Qt::LeftButton, {}, save->itemRect(0).center().toPoint());
    QFileDialog* dialog = nullptr;
    ASSERT_TRUE(eventually([&] {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* shown = qobject_cast<QFileDialog*>(top); shown && shown->isVisible()) dialog = shown;
        return dialog != nullptr;
    }));
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Save as CSV"));
    EXPECT_EQ(std::filesystem::path(dialog->directory().absolutePath().toStdString()),
              std::filesystem::canonical(folder));
    EXPECT_EQ(dialog->selectedFiles().value(0).section(u'/', -1), QStringLiteral("export.csv"));
    dialog->reject();
    QCoreApplication::processEvents();
    // Cancelled: nothing was saved there.
    EXPECT_TRUE(std::filesystem::is_empty(folder));
}

// Another program's write transaction on the file, held until it is let go:
// a write the box starts meanwhile waits on it.
class SQLiteWriteLock {
public:
    explicit SQLiteWriteLock(const std::filesystem::path& file) {
        EXPECT_EQ(sqlite3_open(file.c_str(), &db_), SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(db_, "begin immediate", nullptr, nullptr, nullptr), SQLITE_OK);
    }
    ~SQLiteWriteLock() { release(); }
    SQLiteWriteLock(const SQLiteWriteLock&) = delete;
    SQLiteWriteLock& operator=(const SQLiteWriteLock&) = delete;
    void release() {
        if (!db_) return;
        sqlite3_exec(db_, "rollback", nullptr, nullptr, nullptr);
        sqlite3_close(db_);
        db_ = nullptr;
    }

private:
    sqlite3* db_ = nullptr;
};

TEST(QueryCardViewEndToEnd, ACancelledWritePreviewSaysSoAndShowsNoPagingBar) {
    tolvan::testing::TempDir dir;
    const auto file = dir.path() / "shop.sqlite";
    tolvan::testing::execSQLite(file,
                                "create table items (id integer primary key, name text not null);"
                                "insert into items values (1, 'one'), (2, 'two');");
    QueryWindow w(dir.path() / "data");
    ASSERT_NO_FATAL_FAILURE(w.openCard(tolvan::testing::sqliteConnection("shop", file, DBAccess::Preview)));
    const std::shared_ptr<TolvanClient>& client = w.client;
    ProjectWindow* window = w.window;
    QueryCardModel* model = w.model;
    QueryCardView* view = w.view;
    CardCell* cell = w.cell();
    ASSERT_NE(cell, nullptr);
    ASSERT_NE(cell->handle(), nullptr);
    window->activateWindow();
    ASSERT_TRUE(eventually([&] { return view->editor()->textView()->hasFocus(); }));
    QTest::keyClicks(view->editor()->textView(), QStringLiteral("update items set name = 'renamed'"));

    // The write waits on another program's transaction while the person
    // gives up on it with the cancel key.
    SQLiteWriteLock lock(file);
    QTest::keyClick(view->editor()->textView(), Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(eventually([&] { return view->cancelButton()->isVisible(); }));
    QTest::keyClick(view->editor()->textView(), Qt::Key_Period, Qt::ControlModifier);
    ASSERT_TRUE(eventually([&] {
        const auto* done = model->result().state() ? model->result().state()->complete() : nullptr;
        return done && done->commandTag == "cancelled" && !model->isRunning();
    }));
    QCoreApplication::processEvents();

    QueryCardBars* bars = view->results()->bars();
    EXPECT_FALSE(bars->footerRow()->isVisible());
    EXPECT_FALSE(bars->previewRow()->isVisible());
    EXPECT_EQ(view->results()->resultContent(), view->results()->idleLabel());
    EXPECT_TRUE(view->runButton()->isVisible());
    EXPECT_FALSE(view->cancelButton()->isVisible());
    const QRect handle(cell->handle()->mapTo(cell, QPoint(0, 0)), cell->handle()->size());
    // The status reads in either look: its tone follows a change of look.
    QLabel* status = view->results()->idleLabel();
    const auto settle = [status] {
        for (int i = 0; i < 3; ++i) QApplication::processEvents();
        const QPalette shown = status->palette();
        EXPECT_GT(std::abs(shown.color(QPalette::WindowText).lightness() - shown.color(QPalette::Window).lightness()),
                  100);
    };
    for (const auto& shot : testing::expectSoundShots(*cell, QStringLiteral("query-window"),
                                                      QStringLiteral("cancelled-preview"), settle)) {
        const QStringList lines = shot.lines(cell, cell);
        ASSERT_EQ(lines.size(), 4) << lines.join(u'|').toStdString();
        EXPECT_TRUE(lines[0].startsWith(QStringLiteral("SQL update items set name = 'renamed'")))
            << lines[0].toStdString();
        EXPECT_EQ(lines[1], QStringLiteral("shop PREVIEW FIRST History Snippets Preview"));
        EXPECT_EQ(lines[2], QStringLiteral("1 update items set name = 'renamed'"));
        EXPECT_TRUE(lines[3].startsWith(QStringLiteral("Preview cancelled · rolled back · after ")))
            << lines[3].toStdString();
        // Nothing a person reads or clicks lies under the resize strip.
        for (const auto& text : shot.texts) EXPECT_FALSE(handle.intersects(text.rect)) << text.text.toStdString();
    }
    for (const QAbstractButton* button : cell->findChildren<QAbstractButton*>()) {
        if (!button->isVisible()) continue;
        const QRect at(button->mapTo(cell, QPoint(0, 0)), button->size());
        EXPECT_TRUE(QRect(QPoint(0, 0), cell->size()).contains(at)) << button->text().toStdString();
        EXPECT_FALSE(handle.intersects(at)) << button->text().toStdString();
    }

    // Let go, the write the box still had under way is rolled back, and the
    // card stays as it was.
    lock.release();
    ASSERT_TRUE(eventually([&] {
        return tolvan::testing::firstCell(*client, "shop", "select count(*) from items where name = 'renamed'") ==
               std::optional<std::string>("0");
    }));
    QCoreApplication::processEvents();
    EXPECT_FALSE(bars->footerRow()->isVisible());
    EXPECT_EQ(model->result().state()->complete()->commandTag, "cancelled");
}

// A read whose first rows come at once and whose rest the database is slow
// to find, cancelled while the box holds more rows than the grid shows: the
// status line and the footer count the same rows, the ones the card kept.
TEST(QueryCardViewEndToEnd, ACancelledReadCountsTheRowsItKeptAlikeInItsStatusAndItsFooter) {
    tolvan::testing::TempDir dir;
    const auto file = shopItems(dir, "name text not null", 3000, "'item ' || i");
    QueryWindow w(dir.path() / "data");
    ASSERT_NO_FATAL_FAILURE(w.openCard(tolvan::testing::sqliteConnection("shop", file, DBAccess::ReadOnly)));
    QueryCardModel* model = w.model;
    QueryCardView* view = w.view;
    CardCell* cell = w.cell();
    ASSERT_NE(cell, nullptr);
    ASSERT_TRUE(w.focusEditor());
    // The first 1,500 rows match at once; every later one costs a scan of
    // millions of pairs that never matches, so the run is still under way.
    QTest::keyClicks(view->editor()->textView(), QStringLiteral("select id, name from items a where id <= 1500"));
    QTest::keyClick(view->editor()->textView(), Qt::Key_Return);
    QTest::keyClicks(view->editor()->textView(),
                     QStringLiteral("or (select count(*) from items b, items c where b.id < a.id) < 0"));
    QTest::keyClick(view->editor()->textView(), Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(eventually([&] {
        return model->result().state() && model->result().state()->isRunning() &&
               model->result().bufferedRows() == 1500 && model->pages().grid().rowCount() == 500;
    }));
    EXPECT_EQ(model->statusLine(), QStringLiteral("Running · 1,500 rows so far"));
    QTest::keyClick(view->editor()->textView(), Qt::Key_Period, Qt::ControlModifier);
    ASSERT_TRUE(eventually([&] {
        const auto* done = model->result().state() ? model->result().state()->complete() : nullptr;
        return done && done->commandTag == "cancelled" && !model->isRunning();
    }));
    QCoreApplication::processEvents();
    EXPECT_EQ(model->pages().grid().rowCount(), 500);

    const auto settle = [] {
        for (int i = 0; i < 3; ++i) QApplication::processEvents();
    };
    // The card's title is the long statement, cut as titles are.
    const auto* title = cell->findChild<CardTitle*>();
    ASSERT_NE(title, nullptr);
    for (const auto& shot : testing::expectSoundShots(*cell, QStringLiteral("query-window"),
                                                      QStringLiteral("cancelled-read"), settle, {title->shownText()})) {
        QStringList lines = shot.lines(cell, cell);
        ASSERT_GE(lines.size(), 8) << lines.join(u'|').toStdString();
        EXPECT_EQ(
            lines.mid(0, 4),
            (QStringList{QStringLiteral("SQL ") + title->shownText() + QStringLiteral(" shop \u00b7 ro"),
                         QStringLiteral("shop RO History Snippets Run"),
                         QStringLiteral("1 select id , name from items a where id <= 1500"),
                         QStringLiteral("2 or ( select count (*) from items b, items c where b. id < a. id ) < 0")}))
            << lines.join(u'|').toStdString();
        // The time the run took varies; the rest of the status line is fixed.
        const QRegularExpression status(QStringLiteral(
            "^Cancelled \u00b7 500 rows \u00b7 after \\d+ ms 2 cols Copy as TSV Markdown Save as CSV JSON$"));
        EXPECT_TRUE(status.match(lines[4]).hasMatch()) << lines[4].toStdString();
        EXPECT_EQ(lines.mid(5, 3), (QStringList{QStringLiteral("# id name"), QStringLiteral("integer text"),
                                                QStringLiteral("1 1 item 1")}));
        EXPECT_EQ(lines.last(),
                  QStringLiteral("First 500 rows. The query was stopped here. Last 500 Rows Load up to 15,000"))
            << lines.join(u'|').toStdString();
    }

    // In a narrow card the footer's text gives up its room to the buttons:
    // it ends in "…" and says the rest on hover, never cut through a letter.
    ASSERT_TRUE(w.narrow());
    settle();
    const ElidedText* footer = view->results()->bars()->footerText();
    const ElidedText* status = view->resultHeader()->statusLabel();
    EXPECT_EQ(footer->whole(), QStringLiteral("First 500 rows. The query was stopped here."));
    ASSERT_TRUE(footer->elided());
    EXPECT_EQ(footer->toolTip(), footer->whole());
    EXPECT_TRUE(footer->whole().startsWith(footer->text().chopped(1))) << footer->text().toStdString();
    QStringList ellipses{title->shownText(), footer->text()};
    if (status->elided()) ellipses << status->text();
    for (const auto& shot : testing::expectSoundShots(*cell, QStringLiteral("query-window"),
                                                      QStringLiteral("narrow-cancelled-read"), settle, ellipses)) {
        const QStringList lines = shot.lines(cell, cell);
        ASSERT_GE(lines.size(), 2) << lines.join(u'|').toStdString();
        EXPECT_EQ(lines.last(), footer->text() + QStringLiteral(" Last 500 Rows Load up to 15,000"))
            << lines.join(u'|').toStdString();
    }
}

// A write previewed in a narrow card: the bar and the status line count
// its rows with the grouping of the card's other counts, and every text a
// person reads there fits the card, in either look: what has no room ends
// in "…" with its whole text in its tooltip, never cut through a letter.
TEST(QueryCardViewEndToEnd, AWritePreviewedInANarrowCardGroupsItsCountAndFitsItsTexts) {
    tolvan::testing::TempDir dir;
    const auto file = shopItems(dir, "price integer not null", 3000, "i");
    QueryWindow w(dir.path() / "data");
    ASSERT_NO_FATAL_FAILURE(w.openCard(tolvan::testing::sqliteConnection("shop", file, DBAccess::Preview)));
    QueryCardModel* model = w.model;
    QueryCardView* view = w.view;
    CardCell* cell = w.cell();
    ASSERT_NE(cell, nullptr);
    ASSERT_TRUE(w.narrow());
    ASSERT_TRUE(w.focusEditor());
    const QueryCardBars* bars = view->results()->bars();
    const ElidedText* status = view->resultHeader()->statusLabel();
    const auto* title = cell->findChild<CardTitle*>();
    ASSERT_NE(title, nullptr);
    const auto settle = [] {
        for (int i = 0; i < 3; ++i) QApplication::processEvents();
    };
    const auto preview = [&](const QString& sql) {
        view->editor()->textView()->selectAll();
        QTest::keyClick(view->editor()->textView(), Qt::Key_Delete);
        w.typeAndRun(sql);
        return eventually([&] { return model->runs().pending().has_value() && !model->isRunning(); });
    };
    // The card as a person reads it; `statusWhole` and `barStatus` are what
    // the status line and the bar's status say in full.
    const auto expectCard = [&](const QString& state, const QString& editorLine, const QRegularExpression& statusWhole,
                                const QString& barStatus, const QString& runButtons) {
        SCOPED_TRACE(state.toStdString());
        settle();
        const QRegularExpression time(QStringLiteral("^Rolled back \u00b7 previewed in \\d+ ms$"));
        EXPECT_TRUE(statusWhole.match(status->whole()).hasMatch()) << status->whole().toStdString();
        EXPECT_EQ(status->whole(), model->statusLine());
        EXPECT_TRUE(time.match(bars->previewTime()->whole()).hasMatch()) << bars->previewTime()->whole().toStdString();
        EXPECT_EQ(bars->previewStatus()->whole(), barStatus);
        QStringList ellipses{title->shownText()};
        for (const ElidedText* text : {status, static_cast<const ElidedText*>(bars->previewTime()),
                                       static_cast<const ElidedText*>(bars->previewStatus())}) {
            if (!text->isVisible() || !text->elided()) continue;
            // A cut text still begins as its whole text does and tells the rest on hover.
            EXPECT_TRUE(text->text().endsWith(QChar(0x2026))) << text->text().toStdString();
            EXPECT_TRUE(text->whole().startsWith(text->text().chopped(1))) << text->text().toStdString();
            EXPECT_EQ(text->toolTip(), text->whole());
            ellipses << text->text();
        }
        const QString bar = QStringList{QStringLiteral("Preview Would update 3,000 rows"), bars->previewTime()->text(),
                                        bars->previewStatus()->isVisible() ? bars->previewStatus()->text() : QString(),
                                        QStringLiteral("Discard Apply")}
                                .filter(QRegularExpression(QStringLiteral(".")))
                                .join(u' ');
        for (const auto& shot :
             testing::expectSoundShots(*cell, QStringLiteral("query-window"), state, settle, ellipses)) {
            const QStringList lines = shot.lines(cell, cell);
            ASSERT_GE(lines.size(), 8) << lines.join(u'|').toStdString();
            EXPECT_EQ(
                lines.mid(0, 8),
                (QStringList{QStringLiteral("SQL ") + title->shownText() + QStringLiteral(" shop \u00b7 preview first"),
                             QStringLiteral("shop PREVIEW FIRST History Snippets ") + runButtons, editorLine,
                             status->text() + QStringLiteral(" 2 cols Copy as TSV Markdown Save as CSV JSON"), bar,
                             QStringLiteral("# id price"), QStringLiteral("integer integer"), QStringLiteral("1 1 2")}))
                << lines.join(u'|').toStdString();
        }
    };

    ASSERT_TRUE(preview(QStringLiteral("update items set price = price + 1")));
    EXPECT_EQ(bars->previewSentence()->text(), QStringLiteral("Would update 3,000 rows"));
    expectCard(QStringLiteral("narrow-preview"), QStringLiteral("1 update items set price = price + 1"),
               QRegularExpression(QStringLiteral("^Would update 3,000 rows \u00b7 First 50 rows, stopped here shown "
                                                 "\u00b7 rolled back \u00b7 previewed in \\d+ ms$")),
               QString(), QStringLiteral("Apply"));

    // Edited since: the bar says so, in what room it has.
    QTest::keyClicks(view->editor()->textView(), QStringLiteral(" where id > 10"));
    ASSERT_TRUE(eventually([&] { return !model->runs().canApply(); }));
    expectCard(QStringLiteral("narrow-edited"), QStringLiteral("1 update items set price = price + 1 where id > 10"),
               QRegularExpression(QStringLiteral("^Would update 3,000 rows \u00b7 First 50 rows, stopped here shown "
                                                 "\u00b7 rolled back \u00b7 previewed in \\d+ ms$")),
               QStringLiteral("The SQL changed since the preview."), QStringLiteral("Preview Apply"));

    // A write that returns every row it changed.
    ASSERT_TRUE(preview(QStringLiteral("update items set price = price + 1 returning id, price")));
    expectCard(QStringLiteral("narrow-returning"),
               QStringLiteral("1 update items set price = price + 1 returning id , price"),
               QRegularExpression(QStringLiteral(
                   "^Would update 3,000 rows \u00b7 3,000 rows shown \u00b7 rolled back \u00b7 previewed in \\d+ ms$")),
               QString(), QStringLiteral("Apply"));
    // Nothing was written by the previews.
    EXPECT_EQ(tolvan::testing::firstCell(*w.client, "shop", "select sum(price) from items"),
              std::optional<std::string>("4501500"));
}

}  // namespace
}  // namespace tolvan::ui
