/*
 * Puts one query card on screen, bound to the connection "pg", so that a test can press its keys
 * and buttons and then read both the widgets and the calls that reached the scripted client. The
 * constructor gives the schemas and the library to the context, registers the connection, makes
 * the card active and then builds the view on it. A test scripts an answer first, triggers the run
 * next and drains, so that the answer has reached the card before anything is checked. The free
 * functions build the pages to script.
 */
#pragma once
// A query card wired as the window's openers wire it, over the real
// connections' schemas and SQL library of a card context on a scripted box,
// shown in its view with recorded system actions, and the box's answers the
// view tests script: result pages, write previews and explain plans.

#include <memory>

#include <QTest>
#include <QWidget>

#include "TolvanCore/db/DBConnection.h"
#include "TolvanCore/query/ResultPage.h"
#include "TolvanUI/models/banners/Banners.h"
#include "TolvanUI/models/cards/WorkspaceCard.h"
#include "TolvanUI/models/connections/ConnectionSchemas.h"
#include "TolvanUI/models/history/SQLLibrary.h"
#include "TolvanUI/models/projects/ProjectList.h"
#include "TolvanUI/models/query/QueryCardModel.h"
#include "TolvanUI/models/query/QueryConnection.h"
#include "TolvanUI/models/scope/CardOpeners.h"
#include "TolvanUI/models/workspace/Workspace.h"
#include "TolvanUI/views/design/buttons/PartSwitcher.h"
#include "TolvanUI/views/editor/EditorTextView.h"
#include "TolvanUI/views/editor/SQLEditor.h"
#include "TolvanUI/views/query/QueryCardView.h"
#include "tests/TolvanUI/models/query/QueryCardFixture.h"
#include "tests/TolvanUI/support/FakeCardContext.h"
#include "tests/TolvanUI/support/RecordingSystemActions.h"

namespace tolvan::ui::testing {

// The view's callback captures this, which holds because the rig can be neither copied nor moved:
// it has unique_ptr members and declares its own destructor. Member order matters too, as the
// schemas and library must outlive the card wired to them.
struct QueryViewRig {
    BoxHarness h;
    FakeCardContext context{h};
    std::unique_ptr<ConnectionSchemas> schemas;
    std::unique_ptr<SQLLibrary> library;
    RecordingSystemActions system;
    std::shared_ptr<WorkspaceCard> card;
    std::unique_ptr<QueryCardView> view;
    // The view reads this through its callback when it asks, so a test can flip it after
    // construction.
    bool panelOpen = false;

