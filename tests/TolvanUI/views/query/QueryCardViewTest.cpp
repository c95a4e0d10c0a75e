// The query card's view over a card wired by the window's openers on a
// scripted box: the run controls in each state of the card, the run and
// cancel keys, the bars around the grid and the placeholder sheet.

#include "TolvanUI/views/query/QueryCardView.h"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QLabel>
#include <QProgressBar>
#include <QTest>

#include "TolvanCore/db/DBConnection.h"
#include "TolvanCore/query/ExplainPlan.h"
#include "TolvanCore/query/ExportStats.h"
#include "TolvanCore/query/QueryRequest.h"
#include "TolvanCore/query/ResultPage.h"
#include "TolvanUI/models/app/CardOpeners.h"
#include "TolvanUI/models/connections/ConnectionSchemas.h"
#include "TolvanUI/models/editor/EditorFontChoices.h"
#include "TolvanUI/models/query/QueryCardModel.h"
#include "TolvanUI/models/query/QueryCardTexts.h"
#include "TolvanUI/models/runtime/Prefs.h"
#include "TolvanUI/models/workspace/Workspace.h"
#include "TolvanUI/models/workspace/WorkspaceCard.h"
#include "TolvanUI/views/deck/ErrorBox.h"
#include "TolvanUI/views/design/ButtonGroup.h"
#include "TolvanUI/views/design/PartButton.h"
#include "TolvanUI/views/design/PartSwitcher.h"
#include "TolvanCore/db/DBSchema.h"
#include "TolvanUI/views/editor/CompletionPopup.h"
#include "TolvanUI/views/editor/EditorTextView.h"
#include "TolvanUI/views/editor/SQLEditor.h"
#include "TolvanUI/views/grid/GridView.h"
#include "TolvanUI/views/query/ExplainView.h"
#include "TolvanUI/views/query/ExplainViewRows.h"
#include "TolvanUI/views/query/PlaceholderSheet.h"
#include "TolvanUI/views/query/QueryCardBars.h"
#include "TolvanUI/views/theme/BarButton.h"
#include "tests/TolvanUI/models/query/QueryCardFixture.h"
#include "tests/TolvanUI/support/RecordingSystemActions.h"
#include "tests/TolvanUI/support/WindowHarness.h"
#include "tests/TolvanUI/views/shell/ShellScreenshot.h"

namespace tolvan::ui {
namespace {

using testing::WindowHarness;

struct QueryViewRig {
    WindowHarness h;
    std::unique_ptr<AppModel> app;
    testing::RecordingSystemActions system;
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
        app->setAllConnections({pg});
        card = std::make_shared<WorkspaceCard>(Uuid::random(), app->openers().wireQueryCard("pg", sql.toStdString()),
                                               std::nullopt, Timestamp{}, false, std::nullopt);
        app->workspace().insert(card);
        app->workspace().setActiveId(card->id());
        h.drain();
        view = std::make_unique<QueryCardView>(
            *app, *card, model(),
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
    void caretAt(std::size_t offset) { model().setSelection(SQLRange{offset, 0}); }
    void pressRun() {
        typing()->setFocus();
        QTest::keyClick(typing(), Qt::Key_Return, Qt::ControlModifier);
        h.drain();
    }
    std::size_t queries() const { return h.client->callCount("query"); }
};

ResultPage queryViewPage(std::int64_t rows, std::int64_t buffered, ResultState state) {
    return testing::queryPage(Uuid::random(), 0, rows, buffered, std::move(state));
}

ResultPage queryViewPreview(const QueryViewRig& rig, bool wrote) {
    ResultPage page = queryViewPage(0, 0, testing::queryComplete(0, "UPDATE 3", 12));
    page.columns.clear();
    const auto later = rig.h.clock.wallNow() + std::chrono::seconds(600);
    page.preview = WritePreview{Uuid::random(), wrote, 3,
                                Timestamp::fromMillis(std::chrono::duration_cast<std::chrono::milliseconds>(
                                                          later.time_since_epoch())
                                                          .count())};
    return page;
}

constexpr const char* kQueryViewPlan =
    R"json([{"Plan": {"Node Type": "Seq Scan", "Relation Name": "orders", "Total Cost": 11.5, "Plan Rows": 150,
                      "Actual Rows": 140, "Actual Loops": 1, "Actual Total Time": 12.0},
              "Planning Time": 0.2, "Execution Time": 12.345}])json";

