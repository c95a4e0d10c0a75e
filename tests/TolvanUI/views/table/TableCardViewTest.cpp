// The table card's view over a card made as the window's openers make it, in
// a card context on a scripted box with the real connections' schemas and
// SQL library: the filter field, the tabs, the row detail, the footer and
// the question before staged edits are dropped. What the openers do with a
// card the view asks for is checked with the openers.

#include "TolvanUI/views/table/TableCardView.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTest>

#include "TolvanCore/browse/BrowsePage.h"
#include "TolvanCore/browse/BrowseRequest.h"
#include "TolvanCore/browse/RowCount.h"
#include "TolvanCore/db/DBConnection.h"
#include "TolvanCore/db/schema/DBSchema.h"
#include "TolvanCore/db/schema/TableDDL.h"
#include "TolvanCore/workspace/CardBody.h"
#include "TolvanUI/models/banners/Banners.h"
#include "TolvanUI/models/cards/WorkspaceCard.h"
#include "TolvanUI/models/connections/ConnectionSchemas.h"
#include "TolvanUI/models/grid/GridEditor.h"
#include "TolvanUI/models/history/SQLLibrary.h"
#include "TolvanUI/models/projects/ProjectList.h"
#include "TolvanUI/models/table/TableCardModel.h"
#include "TolvanUI/models/table/TableLoads.h"
#include "TolvanUI/models/workspace/Workspace.h"
#include "TolvanUI/views/deck/DetailBeside.h"
#include "TolvanUI/views/deck/RowPanel.h"
#include "TolvanUI/views/design/buttons/ButtonGroup.h"
#include "TolvanUI/views/design/buttons/PartButton.h"
#include "TolvanUI/views/design/buttons/PartSwitcher.h"
#include "TolvanUI/views/editor/CompletingField.h"
#include "TolvanUI/views/grid/GridCellEditor.h"
#include "TolvanUI/views/grid/GridContextMenus.h"
#include "TolvanUI/views/grid/GridCoordinator.h"
#include "TolvanUI/views/grid/GridEditBar.h"
#include "TolvanUI/views/grid/GridTableView.h"
#include "TolvanUI/views/grid/GridView.h"
#include "TolvanUI/views/table/DDLView.h"
#include "TolvanUI/views/table/ReferencedBySection.h"
#include "TolvanUI/views/table/StructureView.h"
#include "TolvanUI/views/table/TableCardFooter.h"
#include "TolvanUI/views/table/TableCardRows.h"
#include "TolvanUI/views/table/TableFilterBox.h"
#include "tests/TolvanUI/support/FakeCardContext.h"
#include "tests/TolvanUI/support/RecordingSystemActions.h"
#include "tests/TolvanUI/support/ScreenshotChecks.h"

namespace tolvan::ui {
namespace {

using testing::Shot;

// The table most tests open. Column order matters: the editor addresses cells by position here, so
// status is column 1, and viewPage returns its columns in the same order.
DBTable viewOrders() {
    DBTable t;
    t.schema = "public";
    t.name = "orders";
    t.columns = {{"id", "int4", false, std::nullopt, 1},
                 {"status", "text", true, std::nullopt, 2},
                 {"customer_id", "int4", true, std::nullopt, 3}};
    t.primaryKey = {"id"};
    t.foreignKeys = {{"orders_customer", {"customer_id"}, "public", "customers", {"id"}}};
    return t;
}

// Rows count up from 1, odd ones "paid" and even ones null: viewPage(3, false) gives (1, paid,
// 101), (2, null, 102), (3, paid, 103). With rows at 0 it gives just the columns and, if `more` is
// set, a next position, for tests that add their own rows.
BrowsePage viewPage(int rows, bool more) {
    BrowsePage page;
    page.columns = {{"id", "int4", {}, {}, {}},
                    {"status", "text", {}, {}, {}},
                    {"customer_id", "int4", QueryResult::ForeignKey{"public", "customers", "id"}, {}, {}}};
    for (int i = 1; i <= rows; ++i)
        page.rows.push_back(
            {std::to_string(i), i % 2 ? std::optional<std::string>("paid") : std::nullopt, std::to_string(100 + i)});
    // A page without a next position is the last one, which the footer shows as "end".
    if (more) page.next = BrowsePosition::after({std::to_string(rows)});
    page.durationMs = 12;
    return page;
}

// Holds what a table card needs, from harness to view. The members are declared in the order they
// depend on each other, so the schemas that the card's model reads its access and dialect through
// outlive both the card and the view.
struct ViewRig {
    testing::BoxHarness h;
    testing::FakeCardContext context{h};
    std::unique_ptr<ConnectionSchemas> schemas;
    std::unique_ptr<SQLLibrary> library;
    testing::RecordingSystemActions system;
    std::shared_ptr<WorkspaceCard> card;
    std::unique_ptr<TableCardView> view;

