/*
 * Feeds small PostgreSQL JSON plans through ExplainPlan::parse and checks the rows, texts and
 * marks that ExplainTree derives from them. Rows carry dotted keys built from child positions, and
 * the tree itself keeps nothing but the set of collapsed keys the tests read back. A toggle
 * therefore shows in the next call to nodeRows, not in rows already returned. rows() puts a header
 * before the node rows and, when the planning time is known, a footer after them. Number texts
 * depend on a locale, so the tests pass fixed ones.
 */
#include "TolvanUI/models/query/ExplainTree.h"

#include <cmath>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "TolvanCore/base/APIError.h"
#include "TolvanUI/models/query/ExplainTreeSource.h"
#include "tests/TolvanUI/models/query/ExplainTreeFixtures.h"

namespace tolvan::ui::testing {
namespace {

// The case tables hold these locales by reference, so they have to outlive every table; namespace
// scope gives them that.
const QLocale kEnglish(QLocale::English, QLocale::UnitedStates);
const QLocale kGerman(QLocale::German, QLocale::Germany);

std::vector<QString> keysOf(const std::vector<ExplainTreeRow>& rows) {
    std::vector<QString> keys;
    for (const ExplainTreeRow& row : rows) keys.push_back(row.key);
    return keys;
}

// The pointer goes into the vector passed in and is good only as long as that vector lives. A key
// that is absent, for example because it lies under a fold, gives null, so a caller that
// dereferences the result at once must ask for a visible row.
const ExplainTreeRow* rowWithKey(const std::vector<ExplainTreeRow>& rows, const QString& key) {
    for (const ExplainTreeRow& row : rows)
        if (row.key == key) return &row;
    return nullptr;
}

// A chain of `depth` nodes, each the only child of the one before.
std::string nestedPlan(int depth) {
    std::string json;
    for (int i = 0; i < depth; ++i) {
        // The total cost falls by one per level, down to 1 at the leaf. With depth 3 the totals
        // are 3, 2 and 1, so each node's own cost, its total less its child's, is 1.
        json += R"({"Node Type": "Subquery Scan", "Total Cost": )" + std::to_string(depth - i) + R"(, "Plan Rows": 1)";
        if (i + 1 < depth) json += R"(, "Plans": [)";
    }
    json += "}";
    // The line above closed the innermost node. Each of the other depth - 1 nodes still has an
    // open child array and an open object, so depth 3 needs two more pairs.
    for (int i = 0; i + 1 < depth; ++i) json += "]}";
    return R"([{"Plan": )" + json + "}]";
}

// An absent count gives an empty cell, while NaN and infinity give a dash. The halves rule out
// rounding to even: 2.5 must become 3 and -2.5 must become -3, where rounding to even would give 2
// and -2.
TEST(ExplainTreeTexts, CountsRoundHalvesAwayFromZeroAndGroupByLocale) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const struct {
        std::optional<double> rows;
        const QLocale& locale;
        const char* text;
    } cases[] = {
        {std::nullopt, kEnglish, ""},
        {0.4, kEnglish, "0"},
        {0.5, kEnglish, "1"},
        {2.5, kEnglish, "3"},
        {-2.5, kEnglish, "-3"},
        {1234.5, kEnglish, "1,235"},
        {1234567, kEnglish, "1,234,567"},
        {1234.5, kGerman, "1.235"},
        // Past 64 bits the value is still written whole and grouped.
        {1e20, kEnglish, "100,000,000,000,000,000,000"},
        {nan, kEnglish, "—"},
        {inf, kEnglish, "—"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ExplainTree::countText(c.rows, c.locale), QString::fromUtf8(c.text));
    }
}

// From 10 on the text is a whole number grouped by locale, so 17.2 gives 17. Below 10 both digits
// stay even when they are zeros, and the decimal sign follows the locale, as 9,50 in German.
// Infinity gives the same dash as a count does.
TEST(ExplainTreeTexts, MillisecondsKeepTwoDigitsBelowTenOnly) {
    const struct {
        double ms;
        const QLocale& locale;
        const char* text;
    } cases[] = {
        {0, kEnglish, "0.00"},       {9.994, kEnglish, "9.99"},
        {9.999, kEnglish, "10.00"},  // below 10 before rounding, so two digits
        {10, kEnglish, "10"},        {17.2, kEnglish, "17"},
        {1234.6, kEnglish, "1,235"}, {9.5, kGerman, "9,50"},
        {1234.6, kGerman, "1.235"},  {std::numeric_limits<double>::infinity(), kEnglish, "—"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ExplainTree::msText(c.ms, c.locale), QString::fromUtf8(c.text));
    }
}

TEST(ExplainTreeTexts, FooterNeedsThePlanningTime) {
    const struct {
        std::optional<double> planning, execution;
        std::optional<const char*> text;
    } cases[] = {
        {0.412, 19.035, "Planning 0.41 ms · execution 19.04 ms"},
        {1234.5, std::nullopt, "Planning 1,234.50 ms"},
        {std::nullopt, 19.035, std::nullopt},
        {std::nullopt, std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.value_or("none"));
        ExplainPlan plan;
        plan.planningMs = c.planning;
        plan.executionMs = c.execution;
        const auto text = ExplainTree::footerText(plan, kEnglish);
        // This has to stop the test on a mismatch, because the comparison below dereferences the
        // expected text whenever the actual one exists.
        ASSERT_EQ(text.has_value(), c.text.has_value());
        if (text) {
            EXPECT_EQ(*text, QString::fromUtf8(*c.text));
        }
    }
}

// A count of 0 is taken as 1 before the two are compared, which avoids a division by zero and sets
// the limit for empty results: 0 estimated against 10 actual is exactly ten times and passes, 11
// is flagged. Without an actual count nothing is flagged, however large the estimate.
TEST(ExplainTreeTexts, MisestimateIsMoreThanTenTimesOffEitherWay) {
    const struct {
        double estimated;
        std::optional<double> actual;
        bool flagged;
    } cases[] = {
        {1, 0, false},                      // both count as 1
        {11, 0, true},   {10, 100, false},  // exactly ten times
        {10, 101, true}, {100, 10, false}, {101, 10, true}, {0, 10, false}, {0, 11, true}, {50000, std::nullopt, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.estimated) + " / " + (c.actual ? std::to_string(*c.actual) : "none"));
        ExplainPlan::Node node;
        node.estimatedRows = c.estimated;
        node.actualRows = c.actual;
        EXPECT_EQ(ExplainTree::misestimated(node), c.flagged);
    }
}

