/*
 * Runs the explain view against a small hand-filled card and checks its rows, folds, messages,
 * errors and screenshots. The view reads the card through a callback, so a test changes the card,
 * calls refresh() and then looks at the view or its row model. Rows are found by key, a path such
 * as "0.0.1" for nodes or "header" and "footer", and clicks go through the real list viewport.
 * Events must be settled before geometry or visibility is read, since layout happens in the event
 * loop.
 */
#include "TolvanUI/views/query/ExplainView.h"

#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QLabel>
#include <QListView>
#include <QScrollBar>
#include <QTest>

#include "TolvanUI/views/deck/ErrorBox.h"
#include "TolvanUI/views/query/ExplainViewDelegate.h"
#include "TolvanUI/views/query/ExplainViewRows.h"
#include "tests/TolvanUI/models/query/ExplainTreeFixtures.h"
#include "tests/TolvanUI/support/ScreenshotChecks.h"

namespace tolvan::ui::testing {
namespace {

// The four explain fields of a query card, read by the view through its
// reader as the card view wires it.
struct ExplainCard {
    std::optional<ExplainPlan> plan;
    bool planAnalyzed = false;
    bool explaining = false;
    std::optional<APIError> explainError;

    // Points into this card, with null standing for an empty optional, so the card has to outlive
    // whatever uses the result.
    ExplainTreeSource read() const {
        return {plan ? &*plan : nullptr, planAnalyzed, explaining, explainError ? &*explainError : nullptr};
    }
};

// Fills the card before the first refresh(), because that is when the view is to pick up the plan.
// A null json leaves the card without a plan, whatever the analyzed flag says.
struct ExplainHarness {
    explicit ExplainHarness(const char* json = kAnalyzedPlan, bool analyzed = true, QSize size = {820, 420}) {
        if (json) card.plan = ExplainPlan::parse(json);
        card.planAnalyzed = analyzed;
        view.refresh();
        view.resize(size);
        view.show();
        settle();
    }
    // Goes round three times because handling one event can post another, such as a resize that
    // leads to a new layout and then a repaint.
    static void settle() {
        for (int i = 0; i < 3; ++i) QApplication::processEvents();
    }
    QListView& list() const { return *view.list(); }
    const std::vector<ExplainTreeRow>& rows() const { return view.rows().rows(); }
    // Gives the node keys in row order and skips the header and footer, so a test can compare the
    // visible tree with a plain list.
    std::vector<QString> nodeKeys() const {
        std::vector<QString> keys;
        for (const ExplainTreeRow& row : rows())
            if (row.kind == ExplainTreeRow::Kind::Node) keys.push_back(row.key);
        return keys;
    }
    // Clicks the middle of the row's rectangle, so that point has to lie inside the viewport. A
    // key with no row gives -1 and fails the test, but ASSERT_GE returns from this function alone
    // and the caller carries on.
    void click(const char* key) {
        const int row = view.rows().rowOf(QString::fromUtf8(key));
        ASSERT_GE(row, 0) << key;
        const QRect rect = list().visualRect(view.rows().index(row));
        QTest::mouseClick(list().viewport(), Qt::LeftButton, {}, rect.center());
        settle();
    }

