#include "TolvanDaemon/drivers/SQLiteDriver.h"

#include "TolvanCore/db/DBTarget.h"
#include "TolvanDaemon/drivers/SQLiteSchema.h"
#include "TolvanDaemon/drivers/SQLiteSession.h"

namespace tolvan {

const DBSchemaReader& SQLiteDriver::schema() const {
    static const SQLiteSchema reader;
    return reader;
}

std::shared_ptr<DBSession> SQLiteDriver::open(const DBTarget& target) const {
    // Host, port, user, password and TLS mean nothing for a file.
    return SQLiteSession::open(target.connection.database, target.connection.access == DBAccess::ReadOnly);
}

}  // namespace tolvan