TEST(ExplainTree, AnalysedPlanGivesOneRowPerNodeInPreOrder) {
    const ExplainPlan plan = ExplainPlan::parse(kAnalyzedPlan);
    const ExplainTree tree;
    const std::vector<ExplainTreeRow> rows = tree.nodeRows(plan, true, kEnglish);
    // Self time is a node's total less its children's totals: the join has 17.2 - 12.51 - 0.8 =
    // 3.89. The scan of orders has no children and keeps its whole 12.51, shown as 13, which makes
    // it the marked row. Its 50,000 estimated against 1,000 actual rows is fifty times off, hence
    // the one amber cell.
    const struct {
        const char* key;
        int depth;
        const char* glyph;
        const char* type;
        const char* relation;
        const char* index;
        const char* estimated;
        const char* actual;
        PaletteRole actualRole;
        const char* loops;
        const char* self;
        const char* total;
        bool hot;
    } expected[] = {
        {"0", 0, "chevron.down", "Sort", "", "", "1,000", "1,000", PaletteRole::Ink, "1", "1.57", "19", false},
        {"0.0", 1, "chevron.down", "Hash Join", "", "", "1,000", "1,000", PaletteRole::Ink, "1", "3.89", "17", false},
        {"0.0.0", 2, "circle.fill", "Seq Scan", "orders o", "", "50,000", "1,000", PaletteRole::Amber, "1", "13", "13",
         true},
        {"0.0.1", 2, "chevron.down", "Hash", "", "", "1,000", "1,000", PaletteRole::Ink, "1", "0.30", "0.80", false},
        {"0.0.1.0", 3, "circle.fill", "Index Scan", "customers c", "using customers_pkey", "1,000", "1,000",
         PaletteRole::Ink, "1", "0.50", "0.50", false},
    };
    // The loop indexes the expected table with the row number, so a differing size must end the
    // test first.
    ASSERT_EQ(rows.size(), std::size(expected));
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const auto& e = expected[i];
        const ExplainTreeRow& row = rows[i];
        SCOPED_TRACE(e.key);
        EXPECT_EQ(row.kind, ExplainTreeRow::Kind::Node);
        EXPECT_EQ(row.key, QString::fromUtf8(e.key));
        EXPECT_EQ(row.depth, e.depth);
        EXPECT_EQ(row.glyph, QString::fromUtf8(e.glyph));
        EXPECT_EQ(row.nodeType, QString::fromUtf8(e.type));
        EXPECT_EQ(row.relation, QString::fromUtf8(e.relation));
        EXPECT_EQ(row.index, QString::fromUtf8(e.index));
        EXPECT_EQ(row.estimatedRows, QString::fromUtf8(e.estimated));
        EXPECT_EQ(row.rows, QString::fromUtf8(e.actual));
        EXPECT_EQ(row.rowsRole, e.actualRole);
        EXPECT_EQ(row.loops, QString::fromUtf8(e.loops));
        EXPECT_EQ(row.selfMs, QString::fromUtf8(e.self));
        EXPECT_EQ(row.totalMs, QString::fromUtf8(e.total));
        EXPECT_EQ(row.hot, e.hot);
        EXPECT_EQ(row.help, e.hot ? QStringLiteral("Most time is spent here.") : QString());
    }
    // Counts in the detail lines are written as plain digits, 49000 rather than 49,000, unlike the
    // counts in the cells.
    EXPECT_EQ(rows[2].details, (QStringList{QStringLiteral("filter: (status = 'open'::text)"),
                                            QStringLiteral("rows removed by filter: 49000"),
                                            QStringLiteral("buffers: 100 hit, 3 read")}));
    // A count of zero blocks read is still written out when there were hits.
    EXPECT_TRUE(rows[4].details.contains(QStringLiteral("buffers: 17 hit, 0 read")));
}

