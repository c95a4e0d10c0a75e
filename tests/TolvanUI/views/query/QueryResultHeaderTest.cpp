// The query card's result header: the plan tab with its header and Rerun,
// and saving the whole result with the question before a file is replaced,
// on a scripted box.

#include "TolvanUI/views/query/QueryResultHeader.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include "TolvanCore/export/ExportStats.h"
#include "TolvanCore/query/ExplainPlan.h"
#include "TolvanCore/query/QueryRequest.h"
#include "TolvanUI/models/banners/Banners.h"
#include "TolvanUI/models/query/ExplainTree.h"
#include "TolvanUI/views/design/buttons/ButtonGroup.h"
#include "TolvanUI/views/design/buttons/PartButton.h"
#include "TolvanUI/views/grid/GridView.h"
#include "TolvanUI/views/query/ExplainView.h"
#include "TolvanUI/views/query/ExplainViewRows.h"
#include "TolvanUI/views/query/QueryResultArea.h"
#include "tests/TolvanUI/views/query/QueryCardViewRig.h"

namespace tolvan::ui {
namespace {

using testing::kQueryViewPlan;
using testing::queryViewExplain;
using testing::queryViewPage;
using testing::queryViewPickTab;
using testing::QueryViewRig;

// The count of queries is what tells a fresh explain from a mere redraw here: one after the plan
// tab is first chosen, still one after leaving and returning, two after Rerun.
TEST(QueryCardView, ThePlanTabExplainsOnceWhenFirstChosenAndRerunExplainsAgain) {
    QueryViewRig rig(DBAccess::Direct, QStringLiteral("select * from orders"), DBKind::postgres());
    // The reply must be scripted before the tab is picked, because picking it sends the explain at
    // once.
    rig.h.client->answer("query", queryViewExplain(kQueryViewPlan));
    queryViewPickTab(rig, 1);
    ASSERT_EQ(rig.view->tab(), QueryCardView::ResultTab::Explain);
    // Fatal on purpose: the next line takes the front of the recorded calls, which must not be
    // empty.
    ASSERT_EQ(rig.queries(), 1u);
    // The request travels as the second argument of the client's call. Reading it back shows the
    // SQL as it was sent, with the explain prefix, rather than as it stands in the editor.
    const QueryRequest sent = rig.h.client->calls("query").front().args.at(1).get<QueryRequest>();
    EXPECT_EQ(sent.sql, "explain (analyze, buffers, format json) select * from orders");
    EXPECT_EQ(sent.write, std::nullopt);  // read-only even on a connection that writes directly

    // The plan shows in the card with its header.
    ASSERT_TRUE(rig.model().explain().plan());
    EXPECT_EQ(rig.view->results()->explainView()->content(), ExplainTree::Content::Plan);
    EXPECT_TRUE(rig.view->results()->explainView()->isVisible());
    EXPECT_FALSE(rig.view->results()->grid()->isVisible());
    // Looks up the root node of the model's plan among the view's rows. An index of zero or more
    // ties what is listed to the plan that arrived.
    EXPECT_GE(
        rig.view->results()->explainView()->rows().rowOf(QString::fromStdString(rig.model().explain().plan()->root.id)),
        0);
    EXPECT_TRUE(rig.view->resultHeader()->planTitle()->isVisible());
    EXPECT_EQ(rig.view->resultHeader()->planTitle()->text(), QStringLiteral("EXPLAIN ANALYZE"));
    EXPECT_EQ(rig.view->resultHeader()->planTime()->text(), QStringLiteral("12.3 ms"));
    EXPECT_TRUE(rig.view->resultHeader()->rerunButton()->isVisible());
    EXPECT_FALSE(rig.view->resultHeader()->copyButtons()->isVisible());

    // Back to the results and again to the plan: no second explain.
    queryViewPickTab(rig, 0);
    EXPECT_FALSE(rig.view->resultHeader()->rerunButton()->isVisible());
    queryViewPickTab(rig, 1);
    EXPECT_EQ(rig.queries(), 1u);

    // Rerun always explains; while it runs the header shows its progress.
    rig.h.client->answer("query", queryViewExplain(kQueryViewPlan));
    // Holds the reply back, so that the explain is still running after the drain below and its
    // progress can be observed. releaseAll then lets the reply through, and a second drain is
    // needed for the view to take it in.
    rig.h.client->deferNext("query");
    QTest::mouseClick(rig.view->resultHeader()->rerunButton(), Qt::LeftButton);
    rig.h.drain();
    EXPECT_TRUE(rig.model().explain().running());
    EXPECT_TRUE(rig.view->resultHeader()->planProgress()->isVisible());
    rig.h.client->releaseAll();
    rig.h.drain();
    EXPECT_EQ(rig.queries(), 2u);
    EXPECT_FALSE(rig.view->resultHeader()->planProgress()->isVisible());
}

TEST(QueryCardView, APlanOfAWriteIsNotRunAndAFailedExplainWaitsForRerun) {
    QueryViewRig rig(DBAccess::Direct, QStringLiteral("update orders set status = 'x'"), DBKind::postgres());
    // The reply holds estimates only, as PostgreSQL gives for an explain without analyze. With no
    // execution time in it, the header has no time to show and planTime stays hidden.
    rig.h.client->answer(
        "query",
        queryViewExplain(R"json([{"Plan": {"Node Type": "ModifyTable", "Total Cost": 20.5, "Plan Rows": 150}}])json"));
    rig.view->setTab(QueryCardView::ResultTab::Explain);
    rig.h.drain();
    ASSERT_TRUE(rig.model().explain().plan());
    EXPECT_EQ(rig.view->resultHeader()->planTitle()->text(), QStringLiteral("EXPLAIN, not run (not a SELECT)"));
    EXPECT_FALSE(rig.view->resultHeader()->planTime()->isVisible());

    // A failure shows in the plan view; choosing the tab again does not retry.
    rig.h.client->fail("query", APIError("syntax", "syntax error at or near \"x\""));
    // The plan is already there, so choosing the tab would send nothing; only Rerun can bring on
    // the scripted failure.
    QTest::mouseClick(rig.view->resultHeader()->rerunButton(), Qt::LeftButton);
    rig.h.drain();
    ASSERT_TRUE(rig.model().explain().error());
    EXPECT_EQ(rig.view->results()->explainView()->content(), ExplainTree::Content::Error);
    // The failed run replaces the earlier plan, so the title that described that plan must go as
    // well.
    EXPECT_FALSE(rig.view->resultHeader()->planTitle()->isVisible());
    rig.view->setTab(QueryCardView::ResultTab::Results);
    rig.view->setTab(QueryCardView::ResultTab::Explain);
    rig.h.drain();
    // Two queries are the first explain and the failed Rerun. A third would mean that an error is
    // treated like a plan never asked for, and each visit to the tab would send the statement
    // again.
    EXPECT_EQ(rig.queries(), 2u);
}

TEST(QueryCardView, SQLiteHasNoPlanTab) {
    QueryViewRig rig;
    // Asks the view directly, since the hidden tabs leave nothing to click. The view must ignore
    // the request: it stays on the results and sends no query.
    rig.view->setTab(QueryCardView::ResultTab::Explain);
    rig.h.drain();
    EXPECT_EQ(rig.view->tab(), QueryCardView::ResultTab::Results);
    EXPECT_FALSE(rig.view->resultHeader()->tabs()->isVisible());
    EXPECT_EQ(rig.queries(), 0u);
}

// A file that cannot be opened reads as a marker text, so a missing file is not mistaken for an
// empty one.
QString queryViewRead(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return QStringLiteral("<missing>");
    return QString::fromUtf8(file.readAll());
}

// A failed ASSERT leaves only this helper, not the calling test, and it needs a void return type
// to compile. The file is closed on return, so its text is written out before the caller goes on.
void queryViewWrite(const QString& path, const char* text) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text);
}

