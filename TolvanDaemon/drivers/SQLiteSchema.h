#pragma once
// Reads the schema of a SQLite database through an open session: tables and
// views with their columns, primary keys, foreign keys, indexes and row
// estimates, from a few catalogue queries over sqlite_master and SQLite's
// table-valued pragma functions. The schema reader of SQLiteDriver.
// Stateless; any thread.

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "TolvanCore/db/schema/DBSchema.h"
#include "TolvanCore/query/QueryResult.h"
#include "TolvanDaemon/database/DBDriver.h"

namespace tolvan {

class SQLiteSchema final : public DBSchemaReader {
public:
    // How long each catalogue query may take.
    static constexpr std::chrono::milliseconds kQueryTimeout{30'000};

    // Runs the catalogue queries read-only through the session; the first
    // that fails fails the read with its error.
    DBSchema read(DBSession& session) const override;
    // SQLite has no server rights.
    std::vector<std::string> serverAccess(DBSession& session) const override { return {}; }
    std::optional<std::string> refusal(const std::string& sql, const std::vector<std::string>& rights) const override {
        return std::nullopt;
    }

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
