#pragma once
// The driver of SQLite connections: the SQLite dialect, the SQLite schema
// reader, and sessions on the connection's file (its `database` is the path
// on the box), read-only exactly when the connection's access is read-only.
// Stateless; any thread.

#include "TolvanDaemon/database/DBDriver.h"

namespace tolvan {

class SQLiteDriver final : public DBDriver {
public:
    SQLDialect dialect() const override { return SQLDialect::sqlite; }
    const DBSchemaReader& schema() const override;
    // Throws DBError without a sqlstate (see SQLiteSession::open).
    std::shared_ptr<DBSession> open(const DBTarget& target) const override;
};

}  // namespace tolvan
