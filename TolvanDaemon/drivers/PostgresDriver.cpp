/*
 * Keeps one schema reader for the whole process, and opens a session by turning the target into a
 * PGConfig that PGConnection connects with.
 */
#include "TolvanDaemon/drivers/PostgresDriver.h"

#include "TolvanCore/db/DBTarget.h"
#include "TolvanDaemon/drivers/PGConfig.h"
#include "TolvanDaemon/drivers/PGConnection.h"
#include "TolvanDaemon/drivers/PostgresSchema.h"

namespace tolvan {

const DBSchemaReader& PostgresDriver::schema() const {
    static const PostgresSchema reader;
    return reader;
}

std::shared_ptr<DBSession> PostgresDriver::open(const DBTarget& target) const {
    return PGConnection::connect(PGConfig::fromTarget(target));
}

}  // namespace tolvan
