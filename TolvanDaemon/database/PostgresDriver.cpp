/*
 * Opens sessions from a target's settings and hands out the schema reader.
 */
#include "TolvanDaemon/database/PostgresDriver.h"

#include "TolvanCore/records/DBTarget.h"
#include "TolvanDaemon/database/PGConfig.h"
#include "TolvanDaemon/database/PGConnection.h"
#include "TolvanDaemon/database/PostgresSchema.h"

namespace tolvan {

const DBSchemaReader& PostgresDriver::schema() const {
    // Built on the first call and shared by every driver, so the reference outlives this object.
    static const PostgresSchema reader;
    return reader;
}

std::shared_ptr<DBSession> PostgresDriver::open(const DBTarget& target) const {
    return PGConnection::connect(PGConfig::fromTarget(target));
}

}  // namespace tolvan