TEST(ExplainTree, PlanWithoutTimingsLeavesTimedCellsEmptyAndMarksTheCostliestNode) {
    const ExplainPlan plan = ExplainPlan::parse(kPlannedPlan);
    const ExplainTree tree;
    const std::vector<ExplainTreeRow> rows = tree.rows(plan, false, kEnglish);
    // The header and the nodes; no planning time, so no footer.
    ASSERT_EQ(rows.size(), 6u);
    EXPECT_EQ(rows.front().kind, ExplainTreeRow::Kind::Header);
    // The key and help checks for the marked row run only if some row is marked. Counting them
    // catches a tree that marks none, which the loop alone would let through.
    int hot = 0;
    for (std::size_t i = 1; i < rows.size(); ++i) {
        const ExplainTreeRow& row = rows[i];
        SCOPED_TRACE(row.key.toStdString());
        EXPECT_EQ(row.kind, ExplainTreeRow::Kind::Node);
        EXPECT_FALSE(row.estimatedRows.isEmpty());
        EXPECT_TRUE(row.rows.isEmpty());
        EXPECT_TRUE(row.loops.isEmpty());
        EXPECT_TRUE(row.selfMs.isEmpty());
        EXPECT_TRUE(row.totalMs.isEmpty());
        // Without an actual count there is nothing to hold the estimate against, so even the scan
        // with 50,000 estimated rows stays in plain ink.
        EXPECT_EQ(row.rowsRole, PaletteRole::Ink);
        if (row.hot) {
            ++hot;
            EXPECT_EQ(row.key, QStringLiteral("0.0.0"));
            EXPECT_EQ(row.help, QStringLiteral("The most expensive node by the planner's cost."));
        } else {
            EXPECT_TRUE(row.help.isEmpty());
        }
    }
    EXPECT_EQ(hot, 1);
}

