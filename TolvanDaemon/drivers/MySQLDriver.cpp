/*
 * Copies a target's connection settings into a MySQLConfig and opens the session with the family's
 * dialect. One schema reader, created on first use, serves every driver object.
 */
#include "TolvanDaemon/drivers/MySQLDriver.h"

#include "TolvanCore/db/DBTarget.h"
#include "TolvanDaemon/drivers/MySQLSchema.h"
#include "TolvanDaemon/drivers/MySQLSession.h"

namespace tolvan {

const DBSchemaReader& MySQLDriver::schema() const {
    static const MySQLSchema reader;
    return reader;
}

std::shared_ptr<DBSession> MySQLDriver::open(const DBTarget& target) const {
    MySQLConfig config;
    config.host = target.connection.host;
    config.port = target.connection.port;
    config.database = target.connection.database;
    config.user = target.connection.user;
    config.password = target.password;
    // A mode that normalizedSSLMode does not know is passed on unchanged.
    config.sslmode = normalizedSSLMode(target.connection.sslmode).value_or(target.connection.sslmode);
    return MySQLSession::open(std::move(config), dialect());
}

}  // namespace tolvan