    explicit ViewRig(DBAccess access = DBAccess::ReadOnly, std::vector<Filter> filters = {},
                     const DBTable& table = viewOrders()) {
        h.seedShop();
        h.box->projects.front().connections = {"pg"};
        testing::GitParts& parts = context.parts;
        parts.open();
        schemas = std::make_unique<ConnectionSchemas>(parts.projectList(), parts.banners(), parts.calls(), h.clock);
        library = std::make_unique<SQLLibrary>(parts.reporter(), parts.cardLookup(), *schemas, parts.calls(), h.clock);
        // The schemas and the library have to be in place before context.context() is called for
        // the view further down.
        context.schemaReads = schemas.get();
        context.queryLibrary = library.get();
        DBConnection pg;
        pg.id = "pg";
        pg.name = "pg";
        pg.kind = DBKind::postgres();
        pg.access = access;
        parts.projectList().setAllConnections({pg});
        // Queued before the card is made, since openTableCard starts the first load at once. The
        // drain after it finishes that load, so the view begins over three loaded rows.
        h.client->answer("browse", viewPage(3, false));
        card = openTableCard(table, std::move(filters));
        h.drain();
        view = std::make_unique<TableCardView>(context.context(), *card, model(),
                                               TableCardView::Services{*h.prefs, system, h.clock});
        view->resize(900, 420);
        view->show();
    }
    // The view is built over *card and goes first; resetting card then gives up the rig's share in
    // it.
    ~ViewRig() {
        view.reset();
        card.reset();
    }
    // A card of `table` on "pg" as the window's openers make one: on the
    // window's client and clock, reading the connection's access and dialect
    // through the schemas, last in the workspace, its first page loading.
    std::shared_ptr<WorkspaceCard> openTableCard(const DBTable& table, std::vector<Filter> filters) {
        auto made = std::make_unique<TableCardModel>(context.parts.calls(), h.clock, "pg", table, std::move(filters));
        made->setAccessOf(schemas->accessOf());
        made->setDialectOf(schemas->dialectOf());
        // The model is moved into the card next, so the load below goes through this reference and
        // not through the emptied pointer.
        TableCardModel& loading = *made;
        auto opened = std::make_shared<WorkspaceCard>(Uuid::random(), std::move(made), std::nullopt, Timestamp{}, false,
                                                      std::nullopt);
        workspace().insert(opened);
        auto first = loading.loads().load(BrowsePosition::first());
        return opened;
    }
    ProjectList& projectList() const { return context.parts.projectList(); }
    Workspace& workspace() const { return context.parts.workspace(); }
    testing::FakeCardOpeners& openers() const { return context.parts.cardLookup().fakeOpeners; }
    TableCardModel& model() const { return static_cast<TableCardModel&>(card->model()); }
    // Decodes the request, argument 1, of each recorded browse call, the newest at the back. The
    // rig's own first load is among them, so tests note the size beforehand and compare against
    // that.
    std::vector<BrowseRequest> browses() const {
        std::vector<BrowseRequest> out;
        for (const auto& call : h.client->calls("browse")) out.push_back(call.args.at(1).get<BrowseRequest>());
        return out;
    }
    // Replaces the whole text and presses Return as a user would. The completion popup is closed
    // first so that it cannot take the key. This also drains, so an answer for the load has to be
    // queued before the call.
    void submit(const QString& text) {
        view->filterBox()->field()->setText(text);
        view->filterBox()->field()->closePopup();
        QTest::keyClick(view->filterBox()->field(), Qt::Key_Return);
        h.drain();
    }
};

TEST(TableCardView, ShowsTheOpenedFiltersAndSubmitsTheWhereText) {
    ViewRig rig(DBAccess::ReadOnly, {Filter::equals("customer_id", "7")});
    EXPECT_EQ(rig.view->filterBox()->field()->text(), QStringLiteral("customer_id = 7"));
    EXPECT_EQ(rig.view->footer()->text(), QStringLiteral("3 rows · 12 ms · end"));

    // Each text with the filters it should parse to. The second shows that a leading WHERE is
    // accepted and that "and" splits the text into two filters in written order, with the value of
    // id > 1 kept as the string "1".
    const struct Case {
        const char* text;
        std::vector<Filter> sent;
    } cases[] = {
        {"status = 'paid'", {Filter::equals("status", "paid")}},
        {"WHERE status = 'paid' and id > 1", {Filter::equals("status", "paid"), Filter{"id", Filter::Op::Gt, {"1"}}}},
        {"", {}},
        {"", {}},  // the same text again loads again
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const auto before = rig.browses().size();
        rig.h.client->answer("browse", viewPage(2, false));
        rig.submit(QString::fromUtf8(c.text));
        // Exactly one load per submit, even when the blank text is sent twice, so an unchanged
        // filter still refreshes the rows.
        ASSERT_EQ(rig.browses().size(), before + 1);
        EXPECT_EQ(rig.browses().back().filters, c.sent);
        // New filters start again from the first page, because a position in the old result means
        // nothing in the new one.
        EXPECT_EQ(rig.browses().back().page, BrowsePosition::first());
        EXPECT_EQ(rig.model().filters(), c.sent);
    }
}

TEST(TableCardView, AFilterThatDoesNotParseShowsItsErrorAndLoadsNothing) {
    ViewRig rig;
    const auto before = rig.browses().size();
    rig.submit(QStringLiteral("status = 'paid"));
    // The text is parsed before anything is sent, so a parse error costs no request and the loaded
    // rows stay.
    EXPECT_EQ(rig.browses().size(), before);
    EXPECT_EQ(rig.view->filterBox()->error(), QStringLiteral("unclosed quote"));
    EXPECT_TRUE(rig.view->filterBox()->errorLabel()->isVisible());
    EXPECT_EQ(rig.view->filterBox()->field()->text(), QStringLiteral("status = 'paid"));
    // Typing keeps the error; the next good submit takes it away.
    QTest::keyClick(rig.view->filterBox()->field(), Qt::Key_Backspace);
    // The field now holds "status = 'pai", but the error still describes the last submit.
    EXPECT_TRUE(rig.view->filterBox()->error().has_value());
    rig.h.client->answer("browse", viewPage(1, false));
    rig.submit(QStringLiteral("status = 'paid'"));
    EXPECT_FALSE(rig.view->filterBox()->error().has_value());
    EXPECT_FALSE(rig.view->filterBox()->errorLabel()->isVisible());
}

TEST(TableCardView, AddingAFilterFromTheGridAppendsItOnce) {
    ViewRig rig(DBAccess::ReadOnly, {Filter::equals("customer_id", "7")});
    const auto before = rig.browses().size();
    // Answers any number of loads, so one started by mistake for the duplicate would complete and
    // show up in the count.
    rig.h.client->answerAlways("browse", viewPage(1, false));
    rig.view->addFilter("customer_id", Filter::Op::Eq, "7");
    rig.h.drain();
    // Same column, operator and value as the filter already there, so nothing is added and nothing
    // is loaded.
    EXPECT_EQ(rig.browses().size(), before);
    // IsNull takes no operand, hence nullopt. The new condition is joined to the text already in
    // the field with "and".
    rig.view->addFilter("status", Filter::Op::IsNull, std::nullopt);
    rig.h.drain();
    EXPECT_EQ(rig.browses().size(), before + 1);
    EXPECT_EQ(rig.view->filterBox()->field()->text(), QStringLiteral("customer_id = 7 and status is null"));
}

TEST(TableCardView, TabsSwitchTheContentAndTheRowDetailStaysForTheDataTab) {
    ViewRig rig;
    // The index counts from 0 while the title uses the primary key: row 1 holds id 2, which gives
    // "orders #2".
    rig.view->rows().openRow(1);
    ASSERT_TRUE(rig.view->rows().detail());
    EXPECT_EQ(rig.view->rows().detail()->title, QStringLiteral("orders #2"));
    EXPECT_TRUE(rig.view->dataArea()->showsDetail());
    ASSERT_NE(rig.view->rows().rowPanel(), nullptr);

    PartSwitcher* tabs = rig.view->tabs();
    // Ends on Data on purpose. The opened row stays in rows() through all three tabs and only its
    // panel is hidden, so coming back shows it again, and the close button can then be clicked.
    const struct Case {
        int segment;
        TableCardTab tab;
        bool detail;
    } cases[] = {{1, TableCardTab::Structure, false}, {2, TableCardTab::Ddl, false}, {0, TableCardTab::Data, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.segment);
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->segmentRect(c.segment).center().toPoint());
        EXPECT_EQ(rig.view->tab(), c.tab);
        EXPECT_EQ(rig.view->dataArea()->showsDetail(), c.detail);
        EXPECT_TRUE(rig.view->rows().detail().has_value());
    }
    EXPECT_EQ(rig.view->structureView()->columnRows().size(), 3u);