// Clicks one item of a button group.
void queryViewClickItem(QueryViewRig& rig, ButtonGroup* group, int index) {
    // The click goes to the group itself, aimed at the middle of the item's rectangle. The drain
    // then lets the work it started finish, unless a reply is deferred.
    QTest::mouseClick(group, Qt::LeftButton, {}, group->itemRect(index).center().toPoint());
    rig.h.drain();
}

TEST(QueryCardView, SavingTheResultAsksForAFileShowsProgressAndReportsInTheBanner) {
    QueryViewRig rig;
    QTemporaryDir dir;
    // Stands in for the export by writing to the path in the third argument. The text is the same
    // whatever the format, so reading it back proves where the file went, not how JSON is laid
    // out.
    rig.h.client->respondAlways("exportResult", [](const tolvan::testing::FakeCall& call) {
        QFile file(QString::fromStdString(call.args.at(2).get<std::string>()));
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) throw APIError("io", "cannot open");
        file.write("id,status\n0,new\n");
        // The stats match the text: 10 bytes for the heading line and 6 for the row make 16, with
        // 1 row. The banner's "1 row" comes from here.
        return ExportStats{16, 1};
    });
    // A finished result has to be in the card first, as the save buttons are checked only after
    // this run.
    rig.h.client->answer("query", queryViewPage(1, 1, testing::queryComplete(1)));
    rig.pressRun();
    ASSERT_TRUE(rig.view->resultHeader()->saveButtons()->isVisible());

    // A cancelled picker sends nothing.
    queryViewClickItem(rig, rig.view->resultHeader()->saveButtons(), 0);
    ASSERT_EQ(rig.system.picks.size(), 1u);
    EXPECT_EQ(rig.system.picks.back().suggestedName, QStringLiteral("export.csv"));
    EXPECT_FALSE(rig.system.picks.back().confirmOverwrite);  // the card asks itself
    EXPECT_EQ(rig.h.client->callCount("exportResult"), 0u);

    // A new file: the save buttons give way to the progress while it runs.
    const QString fresh = dir.filePath(QStringLiteral("rows.json"));
    rig.system.answerNextPick(fresh);
    // Without the deferral the export would be over by the time the click helper returns, and the
    // exporting state could not be seen.
    rig.h.client->deferNext("exportResult");
    queryViewClickItem(rig, rig.view->resultHeader()->saveButtons(), 1);
    EXPECT_EQ(rig.system.picks.back().suggestedName, QStringLiteral("export.json"));
    ASSERT_EQ(rig.model().exports().exporting(), std::optional(ExportFormat::Json));
    EXPECT_FALSE(rig.view->resultHeader()->saveButtons()->isVisible());
    EXPECT_TRUE(rig.view->resultHeader()->exportText()->isVisible());
    EXPECT_EQ(rig.view->resultHeader()->exportText()->text(), QStringLiteral("Exporting JSON…"));
    rig.h.client->releaseAll();
    rig.h.drain();
    EXPECT_TRUE(rig.view->resultHeader()->saveButtons()->isVisible());
    EXPECT_FALSE(rig.view->resultHeader()->exportText()->isVisible());
    EXPECT_EQ(queryViewRead(fresh), QStringLiteral("id,status\n0,new\n"));
    ASSERT_TRUE(rig.banners().banner());
    // Only the two ends of the banner are compared; the part between the row count and the file
    // name is left open. The whole text is printed if the check fails.
    EXPECT_TRUE(rig.banners().banner()->startsWith(QStringLiteral("Exported 1 row, ")))
        << rig.banners().banner()->toStdString();
    EXPECT_TRUE(rig.banners().banner()->endsWith(QStringLiteral(" to rows.json.")));

    // A failure goes to the error banner.
    rig.h.client->fail("exportResult", APIError("io", "disk full"));
    rig.system.answerNextPick(dir.filePath(QStringLiteral("other.csv")));
    queryViewClickItem(rig, rig.view->resultHeader()->saveButtons(), 0);
    ASSERT_TRUE(rig.banners().errorBanner());
    EXPECT_EQ(rig.banners().errorBanner()->sentence, "Export failed: disk full");
}