    ExplainCard card;
    // Declared after card because its reader uses card: members are destroyed in reverse order, so
    // the card is still there while the view goes away.
    ExplainView view{[this] { return card.read(); }};
};

TEST(ExplainView, ClicksFoldAndUnfoldANodeAndKeepFoldsBelow) {
    ExplainHarness h;
    // Watches the row model through the folds below; in Fatal mode a wrong insert, remove or index
    // ends the test program at once.
    QAbstractItemModelTester tester(&h.view.rows(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    const std::vector<QString> all{"0", "0.0", "0.0.0", "0.0.1", "0.0.1.0"};
    ASSERT_EQ(h.nodeKeys(), all);

    h.click("0.0.1");
    EXPECT_EQ(h.nodeKeys(), (std::vector<QString>{"0", "0.0", "0.0.0", "0.0.1"}));
    h.click("0");
    EXPECT_EQ(h.nodeKeys(), (std::vector<QString>{"0"}));
    // The header comes first, which puts the root at index 1.
    EXPECT_EQ(h.rows()[1].glyph, QStringLiteral("chevron.right"));
    // The footer stays under the folded root.
    EXPECT_EQ(h.rows().back().kind, ExplainTreeRow::Kind::Footer);

    // Brings back four nodes, not five: the earlier fold of 0.0.1 was kept while its own row was
    // hidden under the root.
    h.click("0");
    EXPECT_EQ(h.nodeKeys(), (std::vector<QString>{"0", "0.0", "0.0.0", "0.0.1"}));
    // A leaf, the header and the footer take no fold.
    h.click("0.0.0");
    h.click("header");
    h.click("footer");
    EXPECT_EQ(h.nodeKeys(), (std::vector<QString>{"0", "0.0", "0.0.0", "0.0.1"}));
    h.click("0.0.1");
    EXPECT_EQ(h.nodeKeys(), all);

    // A double click is two clicks: folded and unfolded again.
    const QRect rect = h.list().visualRect(h.view.rows().index(h.view.rows().rowOf(QStringLiteral("0.0"))));
    QTest::mouseDClick(h.list().viewport(), Qt::LeftButton, {}, rect.center());
    ExplainHarness::settle();
    EXPECT_EQ(h.nodeKeys(), all);
    // Other buttons do nothing.
    QTest::mouseClick(h.list().viewport(), Qt::RightButton, {}, rect.center());
    ExplainHarness::settle();
    EXPECT_EQ(h.nodeKeys(), all);
}

// The same node, 0.0.0, is the marked one in both plans. What differs is the tooltip, which speaks
// of time for an analysed plan and of the planner's cost for one that never ran.
TEST(ExplainView, MarksTheCostliestRowWithItsToolTip) {
    const struct {
        const char* name;
        const char* json;
        bool analyzed;
        const char* help;
    } cases[] = {
        {"analysed", kAnalyzedPlan, true, "Most time is spent here."},
        {"planned only", kPlannedPlan, false, "The most expensive node by the planner's cost."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ExplainHarness h(c.json, c.analyzed);
        // Counted because the loop would otherwise pass if 0.0.0 had no row at all: every row
        // would then take the else branch.
        int marked = 0;
        for (int i = 0; i < h.view.rows().rowCount(); ++i) {
            const ExplainTreeRow& row = h.rows()[static_cast<std::size_t>(i)];
            const QVariant tip = h.view.rows().data(h.view.rows().index(i), Qt::ToolTipRole);
            if (row.key == QStringLiteral("0.0.0")) {
                EXPECT_TRUE(row.hot);
                EXPECT_EQ(tip.toString(), QString::fromUtf8(c.help));
                ++marked;
            } else {
                EXPECT_FALSE(row.hot) << row.key.toStdString();
                // An invalid QVariant is how a Qt model says there is no tooltip, which differs
                // from returning an empty string.
                EXPECT_FALSE(tip.isValid()) << row.key.toStdString();
            }
        }
        EXPECT_EQ(marked, 1);
        // Folding its parent leaves no row marked.
        h.click("0.0");
        for (const ExplainTreeRow& row : h.rows()) EXPECT_FALSE(row.hot) << row.key.toStdString();
    }
}

TEST(ExplainView, ShowsTheErrorOverAPlanAndTheMessageWithoutOne) {
    ExplainHarness h(nullptr);
    EXPECT_EQ(h.view.content(), ExplainTree::Content::Message);
    EXPECT_TRUE(h.view.message()->isVisible());
    EXPECT_EQ(h.view.message()->text(),
              QStringLiteral("Explain shows how the database runs the statement under the cursor."));

    // With no plan held, the flag changes the text of the message but not the kind of content.
    h.card.explaining = true;
    h.view.refresh();
    EXPECT_EQ(h.view.message()->text(), QStringLiteral("Explaining…"));

    h.card.explaining = false;
    // Plan and error are now both set, and the error wins: its box shows and the list is hidden.
    h.card.plan = ExplainPlan::parse(kAnalyzedPlan);
    APIError error("invalid", "syntax error at or near \"selec\"");
    error.sqlstate = "42601";
    h.card.explainError = error;
    h.view.refresh();
    ExplainHarness::settle();
    EXPECT_EQ(h.view.content(), ExplainTree::Content::Error);
    ASSERT_NE(h.view.errorBox(), nullptr);
    EXPECT_TRUE(h.view.errorBox()->isVisible());
    EXPECT_FALSE(h.list().isVisible());
    // Looks for one word, as the box doesn't repeat the message literally; the screenshot test
    // below expects it with a capital letter and a full stop.
    EXPECT_TRUE(h.view.errorBox()->lines().join(u'\n').contains(QStringLiteral("selec")));
    // The same error again keeps the box as it is.
    ErrorBox* shown = h.view.errorBox();
    h.view.refresh();
    EXPECT_EQ(h.view.errorBox(), shown);

    // A plan held while the next explain runs stays on screen.
    h.card.explainError.reset();
    // The same flag that gave "Explaining…" above has no such effect here, because there is a plan
    // to show.
    h.card.explaining = true;
    h.view.refresh();
    ExplainHarness::settle();
    EXPECT_EQ(h.view.content(), ExplainTree::Content::Plan);
    EXPECT_TRUE(h.list().isVisible());
    EXPECT_EQ(h.nodeKeys().size(), 5u);
}

// Folds belong to the tree and go by node key, not by plan. A new plan with the same keys
// therefore comes up already folded, while its numbers come from the card.
TEST(ExplainView, FoldsOutliveThePlanAndNumbersFollowTheCard) {
    ExplainHarness h;
    QAbstractItemModelTester tester(&h.view.rows(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    h.click("0.0.1");
    // The statement planned again without running: same shape, no timings.
    h.card.plan = ExplainPlan::parse(kPlannedPlan);
    h.card.planAnalyzed = false;
    h.view.refresh();
    EXPECT_EQ(h.nodeKeys(), (std::vector<QString>{"0", "0.0", "0.0.0", "0.0.1"}));
    for (const ExplainTreeRow& row : h.rows()) EXPECT_TRUE(row.selfMs.isEmpty()) << row.key.toStdString();
    // No planning time, so no footer.
    EXPECT_EQ(h.view.rows().rowOf(QStringLiteral("footer")), -1);
    // A plan of another shape replaces the rows; the fold stays for later.
    h.card.plan = ExplainPlan::parse(kResultPlan);
    h.view.refresh();
    EXPECT_EQ(h.nodeKeys(), (std::vector<QString>{"0"}));
    // Asked of the tree and not of the rows, since the plan now on show has no node with this key.
    EXPECT_TRUE(h.view.tree().isCollapsed("0.0.1"));
}

TEST(ExplainView, RowsSpanTheViewAndScrollSidewaysWhenNarrow) {
    ExplainHarness h(kAnalyzedPlan, true, {900, 420});
    // A QModelIndex is meant for short use and isn't kept valid across model changes. These two
    // are used again after the resize, which works because no fold or refresh comes in between.
    const QModelIndex scan = h.view.rows().index(h.view.rows().rowOf(QStringLiteral("0.0.0")));
    const QModelIndex sort = h.view.rows().index(h.view.rows().rowOf(QStringLiteral("0")));
    EXPECT_EQ(h.list().visualRect(scan).width(), h.list().viewport()->width());
    EXPECT_EQ(h.list().horizontalScrollBar()->maximum(), 0);
    // Three detail lines make the scan's row taller than a row with fewer.
    EXPECT_GT(h.list().visualRect(scan).height(),
              h.list().visualRect(h.view.rows().index(h.view.rows().rowOf(QStringLiteral("0.0.1")))).height());
    EXPECT_GT(h.list().visualRect(sort).height(), 0);

    h.view.resize(420, 300);
    ExplainHarness::settle();
    // When the viewport gets narrower than kMinWidth, rows keep that width and the rest is reached
    // by scrolling sideways.
    EXPECT_GE(h.list().visualRect(scan).width(), ExplainViewDelegate::kMinWidth);
    EXPECT_GT(h.list().horizontalScrollBar()->maximum(), 0);
}

TEST(ExplainView, AFoldKeepsTheListWhereItWasScrolled) {
    ExplainHarness h(kAnalyzedPlan, true, {820, 160});
    QScrollBar& bar = *h.list().verticalScrollBar();
    // The low window makes the rows overflow. A scroll bar clamps its value to the maximum, so
    // without this check setValue(60) might stop short and the last comparison would fail for the
    // wrong reason.
    ASSERT_GT(bar.maximum(), 60);
    bar.setValue(60);
    ExplainHarness::settle();
    h.click("0.0.1");
    ASSERT_EQ(h.nodeKeys().size(), 4u);
    // Still reachable after the fold has removed a row; a rebuild that reset the list would give 0
    // here.
    EXPECT_EQ(bar.value(), 60);
}

TEST(ExplainView, DetailsWrapToAtMostTwoLines) {
    ExplainHarness h;
    const ExplainViewDelegate& delegate = h.view.delegate();
    // Comes to 8 + 20 × 28 = 568 characters, far more than two lines of width 300 can hold, so the
    // second line has to end in an ellipsis.
    const QString longFilter = QStringLiteral("filter: ") + QStringLiteral("(status = 'open'::text) AND ").repeated(20);
    const QStringList lines = delegate.wrapped(longFilter, 300);
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines[1].endsWith(QStringLiteral("…")));
    EXPECT_EQ(delegate.wrapped(QStringLiteral("sort key: id"), 300), QStringList{QStringLiteral("sort key: id")});
}

// Each shot shows every row of the plan, in order, each with its node and
// relation; nothing is cut but, in the narrow one, the index names.
TEST(ExplainView, Screenshots) {
    const struct {
        const char* state;
        const char* json;
        bool analyzed;
        const char* fold;
    } shots[] = {
        {"analyzed", kAnalyzedPlan, true, nullptr},
        {"analyzed-folded", kAnalyzedPlan, true, "0.0.1"},
        {"planned", kPlannedPlan, false, nullptr},
    };
    for (const auto& s : shots) {
        SCOPED_TRACE(s.state);
        ExplainHarness h(s.json, s.analyzed, {860, 360});
        if (s.fold) h.click(s.fold);
        for (const Shot& shot : expectSoundShots(h.view, QStringLiteral("query-plan"), QString::fromUtf8(s.state),
                                                 [&] { ExplainHarness::settle(); })) {
            const std::vector<QStringList> shown = shownRowTexts(shot, h.list(), h.view);
            // Has to stop the test on a mismatch, since the loop pairs shown[i] with rows()[i] by
            // position.
            ASSERT_EQ(shown.size(), h.rows().size());
            for (std::size_t i = 0; i < shown.size(); ++i) {
                const ExplainTreeRow& row = h.rows()[i];
                SCOPED_TRACE(row.key.toStdString());
                ASSERT_FALSE(shown[i].isEmpty());
                // Compares the first text alone, as the other column headings follow it in the
                // same row.
                if (row.kind == ExplainTreeRow::Kind::Header) EXPECT_EQ(shown[i].front(), QStringLiteral("Node"));
                if (row.kind == ExplainTreeRow::Kind::Footer) EXPECT_EQ(shown[i], QStringList{row.text});
                if (row.kind != ExplainTreeRow::Kind::Node) continue;
                // Builds the start that the row must show: the node type, then the relation and
                // the index where the node has them. A node with neither gives a list of one, and
                // mid() cuts the shown texts to the same length.
                QStringList named{row.nodeType};
                if (!row.relation.isEmpty()) named << row.relation;
                if (!row.index.isEmpty()) named << row.index;
                EXPECT_EQ(shown[i].mid(0, named.size()), named);
                EXPECT_TRUE(shown[i].contains(row.estimatedRows));
            }
        }
    }
    // At this width shortened text is expected, so the loop checks how each elided text begins.
    ExplainHarness narrow(kAnalyzedPlan, true, {480, 300});
    for (const Shot& shot : shootBothLooks(narrow.view, QStringLiteral("query-plan"), QStringLiteral("narrow"),
                                           [&] { ExplainHarness::settle(); })) {
        expectUncutShot(shot);
        for (const QString& text : shot.elidedTexts())
            EXPECT_TRUE(text.startsWith(QStringLiteral("us"))) << text.toStdString();
        EXPECT_EQ(shot.lines(&narrow.list(), &narrow.view).value(0), QStringLiteral("Node Est. Rows Rows Loops"));
    }
    // Keeps its plan and gets an error on top, so this shot also shows that no plan row is left
    // around the box.
    ExplainHarness failed(kAnalyzedPlan, true, {600, 200});
    APIError error("invalid", "syntax error at or near \"selec\"");
    error.sqlstate = "42601";
    error.position = 1;
    failed.card.explainError = error;
    failed.view.refresh();
    for (const Shot& shot : expectSoundShots(failed.view, QStringLiteral("query-plan"), QStringLiteral("error"),
                                             [&] { ExplainHarness::settle(); }))
        EXPECT_EQ(shot.lines(&failed.view, &failed.view),
                  (QStringList{QStringLiteral("\u26a0  Syntax error at or near \"selec\"."), QStringLiteral("42601")}));
    ExplainHarness empty(nullptr, false, {600, 200});
    for (const Shot& shot : expectSoundShots(empty.view, QStringLiteral("query-plan"), QStringLiteral("idle"),
                                             [&] { ExplainHarness::settle(); }))
        EXPECT_EQ(shot.lines(&empty.view, &empty.view),
                  QStringList{QStringLiteral("Explain shows how the database runs the statement under the cursor.")});
}

}  // namespace
}  // namespace tolvan::ui::testing