// The box's answer to an explain: one row whose one cell is the plan.
ResultPage queryViewExplain(const char* plan) {
    ResultPage page;
    page.resultID = Uuid::random();
    page.columns = {QueryResult::Column{"QUERY PLAN", "json", std::nullopt, std::nullopt, std::nullopt}};
    page.rows = {{std::string(plan)}};
    page.bufferedRows = 1;
    page.state = testing::queryComplete(1);
    return page;
}

// Picks a tab with a click on its segment, as the user does.
void queryViewPickTab(QueryViewRig& rig, int index) {
    const QPoint at = rig.view->tabs()->segmentRect(index).center().toPoint();
    QTest::mouseClick(rig.view->tabs(), Qt::LeftButton, {}, at);
    rig.h.drain();
}

TEST(QueryCardView, AnIdleCardOffersRunAndSaysWhatTheKeyDoesOnEachAccess) {
    const struct Case {
        DBAccess access;
        const char* title;
        bool help;
        const char* idle;
    } cases[] = {
        {DBAccess::ReadOnly, "Run", false, "Ctrl+Enter runs the statement under the cursor. The connection is read-only."},
        {DBAccess::Preview, "Preview", true,
         "Ctrl+Enter previews the statement under the cursor and rolls it back. Ctrl+Enter again applies it."},
        {DBAccess::Direct, "Run", false, "Ctrl+Enter runs the statement under the cursor and commits it, with no preview."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        QueryViewRig rig(c.access);
        EXPECT_TRUE(rig.view->runButton()->isVisible());
        EXPECT_TRUE(rig.view->runButton()->isEnabled());
        EXPECT_EQ(rig.view->runButton()->title(), QString::fromUtf8(c.title));
        EXPECT_EQ(rig.view->runButton()->toolTip().contains(QStringLiteral("Nothing changes until Apply")), c.help);
        EXPECT_FALSE(rig.view->cancelButton()->isVisible());
        EXPECT_FALSE(rig.view->runProgress()->isVisible());
        EXPECT_EQ(rig.view->resultContent(), rig.view->idleLabel());
        EXPECT_EQ(rig.view->idleLabel()->text(), QString::fromUtf8(c.idle));
        // No tabs on SQLite and no result: no header.
        EXPECT_FALSE(rig.view->resultHeader()->isVisible());
        EXPECT_FALSE(rig.view->bars()->previewRow()->isVisible());
        EXPECT_FALSE(rig.view->bars()->footerRow()->isVisible());
    }
}

TEST(QueryCardView, BlankSQLDisablesRunAndItsKey) {
    QueryViewRig rig(DBAccess::ReadOnly, QStringLiteral("  \n\t "));
    EXPECT_FALSE(rig.view->runButton()->isEnabled());
    EXPECT_FALSE(rig.view->runKeyLive());
    rig.pressRun();
    EXPECT_EQ(rig.queries(), 0u);
    // Typing makes it runnable.
    rig.typing()->setFocus();
    QTest::keyClicks(rig.typing(), QStringLiteral("select 1"));
    EXPECT_TRUE(rig.view->runButton()->isEnabled());
    EXPECT_EQ(rig.model().sql().trimmed(), QStringLiteral("select 1"));
}

TEST(QueryCardView, TheRunKeyRunsOnlyForTheActiveCardWithNoPanelOpen) {
    QueryViewRig rig;
    rig.panelOpen = true;
    rig.pressRun();
    EXPECT_EQ(rig.queries(), 0u);
    rig.panelOpen = false;
    rig.app->workspace().setActiveId(std::nullopt);
    rig.h.drain();
    EXPECT_TRUE(rig.view->runKey()->shortcuts().isEmpty());
    rig.pressRun();
    EXPECT_EQ(rig.queries(), 0u);

    rig.app->workspace().setActiveId(rig.card->id());
    rig.h.drain();
    EXPECT_EQ(rig.view->runKey()->shortcut().toString(), QStringLiteral("Ctrl+Enter"));
    rig.h.client->answer("query", queryViewPage(2, 2, testing::queryComplete(2)));
    rig.pressRun();
    ASSERT_EQ(rig.queries(), 1u);
    EXPECT_EQ(rig.h.client->calls("query").front().args.at(1).get<QueryRequest>().sql, "select * from orders");
}

TEST(QueryCardView, StartingAndRunningShowCancelWhichEndsTheRun) {
    QueryViewRig rig;
    rig.h.client->deferNext("query");
    rig.pressRun();
    ASSERT_TRUE(rig.model().starting());
    EXPECT_FALSE(rig.view->runButton()->isVisible());
    EXPECT_TRUE(rig.view->cancelButton()->isVisible());
    EXPECT_TRUE(rig.view->runProgress()->isVisible());
    EXPECT_EQ(rig.view->idleLabel()->text(), QStringLiteral("Running…"));
    EXPECT_EQ(rig.view->cancelKey()->shortcut().toString(), QStringLiteral("Ctrl+."));
    QTest::mouseClick(rig.view->cancelButton(), Qt::LeftButton);
    rig.h.drain();
    EXPECT_FALSE(rig.model().isRunning());
    EXPECT_TRUE(rig.view->runButton()->isVisible());
    EXPECT_FALSE(rig.view->cancelButton()->isVisible());
    EXPECT_TRUE(rig.view->cancelKey()->shortcuts().isEmpty());

    // A result the box still fills shows its rows and Cancel together.
    rig.h.client->answer("query", queryViewPage(3, 3, testing::queryRunning()));
    rig.h.client->deferNext("resultPage", 4);
    rig.pressRun();
    ASSERT_TRUE(rig.model().isRunning());
    EXPECT_TRUE(rig.view->cancelButton()->isVisible());
    EXPECT_EQ(rig.view->resultContent()->isAncestorOf(rig.view->grid()), true);
}

TEST(QueryCardView, ACompleteResultShowsTheGridAndItsHeader) {
    QueryViewRig rig(DBAccess::ReadOnly, QStringLiteral("select * from orders"), DBKind::postgres());
    rig.h.client->answer("query", queryViewPage(3, 3, testing::queryComplete(3)));
    QTest::mouseClick(rig.view->runButton(), Qt::LeftButton);
    rig.h.drain();
    ASSERT_TRUE(rig.model().state() && rig.model().state()->complete());
    EXPECT_TRUE(rig.view->resultContent()->isAncestorOf(rig.view->grid()));
    EXPECT_TRUE(rig.view->resultHeader()->isVisible());
    EXPECT_TRUE(rig.view->tabs()->isVisible());  // PostgreSQL has the plan tab
    EXPECT_EQ(rig.view->columnsLabel()->text(), QStringLiteral("2 cols"));
    EXPECT_EQ(rig.view->statusLabel()->text(), rig.model().statusLine());
    EXPECT_FALSE(rig.view->bars()->footerRow()->isVisible());

    // The first row opens beside the grid as "Row 1"; copying puts every row out.
    rig.view->openRow(0);
    ASSERT_TRUE(rig.view->detail());
    EXPECT_EQ(rig.view->detail()->title, QStringLiteral("Row 1"));
    rig.view->copyWholeGrid(false);
    ASSERT_FALSE(rig.system.copied.empty());
    EXPECT_TRUE(rig.system.copied.back().startsWith(QStringLiteral("id\tstatus\n0\tnew\n")));
}

TEST(QueryCardView, AFailedRunShowsTheErrorWithItsPlaceInTheSQL) {
    QueryViewRig rig(DBAccess::ReadOnly, QStringLiteral("select * form orders"));
    APIError error("syntax", "syntax error at or near \"form\"");
    error.position = 10;
    rig.h.client->fail("query", error);
    rig.pressRun();
    ASSERT_TRUE(rig.model().error());
    EXPECT_EQ(rig.view->resultContent(), rig.view->errorPane());
    auto* box = rig.view->errorPane()->findChild<ErrorBox*>();
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->lines().join(u'\n').contains(QStringLiteral("Line 1, column 10: form orders")))
        << box->lines().join(u'\n').toStdString();
    EXPECT_FALSE(rig.view->resultHeader()->isVisible());  // SQLite: no tabs
    EXPECT_TRUE(rig.view->runButton()->isEnabled());
}

