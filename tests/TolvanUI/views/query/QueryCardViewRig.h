#pragma once
// A query card wired by the window's openers on a scripted box, shown in its
// view with recorded system actions, and the box's answers the view tests
// script: result pages, write previews and explain plans.

#include <memory>

#include <QTest>
#include <QWidget>

#include "TolvanCore/db/DBConnection.h"
#include "TolvanCore/query/ResultPage.h"
#include "TolvanUI/models/query/QueryCardModel.h"
#include "TolvanUI/models/scope/CardContext.h"
#include "TolvanUI/models/scope/CardOpeners.h"
#include "TolvanUI/models/workspace/Workspace.h"
#include "TolvanUI/models/workspace/WorkspaceCard.h"
#include "TolvanUI/views/design/PartSwitcher.h"
#include "TolvanUI/views/editor/EditorTextView.h"
#include "TolvanUI/views/editor/SQLEditor.h"
#include "TolvanUI/views/query/QueryCardView.h"
#include "tests/TolvanUI/models/query/QueryCardFixture.h"
#include "tests/TolvanUI/support/RecordingSystemActions.h"
#include "tests/TolvanUI/support/WindowHarness.h"

namespace tolvan::ui::testing {

struct QueryViewRig {
    WindowHarness h;
    std::unique_ptr<AppModel> app;
    RecordingSystemActions system;
    std::shared_ptr<WorkspaceCard> card;
    std::unique_ptr<QueryCardView> view;
    bool panelOpen = false;

    explicit QueryViewRig(DBAccess access = DBAccess::ReadOnly, QString sql = QStringLiteral("select * from orders"),
                          DBKind kind = DBKind::sqlite()) {
        h.seedShop();
        h.box->projects.front().connections = {"pg", "live"};
        app = h.makeWindow();
        h.open(*app);
        DBConnection pg;
        pg.id = "pg";
        pg.name = "shop db";
        pg.kind = kind;
        pg.access = access;
        app->projectList().setAllConnections({pg});
        card = std::make_shared<WorkspaceCard>(Uuid::random(), app->openers().wireQueryCard("pg", sql.toStdString()),
                                               std::nullopt, Timestamp{}, false, std::nullopt);
        app->workspace().insert(card);
        app->workspace().setActiveId(card->id());
        h.drain();
        view = std::make_unique<QueryCardView>(
            CardContext::of(*app), *card, model(),
            QueryCardView::Services{*h.prefs, system, h.clock, [this](const QWidget*) { return panelOpen; }});
        view->resize(900, 480);
        view->show();
        h.drain();
    }
    ~QueryViewRig() {
        h.client->releaseAll();
        h.drain();
        view.reset();
    }
    QueryCardModel& model() const { return static_cast<QueryCardModel&>(card->model()); }
    // Where keys go: the text view inside the card's SQL editor.
    EditorTextView* typing() const { return view->editor()->textView(); }
    void caretAt(std::size_t offset) { model().text().setSelection(SQLRange{offset, 0}); }
    void pressRun() {
        typing()->setFocus();
        QTest::keyClick(typing(), Qt::Key_Return, Qt::ControlModifier);
        h.drain();
    }
    std::size_t queries() const { return h.client->callCount("query"); }
};

inline ResultPage queryViewPage(std::int64_t rows, std::int64_t buffered, ResultState state) {
    return queryPage(Uuid::random(), 0, rows, buffered, std::move(state));
}

inline ResultPage queryViewPreview(const QueryViewRig& rig, bool wrote) {
    ResultPage page = queryViewPage(0, 0, queryComplete(0, "UPDATE 3", 12));
    page.columns.clear();
    const auto later = rig.h.clock.wallNow() + std::chrono::seconds(600);
    page.preview = WritePreview{
        Uuid::random(), wrote, 3,
        Timestamp::fromMillis(std::chrono::duration_cast<std::chrono::milliseconds>(later.time_since_epoch()).count())};
    return page;
}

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
    page.bufferedRows = 1;
    page.state = queryComplete(1);
    return page;
}

// Picks a tab with a click on its segment, as the user does.
inline void queryViewPickTab(QueryViewRig& rig, int index) {
    const QPoint at = rig.view->resultHeader()->tabs()->segmentRect(index).center().toPoint();
    QTest::mouseClick(rig.view->resultHeader()->tabs(), Qt::LeftButton, {}, at);
    rig.h.drain();
}

}  // namespace tolvan::ui::testing
