#pragma once
// A PostgreSQL plan (EXPLAIN in JSON format, with or without ANALYZE and
// BUFFERS) read into a tree of nodes with the numbers a query card shows, and
// the row estimate the box reads from the JSON plans of PostgreSQL, MySQL and
// MariaDB. Plain value; pure functions; any thread.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "TolvanCore/sql/SQLDialect.h"

namespace tolvan {

struct ExplainPlan {
    struct Node {
        std::string id;  // the path in the tree: "0", then "0.1", "0.1.0", ...
        std::string nodeType = "?";
        std::optional<std::string> relation;  // table (with its alias), CTE or function read
        std::optional<std::string> index;
        double estimatedRows = 0;  // the planner's rows per loop
        // ANALYZE only; rows and times are over all loops.
        std::optional<double> actualRows;
        std::optional<std::int64_t> loops;
        std::optional<double> totalMs;  // children included
        std::optional<double> selfMs;   // children excluded, never below 0
        double totalCost = 0;
        std::vector<std::string> details;  // one line per notable property
        std::vector<Node> children;

        bool operator==(const Node&) const = default;
    };

    Node root;
    std::optional<double> planningMs;
    std::optional<double> executionMs;  // ANALYZE only

    // Throws DecodeError for text that is not JSON, and APIError "invalid"
    // "not an explain plan" for JSON that holds no plan.
    static ExplainPlan parse(std::string_view json);

    // Every node in pre-order: a node, then each child's subtree in order.
    std::vector<const Node*> nodes() const;

    // Where most own time is spent; without timings, the largest own cost.
    // Ties keep the earlier node.
    std::string hottestNodeID() const;

    // The planner's row estimate from the first cell of an explain answer;
    // nothing for SQLite and for anything unreadable. Never fails.
    static std::optional<std::int64_t> estimatedRows(std::string_view firstCell, SQLDialect::Family family);

    bool operator==(const ExplainPlan&) const = default;
};

}  // namespace tolvan
