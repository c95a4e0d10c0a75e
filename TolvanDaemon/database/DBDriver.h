#pragma once
// What each database engine provides: a driver that names its SQL dialect,
// supplies its schema reader and opens sessions. Drivers and schema readers
// hold no state and may be used from any thread.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "TolvanCore/sql/SQLDialect.h"

namespace tolvan {

class DBSession;
struct DBSchema;
struct DBTable;
struct DBTarget;

class DBSchemaReader {
public:
    virtual ~DBSchemaReader() = default;

    // The tables and views of the connection's database with their columns,
    // keys and indexes, read through the given session. Throws DBError.
    virtual DBSchema read(DBSession& session) const = 0;
    // The login's server rights that a read-only transaction does not stop
    // (none for SQLite). Throws DBError.
    virtual std::vector<std::string> serverAccess(DBSession& session) const = 0;
    // The refusal for a statement that could use those rights, or none.
    virtual std::optional<std::string> refusal(const std::string& sql,
                                               const std::vector<std::string>& rights) const = 0;
    // The server's own creating text of a table or view of the loaded
    // schema, read through the given session; none for an engine whose text
    // is built from the schema record instead. Throws DBError.
    virtual std::optional<std::string> createText(DBSession&, const DBTable&) const { return std::nullopt; }
};

class DBDriver {
public:
    virtual ~DBDriver() = default;

    virtual SQLDialect dialect() const = 0;
    virtual const DBSchemaReader& schema() const = 0;
    // Connects and logs in; blocking. Failures are DBErrors (without a
    // sqlstate when the connection itself failed).
    virtual std::shared_ptr<DBSession> open(const DBTarget& target) const = 0;
};

}  // namespace tolvan
