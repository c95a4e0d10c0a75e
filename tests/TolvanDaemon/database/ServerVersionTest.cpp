/*
 * Checks that serverVersion returns either the version or an error text inside its result, without
 * throwing for a bad target. The first test uses the standard drivers on real and missing files.
 * The second registers a counting driver for SQLite only and asks for another kind, to show that
 * no session is opened on the way to the error.
 */
#include "TolvanDaemon/database/ServerVersion.h"

#include <fstream>

#include <gtest/gtest.h>

#include <sqlite3.h>

#include "TolvanCore/db/DBTarget.h"
#include "TolvanDaemon/database/DBDrivers.h"
#include "TolvanDaemon/drivers/SQLiteDriver.h"
#include "tests/support/TempDir.h"

namespace tolvan {
namespace {

// Sets only the id, kind and database; the other connection fields keep their defaults.
DBTarget target(DBKind kind, std::string database) {
    DBTarget t;
    t.connection.id = "c";
    t.connection.kind = std::move(kind);
    t.connection.database = std::move(database);
    return t;
}

// A driver whose sessions answer the SQLite driver's, counting what opens.
class CountingDriver final : public DBDriver {
public:
    SQLDialect dialect() const override { return SQLDialect::sqlite; }
    const DBSchemaReader& schema() const override { return inner_.schema(); }
    std::shared_ptr<DBSession> open(const DBTarget& t) const override {
        ++opened;
        return inner_.open(t);
    }
    // Mutable because open is const in the driver interface, yet has to count its calls.
    mutable int opened = 0;

private:
    SQLiteDriver inner_;
};

TEST(ServerVersion, AnswersTheVersionOrTheFailure) {
    testing::TempDir dir;
    const auto file = dir / "v.db";
    std::ofstream(file).flush();  // an empty file is an empty database

    const ConnectionTest ok = serverVersion(target(DBKind::sqlite(), file.string()), standardDBDrivers());
    EXPECT_TRUE(ok.ok);
    // SQLite has no server, so the version is that of the library linked into the process.
    EXPECT_EQ(ok.serverVersion, std::string(sqlite3_libversion()));
    EXPECT_EQ(ok.error, std::nullopt);
    EXPECT_GE(ok.durationMs, 0);

    // The first case names a file that exists, so the unknown kind alone causes its error. The
    // others use a known kind and fail on the path: absolute but missing, then relative.
    const struct Case {
        DBTarget target;
        std::string error;
    } cases[] = {
        {target(DBKind::unknown("oracle"), file.string()), "this box cannot open oracle databases yet"},
        {target(DBKind::sqlite(), (dir / "missing.db").string()), "no file at " + (dir / "missing.db").string()},
        {target(DBKind::sqlite(), "relative.db"),
         "a sqlite database is the absolute path of a file on the box, not relative.db"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error);
        const ConnectionTest failed = serverVersion(c.target, standardDBDrivers());
        EXPECT_FALSE(failed.ok);
        EXPECT_EQ(failed.serverVersion, std::nullopt);
        EXPECT_EQ(failed.error, c.error);
    }
}

TEST(ServerVersion, UnknownKindOpensNothing) {
    auto driver = std::make_shared<CountingDriver>();
    const DBDrivers drivers({{DBKind::Case::Sqlite, driver}});
    const ConnectionTest test = serverVersion(target(DBKind::postgres(), "/x"), drivers);
    EXPECT_FALSE(test.ok);
    EXPECT_EQ(test.error, "this box cannot open postgres databases yet");
    // An error text alone would not show this: the kind has to be turned down before the
    // registered driver is tried.
    EXPECT_EQ(driver->opened, 0);
}

}  // namespace
}  // namespace tolvan