// In both plans the parent has nothing of its own: 10 - 5 - 5 ms in the first, 20 - 10 - 10 in
// cost in the second. The two scans then tie at 5 ms or at a cost of 10, and the mark must go to
// the earlier one, row 1, and to no other.
TEST(ExplainTree, TheFirstNodeInPreOrderWinsATie) {
    const struct {
        const char* name;
        const char* json;
        bool analyzed;
    } cases[] = {
        {"equal self times",
         R"([{"Plan": {"Node Type": "Append", "Total Cost": 20, "Plan Rows": 2, "Actual Total Time": 10,
              "Actual Rows": 2, "Actual Loops": 1, "Plans": [
              {"Node Type": "Seq Scan", "Relation Name": "a", "Total Cost": 10, "Plan Rows": 1,
               "Actual Total Time": 5, "Actual Rows": 1, "Actual Loops": 1},
              {"Node Type": "Seq Scan", "Relation Name": "b", "Total Cost": 10, "Plan Rows": 1,
               "Actual Total Time": 5, "Actual Rows": 1, "Actual Loops": 1}]}}])",
         true},
        {"equal own costs",
         R"([{"Plan": {"Node Type": "Append", "Total Cost": 20, "Plan Rows": 2, "Plans": [
              {"Node Type": "Seq Scan", "Relation Name": "a", "Total Cost": 10, "Plan Rows": 1},
              {"Node Type": "Seq Scan", "Relation Name": "b", "Total Cost": 10, "Plan Rows": 1}]}}])",
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<ExplainTreeRow> rows =
            ExplainTree().nodeRows(ExplainPlan::parse(c.json), c.analyzed, kEnglish);
        ASSERT_EQ(rows.size(), 3u);
        EXPECT_FALSE(rows[0].hot);
        EXPECT_TRUE(rows[1].hot);
        EXPECT_FALSE(rows[2].hot);
    }
}

TEST(ExplainTree, LoopsArePlainIntegersAndRowsCountOverAllLoops) {
    // PostgreSQL reports actual rows and times as averages per loop, so a node that ran 1200 times
    // has to be multiplied out before it can be compared with its parent. The inner scan's 0.02 ms
    // becomes 24 ms, which fits within the join's 30.25 ms.
    const ExplainPlan plan = ExplainPlan::parse(R"([{"Plan": {
        "Node Type": "Nested Loop", "Join Type": "Inner", "Total Cost": 900.5, "Plan Rows": 1200,
        "Actual Total Time": 30.25, "Actual Rows": 1200, "Actual Loops": 1, "Plans": [
          {"Node Type": "Seq Scan", "Relation Name": "users", "Alias": "u", "Total Cost": 22.0,
           "Plan Rows": 1200, "Actual Total Time": 0.3, "Actual Rows": 1200, "Actual Loops": 1},
          {"Node Type": "Index Only Scan", "Relation Name": "memberships", "Alias": "m",
           "Index Name": "memberships_user_id_idx", "Total Cost": 0.7, "Plan Rows": 1,
           "Actual Total Time": 0.02, "Actual Rows": 2, "Actual Loops": 1200, "Heap Fetches": 0}]},
        "Planning Time": 0.2, "Execution Time": 30.5}])");
    const std::vector<ExplainTreeRow> rows = ExplainTree().nodeRows(plan, true, kEnglish);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[2].loops, QStringLiteral("1200"));
    EXPECT_EQ(rows[2].rows, QStringLiteral("2,400"));  // 2 per loop
    EXPECT_EQ(rows[2].totalMs, QStringLiteral("24"));  // 0.02 ms per loop
    // The colour follows the multiplied count shown in the cell. Taken per loop, 1 estimated
    // against 2 actual rows would be within the factor of ten and stay in ink.
    EXPECT_EQ(rows[2].rowsRole, PaletteRole::Amber);   // 1 estimated per loop, read as 1 of 2,400
    EXPECT_EQ(rows[2].relation, QStringLiteral("memberships m"));
    EXPECT_EQ(rows[2].index, QStringLiteral("using memberships_user_id_idx"));
    EXPECT_TRUE(rows[2].details.isEmpty());  // no heap fetches is nothing to say
}

