/*
 * Feeds plan JSON, from fixture files and inline text, to the explain plan reader and checks the
 * tree it builds. Per-loop figures become totals, each node's own share is its total less that of
 * its children, and the hottest node is the one with the largest own share. Other tests settle
 * which input is refused with which exception. The last one covers the separate row estimate,
 * which picks its rules by database family and returns nothing instead of throwing.
 */
#include "TolvanCore/query/ExplainPlan.h"

#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "TolvanCore/base/APIError.h"
#include "TolvanCore/json/DecodeError.h"

namespace tolvan {
namespace {

// Opened as binary so the bytes arrive without newline translation. A missing file is recorded as
// a failure but the function carries on and returns empty text: the ASSERT macros return without a
// value and cannot be used in a function that returns a string.
std::string fixture(const std::string& name) {
    std::ifstream in(std::string(TOLVAN_FIXTURES) + "/explain/" + name, std::ios::binary);
    EXPECT_TRUE(in.good()) << name;
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

using Lines = std::vector<std::string>;

TEST(ExplainPlan, ReadsAnAnalyzedPlan) {
    const ExplainPlan plan = ExplainPlan::parse(fixture("postgres-analyze-buffers.json"));
    EXPECT_EQ(plan.planningMs, 0.123);
    EXPECT_EQ(plan.executionMs, 4.2);

    const auto nodes = plan.nodes();
    // Must stop the test on a mismatch, since the loop below uses the same index for both arrays.
    ASSERT_EQ(nodes.size(), 4u);
    // Nodes come parent first, and an id is the parent's id plus the child's position. Times are
    // totals over all loops: the index scan's 1.0 ms and 10 rows over five loops mean 0.2 ms and 2
    // rows each. Own time subtracts the direct children, so the join has 4.0 - 2.5 - 0.5 = 1.0,
    // while the hash would get 0.5 - 1.0 and is held at 0.
    const struct {
        const char* id;
        const char* type;
        std::optional<std::string> relation;
        std::optional<std::string> index;
        double estimated;
        std::optional<double> actual;
        std::optional<std::int64_t> loops;
        std::optional<double> totalMs;
        std::optional<double> selfMs;
        double cost;
        Lines details;
    } expected[] = {
        {"0",
         "Hash Join",
         std::nullopt,
         std::nullopt,
         10,
         10.0,
         1,
         4.0,
         1.0,
         35.5,
         {"join type: Inner", "hash cond: (o.customer_id = customers.id)", "buffers: 3 hit, 0 read"}},
        {"0.0",
         "Seq Scan",
         "orders o",
         std::nullopt,
         100,
         100.0,
         1,
         2.5,
         2.5,
         30.0,
         {"filter: (total > 10)", "rows removed by filter: 900"}},
        // Its child ran five times and took longer than the hash itself reports.
        {"0.1", "Hash", std::nullopt, std::nullopt, 5, 5.0, 1, 0.5, 0.0, 1.05, {}},
        {"0.1.0",
         "Index Scan",
         "customers",
         "customers_pkey",
         5,
         10.0,
         5,
         1.0,
         1.0,
         1.0,
         {"index cond: (id < 6)", "buffers: 0 hit, 2 read"}},
    };
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        const auto& e = expected[i];
        const ExplainPlan::Node& n = *nodes[i];
        SCOPED_TRACE(e.id);
        EXPECT_EQ(n.id, e.id);
        EXPECT_EQ(n.nodeType, e.type);
        EXPECT_EQ(n.relation, e.relation);
        EXPECT_EQ(n.index, e.index);
        EXPECT_EQ(n.estimatedRows, e.estimated);
        EXPECT_EQ(n.actualRows, e.actual);
        EXPECT_EQ(n.loops, e.loops);
        ASSERT_EQ(n.totalMs.has_value(), e.totalMs.has_value());
        if (n.totalMs) {
            // Compared with a small tolerance because these values come out of multiplying and
            // subtracting doubles.
            EXPECT_DOUBLE_EQ(*n.totalMs, *e.totalMs);
        }
        ASSERT_EQ(n.selfMs.has_value(), e.selfMs.has_value());
        if (n.selfMs) {
            EXPECT_DOUBLE_EQ(*n.selfMs, *e.selfMs);
        }
        EXPECT_EQ(n.totalCost, e.cost);
        EXPECT_EQ(n.details, e.details);
    }
    // The join has the largest total, 4.0, but the sequential scan has the largest own time, 2.5.
    EXPECT_EQ(plan.hottestNodeID(), "0.0");
}

TEST(ExplainPlan, WithoutTimingsTheLargestOwnCostIsHottest) {
    const ExplainPlan plan = ExplainPlan::parse(fixture("postgres-costs-only.json"));
    EXPECT_EQ(plan.planningMs, std::nullopt);
    EXPECT_EQ(plan.executionMs, std::nullopt);
    const auto nodes = plan.nodes();
    ASSERT_EQ(nodes.size(), 5u);
    for (const ExplainPlan::Node* n : nodes) {
        SCOPED_TRACE(n->id);
        EXPECT_FALSE(n->actualRows || n->loops || n->totalMs || n->selfMs);
    }
    EXPECT_EQ(nodes[0]->details, (Lines{"sort key: c.name, (count(*)) DESC"}));
    EXPECT_EQ(nodes[1]->details, (Lines{"strategy: Hashed", "group key: c.name"}));
    EXPECT_EQ(nodes[2]->details, (Lines{"join type: Left", "join filter: (recent.id = g.g)"}));
    EXPECT_EQ(nodes[3]->relation, "recent");
    EXPECT_EQ(nodes[4]->relation, "generate_series()");
    EXPECT_EQ(nodes[4]->totalCost, 10.0);  // a numeric text counts
    EXPECT_EQ(nodes[4]->id, "0.0.0.1");
    // Own costs: sort 10.5, aggregate 20, nested loop 60, CTE scan 20, function 10.
    EXPECT_EQ(plan.hottestNodeID(), "0.0.0");
}

TEST(ExplainPlan, NodeRulesForOddValues) {
    // Odd input is dropped or replaced by a default and does not fail the parse. Loops must be a
    // JSON number, though a cost may be numeric text. One bad element discards the whole Plans
    // list or sort key, an empty key list still yields its label, and buffers appear once either
    // count is above zero.
    const struct {
        const char* what;
        const char* plan;
        std::optional<double> actualRows;
        std::optional<std::int64_t> loops;
        std::optional<double> totalMs;
        double cost;
        std::size_t children;
        Lines details;
    } cases[] = {
        {"zero loops keep a factor of one",
         R"({"Actual Loops":0,"Actual Rows":0,"Actual Total Time":3})",
         0.0,
         0,
         3.0,
         0,
         0,
         {}},
        {"loops multiply rows and time",
         R"({"Actual Loops":5,"Actual Total Time":2.0,"Actual Rows":10})",
         50.0,
         5,
         10.0,
         0,
         0,
         {}},
        {"fractional loops are truncated", R"({"Actual Loops":2.9,"Actual Rows":1})", 2.0, 2, std::nullopt, 0, 0, {}},
        {"loops as text are missing",
         R"({"Actual Loops":"5","Actual Rows":1})",
         1.0,
         std::nullopt,
         std::nullopt,
         0,
         0,
         {}},
        {"words are not numbers",
         R"({"Total Cost":"NaN","Actual Rows":"inf","Plan Rows":"0x10"})",
         std::nullopt,
         std::nullopt,
         std::nullopt,
         0,
         0,
         {}},
        {"plans with a non-object are no children",
         R"({"Plans":[{"Node Type":"A"},5]})",
         std::nullopt,
         std::nullopt,
         std::nullopt,
         0,
         0,
         {}},
        {"plans that are no list",
         R"({"Plans":{"Node Type":"A"}})",
         std::nullopt,
         std::nullopt,
         std::nullopt,
         0,
         0,
         {}},
        {"mistyped details are left out",
         R"({"Join Type":1,"Sort Key":["a",2],"Group Key":[],"Heap Fetches":"3","Rows Removed by Filter":-1,)"
         R"("Shared Hit Blocks":0,"Shared Read Blocks":0})",
         std::nullopt,
         std::nullopt,
         std::nullopt,
         0,
         0,
         {"group key: "}},
        {"buffers with reads only",
         R"({"Shared Read Blocks":4,"Heap Fetches":2})",
         std::nullopt,
         std::nullopt,
         std::nullopt,
         0,
         0,
         {"heap fetches: 2", "buffers: 0 hit, 4 read"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const ExplainPlan plan = ExplainPlan::parse(std::string(R"({"Plan":)") + c.plan + "}");
        const ExplainPlan::Node& n = plan.root;
        // None of the plans gives its root a type, so the placeholder is expected throughout.
        EXPECT_EQ(n.nodeType, "?");
        EXPECT_EQ(n.actualRows, c.actualRows);
        EXPECT_EQ(n.loops, c.loops);
        EXPECT_EQ(n.totalMs, c.totalMs);
        // With no children kept there is nothing to subtract, so own time equals total time, or
        // both are absent.
        EXPECT_EQ(n.selfMs, c.totalMs);
        EXPECT_EQ(n.totalCost, c.cost);
        EXPECT_EQ(n.estimatedRows, 0);
        EXPECT_EQ(n.children.size(), c.children);
        EXPECT_EQ(n.details, c.details);
    }
}

TEST(ExplainPlan, RelationNames) {
    // Sources are tried in order: table, CTE, function. The alias is appended only when it is text
    // and differs from the table's name, and a function's name gets parentheses.
    const struct {
        const char* plan;
        std::optional<std::string> relation;
    } cases[] = {
        {R"({"Relation Name":"orders","Alias":"o"})", "orders o"},
        {R"({"Relation Name":"orders","Alias":"orders"})", "orders"},
        {R"({"Relation Name":"orders","Alias":7})", "orders"},
        {R"({"Relation Name":"orders","CTE Name":"c"})", "orders"},
        {R"({"CTE Name":"c","Function Name":"f"})", "c"},
        {R"({"Function Name":"unnest"})", "unnest()"},
        {R"({"Relation Name":5})", std::nullopt},
        {R"({})", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.plan);
        EXPECT_EQ(ExplainPlan::parse(std::string(R"({"Plan":)") + c.plan + "}").root.relation, c.relation);
    }
}

TEST(ExplainPlan, ParallelWorkersNeverGiveNegativeOwnTime) {
    const auto plan =
        ExplainPlan::parse(R"([{"Plan":{"Node Type":"Gather","Actual Total Time":5,"Actual Loops":1,"Plans":[)"
                           R"({"Node Type":"Parallel Seq Scan","Actual Total Time":4,"Actual Loops":3}]}}])");
    // The workers' time adds up to 4 * 3 = 12 ms inside a parent that took 5, so the difference of
    // -7 is raised to 0.
    EXPECT_EQ(plan.root.selfMs, 0.0);
    EXPECT_EQ(plan.root.children[0].totalMs, 12.0);
    EXPECT_EQ(plan.hottestNodeID(), "0.0");
    // Ties keep the earlier node.
    EXPECT_EQ(ExplainPlan::parse(
                  R"({"Plan":{"Actual Total Time":3,"Plans":[{"Actual Total Time":1},{"Actual Total Time":1}]}})")
                  .hottestNodeID(),
              "0");
    EXPECT_EQ(
        ExplainPlan::parse(R"({"Plan":{"Total Cost":3,"Plans":[{"Total Cost":1},{"Total Cost":1}]}})").hottestNodeID(),
        "0");
}

TEST(ExplainPlan, OnlyTheFirstOfSeveralPlansIsRead) {
    const auto plan = ExplainPlan::parse(R"([{"Plan":{"Node Type":"A"}},{"Plan":{"Node Type":"B"}}])");
    EXPECT_EQ(plan.root.nodeType, "A");
    // A bare object and a list around it are read alike, and the second plan leaves no trace in
    // the result.
    EXPECT_EQ(plan, ExplainPlan::parse(R"({"Plan":{"Node Type":"A"}})"));
}

TEST(ExplainPlan, RefusesWhatIsNoPlan) {
    // Well-formed lists and objects that hold no plan give an APIError. A list is refused if any
    // element is not an object, even when the first one is a plan.
    for (const char* text :
         {"[]", "[1,2]", R"([{"Plan":{}},3])", R"({"plan":{}})", R"({"Plan":5})", R"([{"Plan":[]}])"}) {
        SCOPED_TRACE(text);
        try {
            ExplainPlan::parse(text);
            ADD_FAILURE() << "parsed";
        } catch (const APIError& e) {
            EXPECT_EQ(e.code, "invalid");
            EXPECT_EQ(e.message, "not an explain plan");
            EXPECT_FALSE(e.sqlstate || e.detail || e.hint || e.position);
        }
    }
    // Broken JSON gives a DecodeError, and so does a bare number or text at the top level.
    for (const char* text : {"", "not json", "[{\"Plan\":", "5", "\"Plan\""}) {
        SCOPED_TRACE(text);
        EXPECT_THROW(ExplainPlan::parse(text), DecodeError);
    }
}

TEST(ExplainPlan, ADeepPlanReadsThoughItNestsDeeperThanAnyRecord) {
    // 200 nodes open about 400 levels: past the bound records are held to.
    constexpr int kDepth = 200;
    std::string json = R"([{"Plan": )";
    for (int i = 0; i < kDepth; ++i) {
        json += R"({"Node Type": "Subquery Scan", "Total Cost": 1)";
        // The innermost node gets no Plans list, so 199 lists are opened and the loop below closes
        // exactly that many. With the outer list and object, the depth is 2 + 200 + 199 = 401.
        if (i + 1 < kDepth) json += R"(, "Plans": [)";
    }
    json += "}";
    for (int i = 0; i + 1 < kDepth; ++i) json += "]}";
    json += "}]";
    const ExplainPlan plan = ExplainPlan::parse(json);
    EXPECT_EQ(plan.nodes().size(), static_cast<std::size_t>(kDepth));
    // The higher allowance is still bounded: 5,000 levels are refused.
    EXPECT_THROW(ExplainPlan::parse(std::string(5000, '[') + std::string(5000, ']')), DecodeError);
}

TEST(ExplainPlan, RowEstimatesPerEngine) {
    using Family = SQLDialect::Family;
    // For MySQL the scanned rows are scaled by the filtered percentage, 200 * 10 / 100 = 20,
    // unless a produced count is given, which is used as it stands. The search takes keys in
    // sorted order, so "a" is visited before "z" although it is written later, and it goes on past
    // a table that is not an object. Fractions are cut, and a number too big for 64 bits gives no
    // estimate.
    const struct {
        const char* what;
        std::string cell;
        Family family;
        std::optional<std::int64_t> rows;
    } cases[] = {
        {"postgres plan", fixture("postgres-costs-only.json"), Family::Postgres, 50},
        {"postgres fraction truncated", R"([{"Plan":{"Plan Rows":12.7}}])", Family::Postgres, 12},
        {"postgres no plan", "[]", Family::Postgres, std::nullopt},
        {"postgres not json", "Seq Scan on t", Family::Postgres, std::nullopt},
        {"postgres too large", R"({"Plan":{"Plan Rows":1e30}})", Family::Postgres, std::nullopt},
        {"sqlite never", fixture("postgres-costs-only.json"), Family::Sqlite, std::nullopt},
        {"mysql nested loop", fixture("mysql-nested-loop.json"), Family::Mysql, 3},
        {"mysql scan times filtered", R"({"query_block":{"table":{"rows_examined_per_scan":200,"filtered":"10.00"}}})",
         Family::Mysql, 20},
        {"mysql produced rows win",
         R"({"query_block":{"table":{"rows_examined_per_scan":200,"filtered":"10.00","rows_produced_per_join":7}}})",
         Family::Mysql, 7},
        {"mysql no rows", R"({"query_block":{"table":{"filtered":50}}})", Family::Mysql, std::nullopt},
        {"mysql no table", R"({"query_block":{"message":"no matching row"}})", Family::Mysql, std::nullopt},
        {"mysql table that is no object is passed", R"({"a":{"table":"t"},"b":{"table":{"rows":4}}})", Family::Mysql,
         4},
        {"mysql keys searched in order", R"({"z":{"table":{"rows":9}},"a":[{"x":1},{"table":{"rows":2}}]})",
         Family::Mysql, 2},
        {"mysql hexadecimal text", R"({"table":{"rows":"0x10"}})", Family::Mysql, std::nullopt},
        {"mysql not json", "{", Family::Mysql, std::nullopt},
        {"mariadb rows times filtered", fixture("mariadb-table-scan.json"), Family::Mariadb, 250},
        {"mariadb rows alone", R"({"query_block":{"select_id":1,"table":{"rows":1000}}})", Family::Mariadb, 1000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The cell may be anything the server returned, so text that is not JSON has to give an
        // empty result here, where parse would throw.
        EXPECT_EQ(ExplainPlan::estimatedRows(c.cell, c.family), c.rows);
    }
}

}  // namespace
}  // namespace tolvan
