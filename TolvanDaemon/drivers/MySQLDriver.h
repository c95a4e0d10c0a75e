#pragma once
// The driver of MySQL and MariaDB connections: the dialect of its family, the
// MySQL schema reader, and MySQL sessions logged in with the connection's
// host, port, database, user, TLS mode and the target's password. Stateless;
// any thread.

#include "TolvanDaemon/database/DBDriver.h"

namespace tolvan {

class MySQLDriver final : public DBDriver {
public:
    explicit MySQLDriver(SQLDialect::Family family) : family_(family) {}

    SQLDialect dialect() const override { return SQLDialect{family_}; }
    const DBSchemaReader& schema() const override;
    // Throws DBError (see MySQLSession::open).
    std::shared_ptr<DBSession> open(const DBTarget& target) const override;

private:
    SQLDialect::Family family_;
};

}  // namespace tolvan