TEST(QueryCardView, AWritePreviewWaitsForApplyOrDiscard) {
    QueryViewRig rig(DBAccess::Preview, QStringLiteral("update orders set status = 'x'"));
    rig.h.client->answer("query", queryViewPreview(rig, true));
    rig.pressRun();
    ASSERT_TRUE(rig.model().pending());
    const QueryCardBars* bars = rig.view->bars();
    EXPECT_TRUE(bars->previewRow()->isVisible());
    EXPECT_EQ(bars->previewSentence()->text(), QStringLiteral("Would update 3 rows"));
    EXPECT_FALSE(bars->previewStatus()->isVisible());
    EXPECT_TRUE(bars->applyButton()->isEnabled());
    EXPECT_EQ(rig.view->runButton()->title(), QStringLiteral("Apply"));
    EXPECT_FALSE(bars->footerRow()->isVisible());

    // Editing the statement leaves the preview unappliable.
    rig.model().setSql(QStringLiteral("update orders set status = 'y'"));
    rig.h.drain();
    EXPECT_EQ(bars->previewStatus()->text(), QStringLiteral("The SQL changed since the preview."));
    EXPECT_FALSE(bars->applyButton()->isEnabled());
    EXPECT_EQ(rig.view->runButton()->title(), QStringLiteral("Preview"));

    // Discard forgets it without a call to the box.
    const std::size_t before = rig.queries();
    QTest::mouseClick(bars->discardButton(), Qt::LeftButton);
    rig.h.drain();
    EXPECT_FALSE(rig.model().pending());
    EXPECT_FALSE(bars->previewRow()->isVisible());
    EXPECT_EQ(rig.queries(), before);
}

