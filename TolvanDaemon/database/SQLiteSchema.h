#pragma once
// Reads the schema of a SQLite database through an open session: tables and
// views with their columns, primary keys, foreign keys, indexes and row
// estimates, from a few catalogue queries over sqlite_master and SQLite's
// table-valued pragma functions. Stateless; any thread.

#include <optional>
#include <string>
#include <vector>

#include "TolvanCore/records/DBSchema.h"
#include "TolvanCore/records/QueryResult.h"

namespace tolvan {

struct SQLiteSchema {
    // The catalogue queries, in the order they run.
    static const std::string kTablesQuery;
    static const std::string kColumnsQuery;
    static const std::string kForeignKeysQuery;
    static const std::string kIndexesQuery;
    static const std::string kStatisticsPresentQuery;
    static const std::string kStatisticsQuery;

    // The rows of each query; `statistics` is empty when sqlite_stat1 is
    // missing.
    struct Catalog {
        std::vector<QueryResult::Row> tables;
        std::vector<QueryResult::Row> columns;
        std::vector<QueryResult::Row> foreignKeys;
        std::vector<QueryResult::Row> indexes;
        std::vector<QueryResult::Row> statistics;
    };

    // Builds the schema from the catalogue rows; malformed rows are skipped.
    static DBSchema assemble(const Catalog& catalog);
};

}  // namespace tolvan