TEST(ExplainTree, SingleNodePlanIsOneMarkedLeafWithItsFooter) {
    ExplainTree tree;
    const std::vector<ExplainTreeRow> rows = tree.rows(ExplainPlan::parse(kResultPlan), true, kEnglish);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].kind, ExplainTreeRow::Kind::Header);
    const ExplainTreeRow& node = rows[1];
    EXPECT_EQ(node.glyph, QStringLiteral("circle.fill"));
    EXPECT_FALSE(node.foldable);
    EXPECT_TRUE(node.hot);
    EXPECT_EQ(node.help, QStringLiteral("Most time is spent here."));
    EXPECT_EQ(rows[2].kind, ExplainTreeRow::Kind::Footer);
    EXPECT_EQ(rows[2].text, QStringLiteral("Planning 0.02 ms · execution 0.01 ms"));
    // toggle reports whether it changed anything. A leaf has nothing to hide, so its key must not
    // enter the set, where it could fold a node with children at the same place in a later plan.
    EXPECT_FALSE(tree.toggle(node));
    EXPECT_TRUE(tree.collapsed().empty());
}

TEST(ExplainTree, FoldsHideSubtreesAndKeepWhatLiesBelow) {
    const ExplainPlan plan = ExplainPlan::parse(kAnalyzedPlan);
    ExplainTree tree;
    // Both helpers build the rows anew on each call, so they see the folds as they are at that
    // moment.
    auto keys = [&] { return keysOf(tree.nodeRows(plan, true, kEnglish)); };
    // This returns a copy because rowWithKey points into a temporary vector that is gone once the
    // lambda returns.
    auto row = [&](const char* key) {
        return *rowWithKey(tree.nodeRows(plan, true, kEnglish), QString::fromUtf8(key));
    };
    const std::vector<QString> all = keys();

    EXPECT_TRUE(tree.toggle(row("0.0.1")));
    EXPECT_EQ(keys(), (std::vector<QString>{"0", "0.0", "0.0.0", "0.0.1"}));
    EXPECT_EQ(row("0.0.1").glyph, QStringLiteral("chevron.right"));
    EXPECT_FALSE(row("0.0.1").open);

    // The inner fold is still in place when the root is folded over it, so the set holds both keys
    // although only the root can be seen.
    EXPECT_TRUE(tree.toggle(row("0")));
    const std::vector<ExplainTreeRow> folded = tree.nodeRows(plan, true, kEnglish);
    ASSERT_EQ(folded.size(), 1u);
    EXPECT_EQ(folded[0].glyph, QStringLiteral("chevron.right"));
    // The marked node lies under the fold: nothing visible is marked.
    EXPECT_FALSE(folded[0].hot);
    EXPECT_TRUE(folded[0].help.isEmpty());
    EXPECT_EQ(tree.collapsed(), (std::set<std::string>{"0", "0.0.1"}));

    EXPECT_TRUE(tree.toggle(row("0")));
    EXPECT_EQ(keys(), (std::vector<QString>{"0", "0.0", "0.0.0", "0.0.1"}));
    EXPECT_TRUE(tree.toggle(row("0.0.1")));
    EXPECT_EQ(keys(), all);

    // A leaf, the header and the footer change nothing.
    EXPECT_FALSE(tree.toggle(row("0.0.0")));
    // Toggling while walking is fine here, as the loop runs over rows built beforehand, and a
    // header or footer must leave the set untouched anyway.
    for (const ExplainTreeRow& other : tree.rows(plan, true, kEnglish))
        if (other.kind != ExplainTreeRow::Kind::Node) {
            EXPECT_FALSE(tree.toggle(other));
        }
    EXPECT_TRUE(tree.collapsed().empty());
}

