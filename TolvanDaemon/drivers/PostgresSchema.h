#pragma once
// Reads the schema of a PostgreSQL database through an open session, from
// the system catalogs: tables, views, materialized views, foreign and
// partitioned tables with their columns, primary keys, foreign keys and
// indexes, in every schema but the system's own. Also reads the login's
// server rights and refuses statements that could use them. The schema
// reader of PostgresDriver. Stateless; any thread.

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "TolvanCore/db/schema/DBSchema.h"
#include "TolvanCore/query/QueryResult.h"
#include "TolvanDaemon/database/DBDriver.h"

namespace tolvan {

class PostgresSchema final : public DBSchemaReader {
public:
    static constexpr std::chrono::milliseconds kSchemaTimeout{30'000};
    static constexpr std::chrono::milliseconds kRightsTimeout{10'000};

    // The condition on the namespace alias `n` that ends every schema
    // statement: every schema but the catalogs, toast and temporary ones.
    static const std::string kUserSchemas;

    explicit PostgresSchema(std::string userSchemas = kUserSchemas) : userSchemas_(std::move(userSchemas)) {}

    // Runs the four catalog statements read-only through the session; the
    // first that fails fails the read with its error.
    DBSchema read(DBSession& session) const override;
    // Superuser and membership in the roles that run server programs or
    // read and write server files. A server that refuses the statement
    // gives the one "could not be read" right; a broken connection throws.
    std::vector<std::string> serverAccess(DBSession& session) const override;
    std::optional<std::string> refusal(const std::string& sql, const std::vector<std::string>& rights) const override;

    std::string tablesQuery() const;
    std::string columnsQuery() const;
    std::string keysQuery() const;
    std::string indexesQuery() const;
    static const std::string kRightsQuery;

    // The rows of each statement.
    struct Catalog {
        std::vector<QueryResult::Row> tables;
        std::vector<QueryResult::Row> columns;
        std::vector<QueryResult::Row> keys;
        std::vector<QueryResult::Row> indexes;
    };

    // Builds the schema from the catalog rows; rows without their key cells
    // or of relations the tables statement did not list are skipped.
    static DBSchema assemble(const Catalog& catalog);

private:
    std::string userSchemas_;
};

}  // namespace tolvan
