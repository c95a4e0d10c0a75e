#pragma once
// Reads the schema of a MySQL or MariaDB connection through an open session:
// tables and views with their columns, indexes, primary and foreign keys from
// information_schema, and the login's server rights that a read-only
// transaction does not contain. Its statement refusal is MySQLGuard::check.
// Stateless; any thread.

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "TolvanCore/db/schema/DBSchema.h"
#include "TolvanCore/query/QueryResult.h"
#include "TolvanDaemon/database/DBDriver.h"

namespace tolvan {

class MySQLSchema final : public DBSchemaReader {
public:
    static constexpr std::chrono::milliseconds kSchemaTimeout{30'000};
    static constexpr std::chrono::milliseconds kRightsTimeout{10'000};
    // Stands in for the rights when they could not be read, so that the
    // guard still treats the login as one with rights.
    static constexpr const char* kUnreadableRights = "rights that could not be read (the role query failed)";

    DBSchema read(DBSession& session) const override;
    std::vector<std::string> serverAccess(DBSession& session) const override;
    std::optional<std::string> refusal(const std::string& sql, const std::vector<std::string>& rights) const override;
    // SHOW CREATE TABLE: the server's own text, with the engine, the
    // character set and every clause the catalogue columns leave out.
    std::optional<std::string> createText(DBSession& session, const DBTable& table) const override;
    static std::string createTextQuery(const DBTable& table);

    // The catalogue statements for a schema filter ("= database()", ...).
    static std::string tablesQuery(const std::string& filter);
    static std::string columnsQuery(const std::string& filter);
    static std::string indexesQuery(const std::string& filter);
    static std::string foreignKeysQuery(const std::string& filter);
    static const std::string kRightsQuery;

    struct Catalog {
        QueryResult::Row version;  // version(), database()
        std::vector<QueryResult::Row> tables;
        std::vector<QueryResult::Row> columns;
        std::vector<QueryResult::Row> indexes;
        std::vector<QueryResult::Row> foreignKeys;
    };
    // Builds the schema from the catalogue rows; rows missing a key value are
    // skipped, and so are rows of tables the tables statement did not list.
    static DBSchema assemble(const Catalog& catalog);
    // The rights of the grants rows (privilege_type, is_grantable).
    static std::vector<std::string> rightsOf(const std::vector<QueryResult::Row>& rows);
    // The default as the schema shows it; none for no default.
    static std::optional<std::string> columnDefault(const std::optional<std::string>& value, const std::string& extra,
                                                    SQLDialect::Family family);
};

}  // namespace tolvan