TEST(QueryCardView, APreviewThatWroteNothingHasNothingToApply) {
    QueryViewRig rig(DBAccess::Preview, QStringLiteral("update orders set status = 'x' where false"));
    rig.h.client->answer("query", queryViewPreview(rig, false));
    rig.pressRun();
    ASSERT_TRUE(rig.model().pending());
    EXPECT_EQ(rig.view->bars()->previewSentence()->text(), QStringLiteral("Changed nothing"));
    EXPECT_EQ(rig.view->bars()->previewStatus()->text(), QStringLiteral("Nothing to apply"));
    EXPECT_FALSE(rig.view->bars()->applyButton()->isEnabled());
}

TEST(QueryCardView, TheFooterOfAStoppedResultLoadsMoreAndAReleasedResultRunsAgain) {
    QueryViewRig rig;
    rig.h.client->answer("query", queryViewPage(50, 50, testing::queryComplete(50, "SELECT", 7, true)));
    rig.pressRun();
    const QueryCardBars* bars = rig.view->bars();
    ASSERT_TRUE(bars->footerRow()->isVisible());
    EXPECT_EQ(bars->footerText()->text(), QStringLiteral("First 50 rows. The query was stopped here."));
    EXPECT_EQ(bars->loadUpToButton()->text(), QStringLiteral("Load up to 500"));
    EXPECT_FALSE(bars->firstRowsButton()->isVisible());

    rig.h.client->answer("query", queryViewPage(50, 500, testing::queryComplete(500)));
    QTest::mouseClick(bars->loadUpToButton(), Qt::LeftButton);
    rig.h.drain();
    ASSERT_EQ(rig.queries(), 2u);
    EXPECT_EQ(rig.h.client->calls("query").back().args.at(1).get<QueryRequest>().maxRows, std::optional<std::int64_t>(500));
    EXPECT_FALSE(bars->footerRow()->isVisible());

    // The box let the result go: the notice replaces the footer.
    rig.model().pageReleased(APIError("not_found", "The result was released."), *rig.model().resultID());
    rig.h.drain();
    ASSERT_TRUE(rig.model().released());
    EXPECT_TRUE(bars->releasedRow()->isVisible());
    EXPECT_FALSE(bars->footerRow()->isVisible());
    EXPECT_TRUE(bars->releasedText()->text().startsWith(QStringLiteral("The result was released.")));
    rig.h.client->answer("query", queryViewPage(50, 500, testing::queryComplete(500)));
    QTest::mouseClick(bars->runAgainButton(), Qt::LeftButton);
    rig.h.drain();
    EXPECT_EQ(rig.queries(), 3u);
    EXPECT_FALSE(bars->releasedRow()->isVisible());
}

TEST(QueryCardView, ThePlaceholderSheetFollowsTheCardsQuestion) {
    QueryViewRig rig(DBAccess::ReadOnly, QStringLiteral("select * from orders where id = {{id}}"));
    rig.pressRun();
    ASSERT_TRUE(rig.model().asking());
    PlaceholderSheet* sheet = rig.view->placeholderSheet();
    ASSERT_NE(sheet, nullptr);
    EXPECT_TRUE(sheet->isVisible());
    ASSERT_NE(sheet->field("id"), nullptr);
    // Cancel drops the question and the sheet goes with it.
    QTest::mouseClick(sheet->cancelButton(), Qt::LeftButton);
    rig.h.drain();
    EXPECT_FALSE(rig.model().asking());
    EXPECT_EQ(rig.view->placeholderSheet(), nullptr);
    EXPECT_EQ(rig.queries(), 0u);
}

