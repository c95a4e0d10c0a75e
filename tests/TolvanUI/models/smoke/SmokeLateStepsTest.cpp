// The SQLite file the walk's query step finds and the statement it runs.

#include "TolvanUI/models/smoke/SmokeLateSteps.h"

#include <gtest/gtest.h>

#include "tests/TolvanDaemon/files/FileTree.h"
#include "tests/support/TempDir.h"

namespace tolvan::ui {
namespace {

namespace fs = std::filesystem;

TEST(SmokeLateSteps, TheStatementQuotesTheTableName) {
    EXPECT_EQ(SmokeLateSteps::selectStatement("items"), "select * from \"items\" limit 50;");
    EXPECT_EQ(SmokeLateSteps::selectStatement("my \"odd\" table"), "select * from \"my \"\"odd\"\" table\" limit 50;");
}

// Hidden entries and everything below them are passed over, and only a
// regular file counts: a folder named like a database cannot be queried.
TEST(SmokeLateSteps, TheSQLiteFileIsTheFirstVisibleRegularFileWithItsExtension) {
    tolvan::testing::TempDir dir;
    EXPECT_EQ(SmokeLateSteps::findSQLiteFile(dir.path()), std::nullopt);
    EXPECT_EQ(SmokeLateSteps::findSQLiteFile(dir.path() / "missing"), std::nullopt);
    tolvan::testing::writeTreeFile(dir.path() / ".cache" / "old.db", "");
    tolvan::testing::writeTreeFile(dir.path() / ".app.sqlite", "");
    fs::create_directories(dir.path() / "dump.db");
    EXPECT_EQ(SmokeLateSteps::findSQLiteFile(dir.path()), std::nullopt);
    tolvan::testing::writeTreeFile(dir.path() / "data" / "Shop.DB", "");
    EXPECT_EQ(SmokeLateSteps::findSQLiteFile(dir.path()), dir.path() / "data" / "Shop.DB");
}

}  // namespace
}  // namespace tolvan::ui
