/*
 * Maps each engine kind to its driver in one table shared by the whole process.
 */
#include "TolvanDaemon/database/DBDrivers.h"
#include "TolvanDaemon/drivers/MySQLDriver.h"
#include "TolvanDaemon/drivers/PostgresDriver.h"
#include "TolvanDaemon/drivers/SQLiteDriver.h"

namespace tolvan {

// The static is built once, on the first call, even when threads race. MySQL and MariaDB share a
// driver class and differ in the dialect family.
const DBDrivers& standardDBDrivers() {
    // One line per engine this box is built with.
    static const DBDrivers drivers(std::map<DBKind::Case, std::shared_ptr<const DBDriver>>{
        {DBKind::Case::Sqlite, std::make_shared<SQLiteDriver>()},
        {DBKind::Case::Postgres, std::make_shared<PostgresDriver>()},
        {DBKind::Case::Mysql, std::make_shared<MySQLDriver>(SQLDialect::Family::Mysql)},
        {DBKind::Case::Mariadb, std::make_shared<MySQLDriver>(SQLDialect::Family::Mariadb)},
    });
    return drivers;
}

}  // namespace tolvan