TEST(QueryCardView, TheEditorCompletesFromTheConnectionsSchemaOnceItIsLoaded) {
    QueryViewRig rig(DBAccess::ReadOnly, QString());
    rig.view->activateWindow();
    (void)QTest::qWaitForWindowActive(rig.view.get());
    rig.typing()->setFocus();
    QTest::keyClicks(rig.typing(), QStringLiteral("select * from ord"));
    EXPECT_FALSE(rig.view->editor()->popup()->isOpen());  // no schema yet: no completion

    DBTable orders;
    orders.schema = "main";
    orders.name = "orders";
    orders.columns = {{"id", "integer", false, std::nullopt, 1}, {"status", "text", true, std::nullopt, 2}};
    DBSchema schema;
    schema.tables = {orders};
    rig.h.client->answer("schema", schema);
    rig.h.run(rig.app->connectionSchemas().ensureSchema("pg", true));
    rig.h.drain();
    QTest::keyClick(rig.typing(), Qt::Key_Backspace);
    QTest::keyClicks(rig.typing(), QStringLiteral("d"));
    ASSERT_TRUE(rig.view->editor()->popup()->isOpen());
    EXPECT_TRUE(rig.view->editor()->popup()->entryTexts().contains(QStringLiteral("orders")))
        << rig.view->editor()->popup()->entryTexts().join(u',').toStdString();
    QTest::keyClick(rig.typing(), Qt::Key_Tab);
    EXPECT_EQ(rig.model().sql(), QStringLiteral("select * from orders"));
}

TEST(QueryCardView, TheCardsSelectRequestSelectsInTheEditorOnce) {
    QueryViewRig rig(DBAccess::ReadOnly, QStringLiteral("select 1"));
    rig.model().appendStatement(QStringLiteral("select 2"));
    rig.h.drain();
    EXPECT_EQ(rig.view->editor()->text(), QStringLiteral("select 1;\n\nselect 2"));
    EXPECT_EQ(rig.typing()->textCursor().position(), rig.model().sql().size());
    // The same request is not carried out twice: a caret moved since stays.
    rig.typing()->setCaretOffset(0, false);
    rig.model().selectRequestChanged();
    EXPECT_EQ(rig.typing()->textCursor().position(), 0);
}

TEST(QueryCardView, ThePlanTabExplainsOnceWhenFirstChosenAndRerunExplainsAgain) {
    QueryViewRig rig(DBAccess::Direct, QStringLiteral("select * from orders"), DBKind::postgres());
    rig.h.client->answer("query", queryViewExplain(kQueryViewPlan));
    queryViewPickTab(rig, 1);
    ASSERT_EQ(rig.view->tab(), QueryCardView::ResultTab::Explain);
    ASSERT_EQ(rig.queries(), 1u);
    const QueryRequest sent = rig.h.client->calls("query").front().args.at(1).get<QueryRequest>();
    EXPECT_EQ(sent.sql, "explain (analyze, buffers, format json) select * from orders");
    EXPECT_EQ(sent.write, std::nullopt);  // read-only even on a connection that writes directly

    // The plan shows in the card with its header.
    ASSERT_TRUE(rig.model().plan());
    EXPECT_EQ(rig.view->explainView()->content(), ExplainTree::Content::Plan);
    EXPECT_TRUE(rig.view->explainView()->isVisible());
    EXPECT_FALSE(rig.view->grid()->isVisible());
    EXPECT_GE(rig.view->explainView()->rows().rowOf(QString::fromStdString(rig.model().plan()->root.id)), 0);
    EXPECT_TRUE(rig.view->planTitle()->isVisible());
    EXPECT_EQ(rig.view->planTitle()->text(), QStringLiteral("EXPLAIN ANALYZE"));
    EXPECT_EQ(rig.view->planTime()->text(), QStringLiteral("12.3 ms"));
    EXPECT_TRUE(rig.view->rerunButton()->isVisible());
    EXPECT_FALSE(rig.view->copyButtons()->isVisible());

    // Back to the results and again to the plan: no second explain.
    queryViewPickTab(rig, 0);
    EXPECT_FALSE(rig.view->rerunButton()->isVisible());
    queryViewPickTab(rig, 1);
    EXPECT_EQ(rig.queries(), 1u);

    // Rerun always explains; while it runs the header shows its progress.
    rig.h.client->answer("query", queryViewExplain(kQueryViewPlan));
    rig.h.client->deferNext("query");
    QTest::mouseClick(rig.view->rerunButton(), Qt::LeftButton);
    rig.h.drain();
    EXPECT_TRUE(rig.model().explaining());
    EXPECT_TRUE(rig.view->planProgress()->isVisible());
    rig.h.client->releaseAll();
    rig.h.drain();
    EXPECT_EQ(rig.queries(), 2u);
    EXPECT_FALSE(rig.view->planProgress()->isVisible());
}

