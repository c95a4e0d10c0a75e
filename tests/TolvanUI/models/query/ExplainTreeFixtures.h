#pragma once
// Small PostgreSQL plans as the server writes them for EXPLAIN (ANALYZE,
// BUFFERS, FORMAT JSON) and for a plain EXPLAIN (FORMAT JSON) of the same
// statement: orders of open customers, sorted.

namespace tolvan::ui::testing {

// Self times: Sort 1.571, Hash Join 3.89, Seq Scan 12.51 (the most), Hash
// 0.3, Index Scan 0.5. The scan of orders reads 1,000 rows of an estimated
// 50,000.
inline constexpr const char* kAnalyzedPlan = R"json([
  {
    "Plan": {
      "Node Type": "Sort", "Parallel Aware": false, "Async Capable": false,
      "Startup Cost": 1250.83, "Total Cost": 1253.33, "Plan Rows": 1000, "Plan Width": 44,
      "Actual Startup Time": 18.402, "Actual Total Time": 18.771, "Actual Rows": 1000, "Actual Loops": 1,
      "Sort Key": ["o.created_at DESC"], "Sort Method": "quicksort",
      "Sort Space Used": 103, "Sort Space Type": "Memory",
      "Shared Hit Blocks": 120, "Shared Read Blocks": 3,
      "Plans": [
        {
          "Node Type": "Hash Join", "Parent Relationship": "Outer", "Parallel Aware": false,
          "Join Type": "Inner", "Startup Cost": 30.5, "Total Cost": 1201.0, "Plan Rows": 1000,
          "Plan Width": 44, "Actual Startup Time": 0.9, "Actual Total Time": 17.2,
          "Actual Rows": 1000, "Actual Loops": 1, "Inner Unique": true,
          "Hash Cond": "(o.customer_id = c.id)",
          "Plans": [
            {
              "Node Type": "Seq Scan", "Parent Relationship": "Outer", "Parallel Aware": false,
              "Relation Name": "orders", "Alias": "o", "Startup Cost": 0.0, "Total Cost": 1100.0,
              "Plan Rows": 50000, "Plan Width": 20, "Actual Startup Time": 0.011,
              "Actual Total Time": 12.51, "Actual Rows": 1000, "Actual Loops": 1,
              "Filter": "(status = 'open'::text)", "Rows Removed by Filter": 49000,
              "Shared Hit Blocks": 100, "Shared Read Blocks": 3
            },
            {
              "Node Type": "Hash", "Parent Relationship": "Inner", "Parallel Aware": false,
              "Startup Cost": 18.0, "Total Cost": 18.0, "Plan Rows": 1000, "Plan Width": 28,
              "Actual Startup Time": 0.8, "Actual Total Time": 0.8, "Actual Rows": 1000,
              "Actual Loops": 1, "Hash Buckets": 1024, "Hash Batches": 1,
              "Plans": [
                {
                  "Node Type": "Index Scan", "Parent Relationship": "Outer", "Parallel Aware": false,
                  "Scan Direction": "Forward", "Index Name": "customers_pkey",
                  "Relation Name": "customers", "Alias": "c", "Startup Cost": 0.28,
                  "Total Cost": 18.0, "Plan Rows": 1000, "Plan Width": 28,
                  "Actual Startup Time": 0.02, "Actual Total Time": 0.5, "Actual Rows": 1000,
                  "Actual Loops": 1, "Shared Hit Blocks": 17, "Shared Read Blocks": 0
                }
              ]
            }
          ]
        }
      ]
    },
    "Planning": {"Shared Hit Blocks": 12, "Shared Read Blocks": 0},
    "Planning Time": 0.412,
    "Triggers": [],
    "Execution Time": 19.035
  }
])json";

// The same statement planned without being run: no actual rows, loops or
// times, no planning time. Own costs: Sort 52.33, Hash Join 83, Seq Scan
// 1100 (the most), Hash 0, Index Scan 18.
inline constexpr const char* kPlannedPlan = R"json([
  {
    "Plan": {
      "Node Type": "Sort", "Parallel Aware": false, "Startup Cost": 1250.83,
      "Total Cost": 1253.33, "Plan Rows": 1000, "Plan Width": 44, "Sort Key": ["o.created_at DESC"],
      "Plans": [
        {
          "Node Type": "Hash Join", "Parent Relationship": "Outer", "Join Type": "Inner",
          "Startup Cost": 30.5, "Total Cost": 1201.0, "Plan Rows": 1000, "Plan Width": 44,
          "Hash Cond": "(o.customer_id = c.id)",
          "Plans": [
            {
              "Node Type": "Seq Scan", "Parent Relationship": "Outer", "Relation Name": "orders",
              "Alias": "o", "Startup Cost": 0.0, "Total Cost": 1100.0, "Plan Rows": 50000,
              "Plan Width": 20, "Filter": "(status = 'open'::text)"
            },
            {
              "Node Type": "Hash", "Parent Relationship": "Inner", "Startup Cost": 18.0,
              "Total Cost": 18.0, "Plan Rows": 1000, "Plan Width": 28,
              "Plans": [
                {
                  "Node Type": "Index Scan", "Parent Relationship": "Outer",
                  "Scan Direction": "Forward", "Index Name": "customers_pkey",
                  "Relation Name": "customers", "Alias": "c", "Startup Cost": 0.28,
                  "Total Cost": 18.0, "Plan Rows": 1000, "Plan Width": 28
                }
              ]
            }
          ]
        }
      ]
    }
  }
])json";

// A single node: SELECT 1 under EXPLAIN ANALYZE.
inline constexpr const char* kResultPlan = R"json([
  {
    "Plan": {
      "Node Type": "Result", "Parallel Aware": false, "Async Capable": false,
      "Startup Cost": 0.00, "Total Cost": 0.01, "Plan Rows": 1, "Plan Width": 4,
      "Actual Startup Time": 0.001, "Actual Total Time": 0.002, "Actual Rows": 1, "Actual Loops": 1
    },
    "Planning Time": 0.021,
    "Execution Time": 0.010
  }
])json";

}  // namespace tolvan::ui::testing