TEST(ExplainTree, FoldsApplyToTheNextPlanOfTheSameShape) {
    ExplainTree tree;
    const ExplainPlan analysed = ExplainPlan::parse(kAnalyzedPlan);
    // The dereferenced row lives in a temporary vector, which lasts until the end of this
    // statement, long enough for toggle.
    tree.toggle(*rowWithKey(tree.nodeRows(analysed, true, kEnglish), QStringLiteral("0.0")));
    const std::vector<ExplainTreeRow> next = tree.nodeRows(ExplainPlan::parse(kPlannedPlan), false, kEnglish);
    // Folds are kept by key and not by plan, so the join at 0.0 is folded in the second plan as
    // well and hides its three descendants, the scan of orders among them.
    EXPECT_EQ(keysOf(next), (std::vector<QString>{"0", "0.0"}));
    EXPECT_EQ(next[1].glyph, QStringLiteral("chevron.right"));
}

TEST(ExplainTree, DeepNestingWalksEveryLevel) {
    constexpr int kDepth = 300;
    const ExplainPlan plan = ExplainPlan::parse(nestedPlan(kDepth));
    ExplainTree tree;
    const std::vector<ExplainTreeRow> rows = tree.nodeRows(plan, false, kEnglish);
    ASSERT_EQ(rows.size(), static_cast<std::size_t>(kDepth));
    // A wrong depth ends the test at once, so a broken walk reports one failure instead of
    // hundreds.
    for (int i = 0; i < kDepth; ++i) ASSERT_EQ(rows[i].depth, i);
    EXPECT_EQ(rows.back().glyph, QStringLiteral("circle.fill"));
    // Each own cost is 1; the root comes first.
    EXPECT_TRUE(rows.front().hot);
    EXPECT_TRUE(tree.toggle(rows[100]));
    // The chain has one node per level, so folding row 100 leaves rows 0 to 100 and hides the 199
    // below.
    EXPECT_EQ(tree.nodeRows(plan, false, kEnglish).size(), 101u);
}

TEST(ExplainTree, ContentShowsTheErrorFirstThenTheMessageThenThePlan) {
    const ExplainPlan plan = ExplainPlan::parse(kResultPlan);
    const APIError error("invalid", "syntax error at or near \"selec\"");
    // The sources hold plain pointers to the plan and the error above, so both must outlive this
    // table. An error wins even over a plan or a running explain, an earlier plan stays up while
    // the next one runs, and the message appears when there is neither.
    const struct {
        const char* name;
        ExplainTreeSource source;
        ExplainTree::Content content;
    } cases[] = {
        {"error and plan", {&plan, true, false, &error}, ExplainTree::Content::Error},
        {"error while explaining", {nullptr, true, true, &error}, ExplainTree::Content::Error},
        {"nothing yet", {nullptr, false, false, nullptr}, ExplainTree::Content::Message},
        {"first explain runs", {nullptr, false, true, nullptr}, ExplainTree::Content::Message},
        {"plan while the next one runs", {&plan, true, true, nullptr}, ExplainTree::Content::Plan},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ExplainTree::content(c.source), c.content);
    }
    EXPECT_EQ(ExplainTree::messageText(true), QStringLiteral("Explaining…"));
    EXPECT_EQ(ExplainTree::messageText(false),
              QStringLiteral("Explain shows how the database runs the statement under the cursor."));
}

}  // namespace
}  // namespace tolvan::ui::testing