TEST(QueryCardView, APlanOfAWriteIsNotRunAndAFailedExplainWaitsForRerun) {
    QueryViewRig rig(DBAccess::Direct, QStringLiteral("update orders set status = 'x'"), DBKind::postgres());
    rig.h.client->answer("query", queryViewExplain(
        R"json([{"Plan": {"Node Type": "ModifyTable", "Total Cost": 20.5, "Plan Rows": 150}}])json"));
    rig.view->setTab(QueryCardView::ResultTab::Explain);
    rig.h.drain();
    ASSERT_TRUE(rig.model().plan());
    EXPECT_EQ(rig.view->planTitle()->text(), QStringLiteral("EXPLAIN, not run (not a SELECT)"));
    EXPECT_FALSE(rig.view->planTime()->isVisible());

    // A failure shows in the plan view; choosing the tab again does not retry.
    rig.h.client->fail("query", APIError("syntax", "syntax error at or near \"x\""));
    QTest::mouseClick(rig.view->rerunButton(), Qt::LeftButton);
    rig.h.drain();
    ASSERT_TRUE(rig.model().explainError());
    EXPECT_EQ(rig.view->explainView()->content(), ExplainTree::Content::Error);
    EXPECT_FALSE(rig.view->planTitle()->isVisible());
    rig.view->setTab(QueryCardView::ResultTab::Results);
    rig.view->setTab(QueryCardView::ResultTab::Explain);
    rig.h.drain();
    EXPECT_EQ(rig.queries(), 2u);
}

TEST(QueryCardView, SQLiteHasNoPlanTab) {
    QueryViewRig rig;
    rig.view->setTab(QueryCardView::ResultTab::Explain);
    rig.h.drain();
    EXPECT_EQ(rig.view->tab(), QueryCardView::ResultTab::Results);
    EXPECT_FALSE(rig.view->tabs()->isVisible());
    EXPECT_EQ(rig.queries(), 0u);
}

TEST(QueryCardView, TheConnectionMenuMovesTheCardToAnotherConnection) {
    QueryViewRig rig;
    rig.h.client->answer("query", queryViewPage(3, 3, testing::queryComplete(3)));
    rig.pressRun();
    ASSERT_TRUE(rig.model().resultID());
    DBConnection pg = *rig.app->openers().connection("pg");
    DBConnection live;
    live.id = "live";
    live.name = "live db";
    live.kind = DBKind::postgres();
    live.environment = DBEnvironment::Production;
    rig.app->setAllConnections({pg, live});
    rig.h.drain();

    QStringList titles;
    std::vector<bool> checked, enabled;
    QTimer::singleShot(0, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr);
        for (const QAction* action : menu->actions()) {
            titles << action->text();
            checked.push_back(action->isChecked());
            enabled.push_back(action->isEnabled());
        }
        menu->setActiveAction(menu->actions().value(1));
        QTest::keyClick(menu, Qt::Key_Return);
    });
    QTest::mouseClick(rig.view->connectionMenu(), Qt::LeftButton);
    rig.h.drain();
    EXPECT_EQ(titles, (QStringList{QStringLiteral("shop db"), QStringLiteral("live db  · Production")}));
    EXPECT_EQ(checked, (std::vector<bool>{true, false}));
    EXPECT_EQ(enabled, (std::vector<bool>{true, true}));

    // The card moved: the SQL stays, the result went, and the new connection's
    // name and tabs show.
    EXPECT_EQ(rig.model().connectionId(), "live");
    EXPECT_EQ(rig.model().sql(), QStringLiteral("select * from orders"));
    EXPECT_FALSE(rig.model().resultID());
    EXPECT_EQ(rig.view->connectionMenu()->text().trimmed(), QStringLiteral("live db"));
    EXPECT_TRUE(rig.view->tabs()->isVisible());
    EXPECT_EQ(rig.view->resultContent(), rig.view->idleLabel());
}