    explicit QueryViewRig(DBAccess access = DBAccess::ReadOnly, QString sql = QStringLiteral("select * from orders"),
                          DBKind kind = DBKind::sqlite()) {
        h.seedShop();
        // Both ids belong to the project, but the constructor registers just "pg"; a test that
        // needs "live" adds it to the project list itself.
        h.box->projects.front().connections = {"pg", "live"};
        GitParts& parts = context.parts;
        parts.open();
        schemas = std::make_unique<ConnectionSchemas>(parts.projectList(), parts.banners(), parts.calls(), h.clock);
        library = std::make_unique<SQLLibrary>(parts.reporter(), parts.cardLookup(), *schemas, parts.calls(), h.clock);
        // The context gets plain pointers while the rig keeps ownership. They must be set before
        // context.context() is handed to the view below.
        context.schemaReads = schemas.get();
        context.queryLibrary = library.get();
        DBConnection pg;
        // The id is "pg" whatever the kind, SQLite by default, because wire() binds the card to
        // that id.
        pg.id = "pg";
        pg.name = "shop db";
        pg.kind = kind;
        pg.access = access;
        parts.projectList().setAllConnections({pg});
        card =
            std::make_shared<WorkspaceCard>(Uuid::random(), wire(sql), std::nullopt, Timestamp{}, false, std::nullopt);
        parts.workspace().insert(card);
        // The run key has its shortcut while its card is the active one, so without this line
        // pressRun() would send nothing.
        parts.workspace().setActiveId(card->id());
        h.drain();
        view = std::make_unique<QueryCardView>(
            context.context(), *card, model(),
            QueryCardView::Services{*h.prefs, system, h.clock, [this](const QWidget*) { return panelOpen; }});
        view->resize(900, 480);
        view->show();
        h.drain();
    }
    ~QueryViewRig() {
        // Calls a test left deferred are let go and drained while the card and the view still
        // exist, so that no late answer finds them gone. The view then goes before the card it was
        // built on.
        h.client->releaseAll();
        h.drain();
        view.reset();
        card.reset();
    }
    // The card's model on the window's client and clock, reading the
    // connection through the schemas and telling its runs to the openers.
    std::unique_ptr<QueryCardModel> wire(const QString& sql) {
        auto made = std::make_unique<QueryCardModel>(context.parts.calls(), h.clock, "pg", sql);
        made->connection().setAccessOf(schemas->accessOf());
        made->connection().setDialectOf(schemas->dialectOf());
        made->connection().setKindOf(schemas->kindOf());
        made->connection().setSchemaOf(schemas->schemaOf());
        made->setOnRan(
            [openers = &context.parts.cardLookup().openers()](const std::string& connection, const std::string& ran) {
                openers->queryRan(connection, ran);
            });
        return made;
    }
    ProjectList& projectList() const { return context.parts.projectList(); }
    Workspace& workspace() const { return context.parts.workspace(); }
    Banners& banners() const { return context.parts.banners(); }
    // The cast is unchecked. It holds because the constructor makes the card with the
    // QueryCardModel from wire().
    QueryCardModel& model() const { return static_cast<QueryCardModel&>(card->model()); }
    // Where keys go: the text view inside the card's SQL editor.
    EditorTextView* typing() const { return view->editor()->textView(); }
    // A range of length zero is a bare caret, with nothing selected.
    void caretAt(std::size_t offset) { model().text().setSelection(SQLRange{offset, 0}); }
    // Sends a real Ctrl+Enter through the focused editor instead of calling the model, so a dead
    // shortcut or blank SQL stops it as it would for a user. Returning from here does not mean
    // that a run took place.
    void pressRun() {
        typing()->setFocus();
        QTest::keyClick(typing(), Qt::Key_Return, Qt::ControlModifier);
        h.drain();
    }
    std::size_t queries() const { return h.client->callCount("query"); }
};

// rows is what the page carries and buffered what the box holds: 50 and 500 stand for the first 50
// of 500. The result id is new on each call.
inline ResultPage queryViewPage(std::int64_t rows, std::int64_t buffered, ResultState state) {
    return queryPage(Uuid::random(), 0, rows, buffered, std::move(state));
}

inline ResultPage queryViewPreview(const QueryViewRig& rig, bool wrote) {
    ResultPage page = queryViewPage(0, 0, queryComplete(0, "UPDATE 3", 12));
    page.columns.clear();
    // Counted from the rig's clock, not the system's, so the time lies ten minutes ahead in the
    // time the card sees.
    const auto later = rig.h.clock.wallNow() + std::chrono::seconds(600);
    page.preview = WritePreview{
        Uuid::random(), wrote, 3,
        Timestamp::fromMillis(std::chrono::duration_cast<std::chrono::milliseconds>(later.time_since_epoch()).count())};
    return page;
}

// An array with one object, the shape PostgreSQL gives a JSON plan. Its two times read as
// "Planning 0.20 ms · execution 12.35 ms" in the view, which a screenshot test looks for.
inline constexpr const char* kQueryViewPlan =
    R"json([{"Plan": {"Node Type": "Seq Scan", "Relation Name": "orders", "Total Cost": 11.5, "Plan Rows": 150,
                      "Actual Rows": 140, "Actual Loops": 1, "Actual Total Time": 12.0},
              "Planning Time": 0.2, "Execution Time": 12.345}])json";

// The box's answer to an explain: one row whose one cell is the plan.
inline ResultPage queryViewExplain(const char* plan) {
    ResultPage page;
    page.resultID = Uuid::random();
    page.columns = {QueryResult::Column{"QUERY PLAN", "json", std::nullopt, std::nullopt, std::nullopt}};
    page.rows = {{std::string(plan)}};
    // Must agree with the single row above and with the count in the state below.
    page.bufferedRows = 1;
    page.state = queryComplete(1);
    return page;
}

// Picks a tab with a click on its segment, as the user does.
inline void queryViewPickTab(QueryViewRig& rig, int index) {
    // The segment's rectangle is in the switcher's own coordinates, which is what mouseClick
    // expects. The tabs must be showing, so the rig needs a kind with a plan tab, such as
    // PostgreSQL.
    const QPoint at = rig.view->resultHeader()->tabs()->segmentRect(index).center().toPoint();
    QTest::mouseClick(rig.view->resultHeader()->tabs(), Qt::LeftButton, {}, at);
    rig.h.drain();
}

}  // namespace tolvan::ui::testing
