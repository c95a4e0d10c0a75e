#pragma once
// The driver of PostgreSQL connections: the Postgres dialect, the Postgres
// schema reader, and libpq sessions opened from a saved connection and its
// password. Stateless; any thread.

#include "TolvanDaemon/database/DBDriver.h"

namespace tolvan {

class PostgresDriver final : public DBDriver {
public:
    SQLDialect dialect() const override { return SQLDialect::postgres; }
    const DBSchemaReader& schema() const override;
    // Throws DBError without a sqlstate when the server cannot be reached or
    // refuses the login.
    std::shared_ptr<DBSession> open(const DBTarget& target) const override;
};

}  // namespace tolvan