QString queryViewRead(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return QStringLiteral("<missing>");
    return QString::fromUtf8(file.readAll());
}

void queryViewWrite(const QString& path, const char* text) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text);
}

// Clicks one item of a button group.
void queryViewClickItem(QueryViewRig& rig, ButtonGroup* group, int index) {
    QTest::mouseClick(group, Qt::LeftButton, {}, group->itemRect(index).center().toPoint());
    rig.h.drain();
}

TEST(QueryCardView, SavingTheResultAsksForAFileShowsProgressAndReportsInTheBanner) {
    QueryViewRig rig;
    QTemporaryDir dir;
    rig.h.client->respondAlways("exportResult", [](const tolvan::testing::FakeCall& call) {
        QFile file(QString::fromStdString(call.args.at(2).get<std::string>()));
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) throw APIError("io", "cannot open");
        file.write("id,status\n0,new\n");
        return ExportStats{16, 1};
    });
    rig.h.client->answer("query", queryViewPage(1, 1, testing::queryComplete(1)));
    rig.pressRun();
    ASSERT_TRUE(rig.view->saveButtons()->isVisible());

    // A cancelled picker sends nothing.
    queryViewClickItem(rig, rig.view->saveButtons(), 0);
    ASSERT_EQ(rig.system.picks.size(), 1u);
    EXPECT_EQ(rig.system.picks.back().suggestedName, QStringLiteral("export.csv"));
    EXPECT_FALSE(rig.system.picks.back().confirmOverwrite);  // the card asks itself
    EXPECT_EQ(rig.h.client->callCount("exportResult"), 0u);

    // A new file: the save buttons give way to the progress while it runs.
    const QString fresh = dir.filePath(QStringLiteral("rows.json"));
    rig.system.answerNextPick(fresh);
    rig.h.client->deferNext("exportResult");
    queryViewClickItem(rig, rig.view->saveButtons(), 1);
    EXPECT_EQ(rig.system.picks.back().suggestedName, QStringLiteral("export.json"));
    ASSERT_EQ(rig.model().exporting(), std::optional(ExportFormat::Json));
    EXPECT_FALSE(rig.view->saveButtons()->isVisible());
    EXPECT_TRUE(rig.view->exportText()->isVisible());
    EXPECT_EQ(rig.view->exportText()->text(), QStringLiteral("Exporting JSON…"));
    rig.h.client->releaseAll();
    rig.h.drain();
    EXPECT_TRUE(rig.view->saveButtons()->isVisible());
    EXPECT_FALSE(rig.view->exportText()->isVisible());
    EXPECT_EQ(queryViewRead(fresh), QStringLiteral("id,status\n0,new\n"));
    ASSERT_TRUE(rig.app->banner());
    EXPECT_TRUE(rig.app->banner()->startsWith(QStringLiteral("Exported 1 rows, "))) << rig.app->banner()->toStdString();
    EXPECT_TRUE(rig.app->banner()->endsWith(QStringLiteral(" to rows.json.")));

    // A failure goes to the error banner.
    rig.h.client->fail("exportResult", APIError("io", "disk full"));
    rig.system.answerNextPick(dir.filePath(QStringLiteral("other.csv")));
    queryViewClickItem(rig, rig.view->saveButtons(), 0);
    ASSERT_TRUE(rig.app->errorBanner());
    EXPECT_EQ(rig.app->errorBanner()->sentence, "Export failed: disk full");
}