TEST(QueryCardView, SavingOverAFileAsksFirstWithCancelAsTheDefault) {
    QueryViewRig rig;
    QTemporaryDir dir;
    // Writes a text different from the "old" placed in the target, so the file's content alone
    // tells whether an export reached it.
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
    queryViewClickItem(rig, rig.view->resultHeader()->saveButtons(), 0);
    // The click helper has returned while the question is still open, so the box does not block
    // its caller. The header hands out the open box, and null once it is answered.
    QMessageBox* box = rig.view->resultHeader()->exportQuestion();
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->isVisible());
    EXPECT_EQ(box->windowModality(), Qt::WindowModal);
    EXPECT_TRUE(box->text().contains(QStringLiteral("export.csv")));
    ASSERT_NE(box->defaultButton(), nullptr);
    // Cancel is both the default and the escape button, so neither a hasty Enter nor Escape can
    // overwrite the file.
    EXPECT_EQ(box->defaultButton(), box->escapeButton());
    EXPECT_EQ(box->buttonRole(box->defaultButton()), QMessageBox::RejectRole);
    QTest::keyClick(box, Qt::Key_Escape);
    rig.h.drain();
    EXPECT_EQ(rig.view->resultHeader()->exportQuestion(), nullptr);
    // The model must drop the pending question along with the box, or it would still be waiting
    // for an answer when the next save begins.
    EXPECT_FALSE(rig.model().exports().asking());
    EXPECT_EQ(rig.h.client->callCount("exportResult"), 0u);
    EXPECT_EQ(queryViewRead(target), QStringLiteral("old"));

    // Replace saves over it.
    rig.system.answerNextPick(target);
    queryViewClickItem(rig, rig.view->resultHeader()->saveButtons(), 0);
    // Fetched anew, because the first box is gone once answered and the old pointer must not be
    // used again.
    box = rig.view->resultHeader()->exportQuestion();
    ASSERT_NE(box, nullptr);
    QAbstractButton* replace = nullptr;
    // Finds the button by its label, so the test does not depend on the order of the buttons.
    for (QAbstractButton* button : box->buttons())
        if (button->text() == QStringLiteral("Replace")) replace = button;
    ASSERT_NE(replace, nullptr);
    QTest::mouseClick(replace, Qt::LeftButton);
    rig.h.drain();
    EXPECT_EQ(rig.view->resultHeader()->exportQuestion(), nullptr);
    // One call in all: the cancelled attempt added none.
    EXPECT_EQ(rig.h.client->callCount("exportResult"), 1u);
    EXPECT_EQ(queryViewRead(target), QStringLiteral("fresh"));
    ASSERT_TRUE(rig.banners().banner());
    EXPECT_TRUE(rig.banners().banner()->endsWith(QStringLiteral(" to export.csv.")));
}

}  // namespace
}  // namespace tolvan::ui