    QTest::mouseClick(rig.view->rows().rowPanel()->closeButton(), Qt::LeftButton);
    rig.h.drain();
    EXPECT_FALSE(rig.view->rows().detail().has_value());
    EXPECT_FALSE(rig.view->dataArea()->showsDetail());
}

TEST(TableCardView, CopyAsTSVCopiesEveryBrowsedRowWithItsHeader) {
    ViewRig rig;
    QTest::mouseClick(rig.view->footer()->copyButton(), Qt::LeftButton);
    // The text has a header line, tabs between cells, NULL written out for a null, and no newline
    // at the end.
    ASSERT_EQ(rig.system.copied.size(), 1u);
    EXPECT_EQ(rig.system.copied[0],
              QStringLiteral("id\tstatus\tcustomer_id\n1\tpaid\t101\n2\tNULL\t102\n3\tpaid\t103"));
}

TEST(TableCardView, CopyAsTSVReadsDroppedPagesAgainOrSaysWhyNot) {
    ViewRig rig;
    // Seven pages of 500 rows, then the view far from the first page drops it.
    for (int page = 0; page < 7; ++page) {
        // Page 0 holds ids 1 to 500 and page 6 holds 3001 to 3500. Pages 0 to 5 carry a next
        // position, which loadMore needs to go on; the last has none.
        BrowsePage rows = viewPage(0, page < 6);
        for (int i = 0; i < 500; ++i) rows.rows.push_back({std::to_string(page * 500 + i + 1), "paid", "1"});
        rig.h.client->answer("browse", rows);
        if (page == 0) {
            auto first = rig.model().loads().load(BrowsePosition::first());
            rig.h.drain();
        } else {
            rig.model().loads().loadMore();
            rig.h.drain();
        }
    }
    // 7 × 500 rows: loading the first page again replaced the three rows the rig had loaded and
    // did not add to them.
    ASSERT_EQ(rig.model().grid().rowCount(), 3500);
    // Rows 3000 to 3010 lie in the seventh page, far enough away for the first to be dropped. A
    // dropped row reads as null while rowCount still counts it.
    rig.model().visibleChanged(3000, 3010);
    rig.h.drain();
    ASSERT_EQ(rig.model().grid().row(0), nullptr);

    // The failing case comes first and leaves the page dropped, so the second case has to read it
    // again as well.
    const struct Case {
        const char* name;
        bool fails;
    } cases[] = {{"the page cannot be read", true}, {"the page is read again", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rig.system.copied.clear();
        if (c.fails) {
            rig.h.client->fail("browse", APIError("db_unavailable", "the database is down"));
        } else {
            // `more` is true because the page being read again is followed by six others.
            BrowsePage again = viewPage(0, true);
            for (int i = 0; i < 500; ++i) again.rows.push_back({std::to_string(i + 1), "paid", "1"});
            rig.h.client->answer("browse", again);
        }
        rig.view->rows().copyAsTSV();
        rig.h.drain();
        // The copy asks for the missing page with the page size it was loaded with, and this is
        // the last request made.
        EXPECT_EQ(rig.browses().back().page, BrowsePosition::first());
        EXPECT_EQ(rig.browses().back().limit, 500);
        if (c.fails) {
            // A failed read leaves the clipboard alone, so no table with a hole in it is copied.
            // The footer starts the client's message with a capital and closes it with a full
            // stop.
            EXPECT_TRUE(rig.system.copied.empty());
            EXPECT_EQ(rig.view->footer()->text(), QStringLiteral("Copy failed. The database is down."));
        } else {
            ASSERT_EQ(rig.system.copied.size(), 1u);
            // One header and 3500 rows make 3501 lines, joined by 3500 newlines.
            EXPECT_EQ(rig.system.copied[0].count(u'\n'), 3500);
            EXPECT_TRUE(rig.system.copied[0].startsWith(QStringLiteral("id\tstatus\tcustomer_id\n1\tpaid\t1\n")));
        }
    }
    // The card's own grid keeps its pages as they were.
    EXPECT_EQ(rig.model().grid().row(0), nullptr);
}

TEST(TableCardView, LastWaitsForAKeyOrASort) {
    DBTable keyless = viewOrders();
    // With neither a key nor a sort the rows have no fixed order, so there is no end to page back
    // from.
    keyless.primaryKey.clear();
    ViewRig rig(DBAccess::ReadOnly, {}, keyless);
    EXPECT_FALSE(rig.view->footer()->lastEnabled());
    // Serves both loads below, the one for the sort and the one for Last.
    rig.h.client->answerAlways("browse", viewPage(1, false));
    rig.model().loads().sort("status");  // a header click
    rig.h.drain();
    EXPECT_TRUE(rig.view->footer()->lastEnabled());
    // Item 1 of the pager is Last; the click goes to its painted rectangle because it is not a
    // button of its own.
    QTest::mouseClick(rig.view->footer()->pages(), Qt::LeftButton, {},
                      rig.view->footer()->pages()->itemRect(1).center().toPoint());
    rig.h.drain();
    EXPECT_EQ(rig.browses().back().page, BrowsePosition::last());
}

TEST(TableCardView, StagedEditsAskBeforeTheFilterDropsThem) {
    // The rig is read-only by default, and staging an edit needs at least preview access.
    ViewRig rig(DBAccess::Preview);
    ASSERT_TRUE(rig.model().editor().canEdit());
    // Row 0, column 1 is the status of the first row, counted from 0 without the row number
    // column. The last argument is the value the page holds there, "paid".
    ASSERT_TRUE(rig.model().editor().setCell(0, 1, CellEdit::value("void"), std::string("paid")));
    const auto before = rig.browses().size();
    rig.submit(QStringLiteral("status = 'paid'"));
    ASSERT_TRUE(rig.model().editor().asking().has_value());
    EXPECT_EQ(rig.model().editor().asking()->what, QStringLiteral("filtering"));
    EXPECT_EQ(rig.browses().size(), before);
    // Cancel leaves the text, the filters and the edits as they were.
    rig.model().editor().answerCancel(rig.model().editor().asking()->id);
    // The typed text survives a cancel although the model's filters are still empty, so it can be
    // submitted again unchanged, as happens below.
    EXPECT_EQ(rig.view->filterBox()->field()->text(), QStringLiteral("status = 'paid'"));
    EXPECT_TRUE(rig.model().filters().empty());
    EXPECT_FALSE(rig.model().editor().edits().isEmpty());
    // Discard runs the filter after all.
    rig.submit(QStringLiteral("status = 'paid'"));
    // Queued only now because the submit stopped at the question; the load starts with the
    // discard.
    rig.h.client->answer("browse", viewPage(2, false));
    // The id is read again, since the cancelled question is over and the second submit asked a new
    // one.
    auto discard = rig.model().editor().answerDiscard(rig.model().editor().asking()->id);
    rig.h.drain();
    // One load in all: neither the two submits nor the cancel sent a request.
    EXPECT_EQ(rig.browses().size(), before + 1);
    EXPECT_EQ(rig.model().filters(), std::vector<Filter>{Filter::equals("status", "paid")});
}

TEST(TableCardView, TheDataTabShowsAFailedLoadInPlaceOfTheGrid) {
    ViewRig rig;
    EXPECT_EQ(rig.view->dataContent()->findChild<GridView*>(), rig.view->rows().grid());
    rig.h.client->fail("browse", APIError("db_unavailable", "connection refused"));
    rig.view->reload();
    rig.h.drain();
    // The grid is taken out of the content altogether; a grid that was merely hidden would still
    // be found here.
    EXPECT_EQ(rig.view->dataContent()->findChild<GridView*>(), nullptr);
    EXPECT_FALSE(rig.view->dataContent()->findChildren<QWidget*>().isEmpty());
}

TEST(TableCardView, TheEditBarFollowsTheConnectionsAccessAndTheTab) {
    ViewRig rig;
    EXPECT_FALSE(rig.view->editBar()->isVisible());
    // The connection turns to preview writes while the card is open: no reload needed.
    const auto loads = rig.browses().size();
    // Changes a copy and sets the whole list again. The model reads its access through the
    // schemas, so the new value reaches the editor, and from there the bar, without touching the
    // rows.
    DBConnection pg = rig.projectList().allConnections().front();
    pg.access = DBAccess::Preview;
    rig.projectList().setAllConnections({pg});
    rig.h.drain();
    EXPECT_EQ(rig.model().editor().access(), DBAccess::Preview);
    EXPECT_TRUE(rig.view->editBar()->isVisible());
    EXPECT_EQ(rig.browses().size(), loads);
    rig.view->setTab(TableCardTab::Structure);
    EXPECT_FALSE(rig.view->editBar()->isVisible());
    rig.view->setTab(TableCardTab::Data);
    EXPECT_TRUE(rig.view->editBar()->isVisible());
    // The connection goes away: the badge goes and the grid is read-only again.
    rig.projectList().setAllConnections({});
    rig.h.drain();
    EXPECT_EQ(rig.view->accessBadge(), nullptr);
    // An id that is no longer in the list counts as read-only, so edits cannot go on against a
    // connection that is gone.
    EXPECT_EQ(rig.model().editor().access(), DBAccess::ReadOnly);
    EXPECT_FALSE(rig.view->editBar()->isVisible());
}

TEST(TableCardView, TheRowDetailCountsItsReferencesAndOpensThemFiltered) {
    ViewRig rig;
    // customers(id) is referenced by orders.customer_id; the card shows customers.
    DBTable customers;
    customers.schema = "public";
    customers.name = "customers";
    customers.columns = {{"id", "int4", false, std::nullopt, 1}};
    customers.primaryKey = {"id"};
    DBSchema schema;
    // Both tables are needed: references to customers are found in the foreign keys of other
    // tables, here orders.customer_id.
    schema.tables = {viewOrders(), customers};
    rig.h.client->answer("schema", schema);
    BrowsePage page;
    page.columns = {{"id", "int4", {}, {}, {}}};
    page.rows = {{"7"}};
    // The rig's own card has already used up its answer, so this one goes to the customers card.
    rig.h.client->answer("browse", page);
    const auto card = rig.openTableCard(customers, {});
    rig.h.drain();
    auto& model = static_cast<TableCardModel&>(card->model());
    // A second view beside the rig's. It is a local declared after its card and is therefore
    // destroyed before it.
    TableCardView view(rig.context.context(), *card, model,
                       TableCardView::Services{*rig.h.prefs, rig.system, rig.h.clock});
    view.resize(900, 400);
    view.show();
    // Holds the count back so that the placeholder can be seen before the number; release("count")
    // below lets it through.
    rig.h.client->deferNext("count");
    rig.h.client->answer("count", RowCount{2, true, 1});
    view.rows().openRow(0);
    ASSERT_NE(view.rows().referencedBy(), nullptr);
    // isVisibleTo asks whether the section would show if the panel did, so the result does not
    // hang on the state of the window.
    EXPECT_FALSE(view.rows().referencedBy()->isVisibleTo(view.rows().rowPanel()));  // no schema loaded yet
    auto loading = rig.schemas->ensureSchema("pg", true);
    rig.h.drain();
    // Loading the schema fills the section of the row already open; the row need not be opened
    // again.
    ASSERT_EQ(view.rows().referencedBy()->rows().size(), 1u);
    EXPECT_TRUE(view.rows().referencedBy()->isVisibleTo(view.rows().rowPanel()));
    const QString id = view.rows().referencedBy()->model().shown().front().id;
    EXPECT_EQ(view.rows().referencedBy()->model().countText(id), QStringLiteral("…"));
    rig.h.client->release("count");
    rig.h.drain();
    EXPECT_EQ(view.rows().referencedBy()->model().countText(id), QStringLiteral("2"));

    QTest::mouseClick(view.rows().referencedBy()->rows().front(), Qt::LeftButton);
    rig.h.drain();
    ASSERT_FALSE(rig.openers().opened.empty());
    const auto& opened = rig.openers().opened.back();
    const auto* rows = opened.body.as<CardBody::Table>();
    ASSERT_TRUE(rows);
    EXPECT_EQ(rows->connection, "pg");
    EXPECT_EQ(rows->table, "orders");
    // The opened row's id, 7, becomes the condition on the referencing column, so the new card
    // lists just the orders of that customer. The same id ends up in the origin's label.
    EXPECT_EQ(rows->filters, std::vector<Filter>{Filter::equals("customer_id", "7")});
    ASSERT_TRUE(opened.origin);
    EXPECT_EQ(opened.origin->card, card->id());
    EXPECT_EQ(opened.origin->label, "Referenced by customers #7");
}

TEST(TableCardView, PinnedColumnsOutliveTheViewAndReferenceCellsOpenThroughTheCard) {
    ViewRig rig;
    // Ctrl+click on a reference cell: the card opens the referenced row,
    // here refused because the schema does not hold the table.
    GridTableView* table = rig.view->rows().grid()->table();
    // Column 0 of the grid is the row number, so customer_id is at 3. logicalIndex turns that
    // position on screen into the model's column.
    const QModelIndex cell = table->model()->index(0, table->horizontalHeader()->logicalIndex(3));
    QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::ControlModifier, table->visualRect(cell).center());
    rig.h.drain();
    ASSERT_EQ(rig.openers().followed.size(), 1u);
    const auto& followed = rig.openers().followed.front();
    // The reference comes from the page's third column, and the value is what row 1 holds there,
    // 100 + 1.
    EXPECT_EQ(followed.reference, (QueryResult::ForeignKey{"public", "customers", "id"}));
    EXPECT_EQ(followed.value, "101");
    EXPECT_EQ(followed.from, rig.card->id());

    GridCoordinator& coordinator = rig.view->rows().grid()->coordinator();
    coordinator.pin(3);  // through customer_id
    // Read back and not assumed to be 3, so the check below does not depend on how the coordinator
    // counts.
    const int pinned = coordinator.pinned();
    // A view built anew over the same card keeps its frozen columns.
    rig.view = std::make_unique<TableCardView>(rig.context.context(), *rig.card, rig.model(),
                                               TableCardView::Services{*rig.h.prefs, rig.system, rig.h.clock});
    rig.view->resize(900, 420);
    rig.view->show();
    EXPECT_EQ(rig.view->rows().grid()->coordinator().pinned(), pinned);
}

TEST(TableCardView, TheGridCopiesConditionsInTheConnectionsQuoting) {
    const struct Case {
        const char* name;
        DBKind kind;
        const char* condition;
    } cases[] = {
        {"postgres", DBKind::postgres(), "\"order\" = 'paid'"},
        {"mysql", DBKind::mysql(), "`order` = 'paid'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Read-only: the grid has no edit target to take a dialect from.
        ViewRig rig;
        // The kind is changed after the card was made: the dialect is looked up through the
        // schemas when needed, not fixed at opening.
        DBConnection connection = rig.projectList().allConnections().front();
        connection.kind = c.kind;
        rig.projectList().setAllConnections({connection});
        // A column whose name is a reserved word, so the condition quotes it.
        BrowsePage page;
        // The table has no column "order"; the grid takes its columns from the page, so the page
        // alone is enough to bring one in.
        page.columns = {{"id", "int4", {}, {}, {}}, {"order", "text", {}, {}, {}}};
        page.rows = {{std::string("1"), std::string("paid")}};
        rig.h.client->answer("browse", page);
        rig.view->reload();
        rig.h.drain();
        GridContextMenus* menus = GridContextMenus::of(*rig.view->rows().grid());
        ASSERT_NE(menus, nullptr);
        // Row counts from 0, while column 0 is the row number, so id is 1 and order is 2. The menu
        // belongs to the caller.
        std::unique_ptr<QMenu> menu(menus->cellMenu(0, 2));  // row 1's order
        QAction* where = nullptr;
        for (QAction* action : menu->actions())
            if (action->text() == QStringLiteral("Copy as Where")) where = action;
        ASSERT_NE(where, nullptr);
        where->trigger();
        rig.h.drain();
        ASSERT_FALSE(rig.system.copied.empty());
        EXPECT_EQ(rig.system.copied.back(), QString::fromUtf8(c.condition));
    }
}

TEST(TableCardView, TheDDLTabOfAMariaDBTableShowsTheServersTextOnceLookedAt) {
    const std::string server =
        "CREATE TABLE `orders` (\n  `id` int(11) NOT NULL,\n  PRIMARY KEY (`id`)\n) ENGINE=InnoDB DEFAULT "
        "CHARSET=utf8mb4";
    for (const DBKind& kind : {DBKind::mariadb(), DBKind::postgres()}) {
        SCOPED_TRACE(kind.text());
        ViewRig rig;
        DBConnection connection = rig.projectList().allConnections().front();
        connection.kind = kind;
        rig.projectList().setAllConnections({connection});
        // Queued for both kinds, so that when postgres makes no call it is because of its kind and
        // not for want of an answer.
        rig.h.client->answer("tableDDL", TableDDL{server});
        // Leaving the Data tab is not enough to fetch the statement; Structure is shown first to
        // prove it.
        rig.view->setTab(TableCardTab::Structure);
        rig.h.drain();
        EXPECT_EQ(rig.h.client->callCount("tableDDL"), 0u);  // not before the tab is shown
        rig.view->setTab(TableCardTab::Ddl);
        rig.h.drain();
        const bool mysqlFamily = kind == DBKind::mariadb();
        EXPECT_EQ(rig.h.client->callCount("tableDDL"), mysqlFamily ? 1u : 0u);
        // For mariadb this is the server's text unchanged, and for postgres a statement composed
        // from the table's own columns.
        const QString shown = rig.view->ddlView()->text();
        if (mysqlFamily) EXPECT_EQ(shown, QString::fromStdString(server));
        else EXPECT_TRUE(shown.startsWith(QStringLiteral("create table orders ("))) << shown.toStdString();
        EXPECT_EQ(rig.view->ddlView()->textView()->toPlainText(), shown);
        rig.view->ddlView()->copyButton()->click();
        ASSERT_FALSE(rig.system.copied.empty());
        // The button copies the text as shown, whichever of the two sources it came from.
        EXPECT_EQ(rig.system.copied.back(), shown);
    }
}

TEST(TableCardView, TheHeaderMenuOpensTheColumnsDistinctValuesRightAfterTheCard) {
    // The filter is there to show that the distinct values are counted within the card's rows: it
    // comes back as the where clause of the query.
    ViewRig rig(DBAccess::ReadOnly, {Filter::equals("status", "paid")});
    GridContextMenus* menus = GridContextMenus::of(*rig.view->rows().grid());
    ASSERT_NE(menus, nullptr);
    std::unique_ptr<QMenu> menu(menus->headerMenu(2));  // the status column
    ASSERT_NE(menu, nullptr);
    QAction* distinct = nullptr;
    for (QAction* action : menu->actions())
        if (action->text() == QStringLiteral("Distinct Values of status…")) distinct = action;
    ASSERT_NE(distinct, nullptr);
    distinct->trigger();
    rig.h.drain();
    const auto& cards = rig.workspace().cards();
    // number() counts from 1, so used as an index from 0 it points at the card after this one:
    // card number 1 is cards[0], and its neighbour is cards[1]. The assertion below keeps the
    // index in range when there is no neighbour.
    const auto at = std::size_t(*rig.workspace().number(rig.card->id()));
    ASSERT_GT(cards.size(), at);
    const CardBody body = cards[at]->model().body();
    ASSERT_TRUE(body.as<CardBody::Sql>());
    EXPECT_EQ(body.as<CardBody::Sql>()->connection, "pg");
    EXPECT_EQ(
        body.as<CardBody::Sql>()->query,
        "select status, count(*)\nfrom orders\nwhere \"status\" = 'paid'\ngroup by 1\norder by 2 desc\nlimit 100");
    // The new card also takes the focus, so the user lands on it.
    EXPECT_EQ(rig.workspace().focusedId(), cards[at]->id());

    // A grid whose owner takes no distinct values offers none.
    GridView bare(rig.h.clock, rig.system);
    // Shows the same rows without a table card behind them. The header menu is still made, only
    // without that entry.
    bare.updateGrid(rig.model().grid(), std::nullopt, nullptr);
    rig.h.drain();
    GridContextMenus* bareMenus = GridContextMenus::of(bare);
    ASSERT_NE(bareMenus, nullptr);
    std::unique_ptr<QMenu> plain(bareMenus->headerMenu(2));
    ASSERT_NE(plain, nullptr);
    for (QAction* action : plain->actions()) EXPECT_FALSE(action->text().startsWith(QStringLiteral("Distinct")));
}

// Each tab in both looks: the grid shows the page's rows in order (with the
// detail of the opened one beside, and a staged value in its cell), the
// structure one line per column, the DDL its statement; nothing cut.
TEST(TableCardViewScreenshots, RowsStructureDDLAndDetail) {
    // Preview access lets a value be staged further down and puts "PREVIEW FIRST" in the top line.
    ViewRig rig(DBAccess::Preview);
    rig.view->resize(1000, 360);
    // Reads the grid's rows back from a shot and keeps the first four texts of each: the row
    // number and the three columns.
    const auto gridRows = [&](const Shot& shot) {
        std::vector<QStringList> rows = testing::shownRowTexts(shot, *rig.view->rows().grid()->table(), *rig.view);
        for (QStringList& row : rows) row = row.mid(0, 4);  // the detail panel beside is not the grid's
        return rows;
    };
    // The first two texts are the row number and the id, which agree here because the ids start at
    // 1.
    const std::vector<QStringList> page{
        {"1", "1", "paid", "101"}, {"2", "2", "NULL", "102"}, {"3", "3", "paid", "103"}};
    for (const Shot& shot : testing::expectSoundShots(*rig.view, QStringLiteral("table"), QStringLiteral("rows"),
                                                      [&] { rig.h.drain(); })) {
        EXPECT_EQ(gridRows(shot), page);
        // value(0) gives an empty string when no line was read, so the check fails instead of
        // reading past the end.
        EXPECT_EQ(shot.lines(rig.view.get(), rig.view.get()).value(0),
                  QStringLiteral("where Filter, e.g. status_id = 4 and name ilike '%lens%' PREVIEW FIRST Data "
                                 "Structure DDL"));
    }
    rig.view->rows().openRow(0);
    for (const Shot& shot : testing::expectSoundShots(*rig.view, QStringLiteral("table"), QStringLiteral("rows-detail"),
                                                      [&] { rig.h.drain(); })) {
        EXPECT_EQ(gridRows(shot), page);
        const QStringList lines = shot.lines(rig.view.get(), rig.view.get());
        EXPECT_TRUE(lines.contains(QStringLiteral("status paid"))) << lines.join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(lines.contains(QStringLiteral("customer_id 101")));
    }
    // A staged value longer than its column is shortened in its cell, as
    // every cell is; the rest of the card is not.
    rig.model().editor().setCell(1, 1, CellEdit::value("refunded"), std::nullopt);
    // The last argument names the one text that may be cut; any other shortened text still fails
    // the shot.
    for (const Shot& shot : testing::expectSoundShots(*rig.view, QStringLiteral("table"), QStringLiteral("rows-staged"),
                                                      [&] { rig.h.drain(); }, {QStringLiteral("refund\u2026")})) {
        const std::vector<QStringList> rows = gridRows(shot);
        ASSERT_EQ(rows.size(), 3u);
        EXPECT_EQ(rows[1], (QStringList{"2", "2", "refund\u2026", "102"}));
    }
    rig.view->setTab(TableCardTab::Structure);
    // One line per column, in table order. The key is marked PK, and the foreign key appears as an
    // arrow to the column it points at.
    for (const Shot& shot : testing::expectSoundShots(*rig.view, QStringLiteral("table"),
                                                      QStringLiteral("card-structure"), [&] { rig.h.drain(); }))
        EXPECT_EQ(shot.lines(rig.view->structureView(), rig.view.get()),
                  (QStringList{QStringLiteral("id int4 not null PK"), QStringLiteral("status text null"),
                               QStringLiteral("customer_id int4 null \u2192 customers.id")}));
    rig.view->setTab(TableCardTab::Ddl);
    // The caption of the copy button sits level with the first line of the statement, so "Copy" is
    // read as part of it.
    for (const Shot& shot : testing::expectSoundShots(*rig.view, QStringLiteral("table"), QStringLiteral("card-ddl"),
                                                      [&] { rig.h.drain(); }))
        EXPECT_EQ(shot.lines(rig.view->ddlView(), rig.view.get()),
                  (QStringList{QStringLiteral("create table orders ( Copy"), QStringLiteral("id int4 not null,"),
                               QStringLiteral("status text,"), QStringLiteral("customer_id int4,"),
                               QStringLiteral("primary key (id),"),
                               QStringLiteral("constraint orders_customer foreign key (customer_id) references "
                                              "customers (id)"),
                               QStringLiteral(");")}));
}

}  // namespace
}  // namespace tolvan::ui