TEST(QueryCardView, SavingOverAFileAsksFirstWithCancelAsTheDefault) {
    QueryViewRig rig;
    QTemporaryDir dir;
    rig.h.client->respondAlways("exportResult", [](const tolvan::testing::FakeCall& call) {
        QFile file(QString::fromStdString(call.args.at(2).get<std::string>()));
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) throw APIError("io", "cannot open");
        file.write("fresh");
        return ExportStats{5, 1};
    });
    rig.h.client->answer("query", queryViewPage(1, 1, testing::queryComplete(1)));
    rig.pressRun();
    const QString target = dir.filePath(QStringLiteral("export.csv"));
    queryViewWrite(target, "old");

    // Escape keeps the file and sends nothing.
    rig.system.answerNextPick(target);
    queryViewClickItem(rig, rig.view->saveButtons(), 0);
    QMessageBox* box = rig.view->exportQuestion();
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->isVisible());
    EXPECT_EQ(box->windowModality(), Qt::WindowModal);
    EXPECT_TRUE(box->text().contains(QStringLiteral("export.csv")));
    ASSERT_NE(box->defaultButton(), nullptr);
    EXPECT_EQ(box->defaultButton(), box->escapeButton());
    EXPECT_EQ(box->buttonRole(box->defaultButton()), QMessageBox::RejectRole);
    QTest::keyClick(box, Qt::Key_Escape);
    rig.h.drain();
    EXPECT_EQ(rig.view->exportQuestion(), nullptr);
    EXPECT_FALSE(rig.model().exportAsking());
    EXPECT_EQ(rig.h.client->callCount("exportResult"), 0u);
    EXPECT_EQ(queryViewRead(target), QStringLiteral("old"));

    // Replace saves over it.
    rig.system.answerNextPick(target);
    queryViewClickItem(rig, rig.view->saveButtons(), 0);
    box = rig.view->exportQuestion();
    ASSERT_NE(box, nullptr);
    QAbstractButton* replace = nullptr;
    for (QAbstractButton* button : box->buttons())
        if (button->text() == QStringLiteral("Replace")) replace = button;
    ASSERT_NE(replace, nullptr);
    QTest::mouseClick(replace, Qt::LeftButton);
    rig.h.drain();
    EXPECT_EQ(rig.view->exportQuestion(), nullptr);
    EXPECT_EQ(rig.h.client->callCount("exportResult"), 1u);
    EXPECT_EQ(queryViewRead(target), QStringLiteral("fresh"));
    ASSERT_TRUE(rig.app->banner());
    EXPECT_TRUE(rig.app->banner()->endsWith(QStringLiteral(" to export.csv.")));
}

TEST(QueryCardView, CountsThatAreNotNumbersReadAsADash) {
    EXPECT_EQ(QueryCardTexts::count(std::numeric_limits<double>::quiet_NaN()), QStringLiteral("—"));
    EXPECT_EQ(QueryCardTexts::count(std::numeric_limits<double>::infinity()), QStringLiteral("—"));
    EXPECT_EQ(QueryCardTexts::milliseconds(std::nan("")), QStringLiteral("—"));
    EXPECT_EQ(QueryCardTexts::loadUpToTitle(0), QStringLiteral("Load up to 10"));
    EXPECT_EQ(QueryCardTexts::loadUpToTitle(200'000), QStringLiteral("Load up to 1,000,000"));
    EXPECT_EQ(QueryCardTexts::tailText(500, 1'234'567), QStringLiteral("Showing the last 500 of 1,234,567 rows"));
}

TEST(QueryCardView, Screenshots) {
    {
        QueryViewRig rig(DBAccess::Preview);
        testing::saveShellScreenshots(*rig.view, QStringLiteral("query"), QStringLiteral("idle"), [] {});
        rig.h.client->deferNext("query");
        rig.pressRun();
        testing::saveShellScreenshots(*rig.view, QStringLiteral("query"), QStringLiteral("running"), [] {});
    }
    {
        QueryViewRig rig(DBAccess::ReadOnly, QStringLiteral("select * from orders"), DBKind::postgres());
        rig.h.client->answer("query", queryViewPage(40, 40, testing::queryComplete(40, "SELECT", 7, true)));
        rig.pressRun();
        testing::saveShellScreenshots(*rig.view, QStringLiteral("query"), QStringLiteral("result"), [] {});
    }
    {
        QueryViewRig rig(DBAccess::ReadOnly, QStringLiteral("select * form orders"));
        APIError error("syntax", "syntax error at or near \"form\"");
        error.position = 10;
        rig.h.client->fail("query", error);
        rig.pressRun();
        testing::saveShellScreenshots(*rig.view, QStringLiteral("query"), QStringLiteral("error"), [] {});
    }
    {
        QueryViewRig rig(DBAccess::Preview, QStringLiteral("update orders set status = 'x'"));
        rig.h.client->answer("query", queryViewPreview(rig, true));
        rig.pressRun();
        testing::saveShellScreenshots(*rig.view, QStringLiteral("query"), QStringLiteral("preview"), [] {});
    }
    {
        QueryViewRig rig(DBAccess::ReadOnly, QStringLiteral("select * from orders"), DBKind::postgres());
        rig.h.client->answer("query", queryViewExplain(kQueryViewPlan));
        rig.view->setTab(QueryCardView::ResultTab::Explain);
        rig.h.drain();
        testing::saveShellScreenshots(*rig.view, QStringLiteral("query-plan"), QStringLiteral("card"), [] {});
    }
}

}  // namespace
}  // namespace tolvan::ui
