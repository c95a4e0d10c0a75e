#include "TolvanDaemon/database/SQLiteDriver.h"

#include "TolvanCore/records/DBTarget.h"
#include "TolvanDaemon/database/SQLiteSchema.h"
#include "TolvanDaemon/database/SQLiteSession.h"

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
