#include "TolvanDaemon/database/DBDrivers.h"

#include "TolvanDaemon/drivers/PostgresDriver.h"
#include "TolvanDaemon/drivers/MySQLDriver.h"
#include "TolvanDaemon/drivers/SQLiteDriver.h"
#include "TolvanDaemon/box/DaemonError.h"

namespace tolvan {

DBDrivers::DBDrivers(std::map<DBKind::Case, std::shared_ptr<const DBDriver>> drivers) : drivers_(std::move(drivers)) {}

const DBDrivers& DBDrivers::standard() {
    // One line per engine this box is built with.
    static const DBDrivers drivers(std::map<DBKind::Case, std::shared_ptr<const DBDriver>>{
        {DBKind::Case::Sqlite, std::make_shared<SQLiteDriver>()},
        {DBKind::Case::Postgres, std::make_shared<PostgresDriver>()},
        {DBKind::Case::Mysql, std::make_shared<MySQLDriver>(SQLDialect::Family::Mysql)},
        {DBKind::Case::Mariadb, std::make_shared<MySQLDriver>(SQLDialect::Family::Mariadb)},
    });
    return drivers;
}

std::shared_ptr<const DBDriver> DBDrivers::driver(const DBKind& kind) const {
    if (kind.value() != DBKind::Case::Unknown) {
        if (auto it = drivers_.find(kind.value()); it != drivers_.end() && it->second) return it->second;
    }
    throw DaemonError::invalid("this box cannot open " + kind.text() + " databases yet");
}

}  // namespace tolvan
