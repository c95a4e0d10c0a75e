/*
 * Tests a connection by opening a session through the driver for its kind, fetching the version
 * with that dialect's statement and closing the session. The whole path sits in one try block, so
 * a failing driver lookup, open or fetch ends in the same handler, which turns the exception into
 * text.
 */
#include "TolvanDaemon/database/ServerVersion.h"

#include <memory>

#include "TolvanCore/db/DBTarget.h"
#include "TolvanCore/text/ExceptionMessage.h"
#include "TolvanDaemon/base/DaemonError.h"
#include "TolvanDaemon/database/DBDrivers.h"
#include "TolvanDaemon/database/DBSession.h"

namespace tolvan {
namespace {

const char* versionStatement(SQLDialect::Family family) {
    switch (family) {
        case SQLDialect::Family::Mysql:
        case SQLDialect::Family::Mariadb: return "select version()";
        case SQLDialect::Family::Sqlite: return "select sqlite_version()";
        case SQLDialect::Family::Postgres: break;
    }
    // Reached by Postgres, and by a value outside the enumerators, so a statement is returned in
    // every case.
    return "show server_version";
}

std::string textOf(std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const DBError& e) {
        return e.description();
    } catch (...) {
        return exceptionMessage(std::current_exception());
    }
}

}  // namespace

ConnectionTest serverVersion(const DBTarget& target, const DBDrivers& drivers) {
    const auto start = std::chrono::steady_clock::now();
    const auto elapsed = [start] {
        return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
    };
    // Declared outside the try so that the handler can close it; it is still null when the driver
    // lookup or the open threw.
    std::shared_ptr<DBSession> session;
    try {
        const std::shared_ptr<const DBDriver> driver = drivers.driver(target.connection.kind);
        session = driver->open(target);
        const QueryResult result =
            session->fetch(versionStatement(driver->dialect().family), {}, kServerVersionTimeout).first;
        ConnectionTest test;
        test.ok = true;
        test.durationMs = elapsed();
        if (!result.rows.empty() && !result.rows.front().empty()) test.serverVersion = result.rows.front().front();
        session->close();
        return test;
    } catch (...) {
        ConnectionTest test;
        test.durationMs = elapsed();
        test.error = textOf(std::current_exception());
        if (session) session->close();
        return test;
    }
}

}  // namespace tolvan
