// The smoke walk's pure rules: its overall limit, the folder it walks, the
// file it opens, the SQLite file it queries and the statement it runs.

#include "TolvanUI/models/smoke/SmokeWalk.h"

#include <gtest/gtest.h>

#include "TolvanCore/files/FileEntry.h"
#include "tests/TolvanDaemon/files/FileTree.h"
#include "tests/support/TempDir.h"

namespace tolvan::ui {
namespace {

namespace fs = std::filesystem;

TEST(SmokeWalk, TheOverallLimitIsTheWholeTextAsANumberElseTheDefault) {
    const struct Case {
        const char* text;
        std::optional<double> seconds;
    } cases[] = {
        // clang-format off
        {nullptr, 120},  {"", 120},      {"90", 90},         {"90.5", 90.5},    {"1e2", 100},
        {"2.9", 2.9},    {"0", 0},       {"-3", -3},         {" 30", 120},      {"30s", 120},
        {"30 ", 120},    {"abc", 120},   {"inf", std::nullopt}, {"nan", std::nullopt}, {"1e300", std::nullopt},
        // clang-format on
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text ? c.text : "(absent)");
        EXPECT_EQ(SmokeWalk::timeoutFrom(c.text), c.seconds);
    }
}

TEST(SmokeWalk, TheFolderIsAbsoluteWithoutDotsOrATrailingSlash) {
    EXPECT_EQ(SmokeWalk::standardFolder("/tmp/a/./b/../c/"), fs::path("/tmp/a/c"));
    EXPECT_EQ(SmokeWalk::standardFolder("/"), fs::path("/"));
    EXPECT_EQ(SmokeWalk::standardFolder("x"), fs::current_path() / "x");
}

TEST(SmokeWalk, TheStatementQuotesTheTableName) {
    EXPECT_EQ(SmokeWalk::selectStatement("items"), "select * from \"items\" limit 50;");
    EXPECT_EQ(SmokeWalk::selectStatement("my \"odd\" table"), "select * from \"my \"\"odd\"\" table\" limit 50;");
}

FileEntry smokeEntry(std::string name, bool folder = false) {
    FileEntry entry;
    entry.path = "sub/" + name;
    entry.name = std::move(name);
    entry.isDirectory = folder;
    return entry;
}

TEST(SmokeWalk, TheFileOpenedIsTheFirstVisibleNonDatabaseFileSubfolderFirst) {
    const std::vector<FileEntry> sub = {smokeEntry("deeper", true), smokeEntry(".env"), smokeEntry("data.DB"),
                                        smokeEntry("cache.sqlite3"), smokeEntry("cart.py")};
    const std::vector<FileEntry> top = {smokeEntry("README.md")};
    const std::vector<FileEntry> none = {smokeEntry("x.db"), smokeEntry(".hidden")};
    ASSERT_NE(SmokeWalk::fileToOpen({&sub, &top}), nullptr);
    EXPECT_EQ(SmokeWalk::fileToOpen({&sub, &top})->name, "cart.py");
    EXPECT_EQ(SmokeWalk::fileToOpen({nullptr, &top})->name, "README.md");
    EXPECT_EQ(SmokeWalk::fileToOpen({&none, nullptr}), nullptr);
    // A name without a dot has no extension; one ending in a dot an empty one.
    EXPECT_FALSE(SmokeWalk::isSQLiteName("db"));
    EXPECT_FALSE(SmokeWalk::isSQLiteName("notes.db."));
    EXPECT_TRUE(SmokeWalk::isSQLiteName("Shop.SQLite"));
}

// Hidden entries and everything below them are passed over, and only a
// regular file counts: a folder named like a database cannot be queried.
TEST(SmokeWalk, TheSQLiteFileIsTheFirstVisibleRegularFileWithItsExtension) {
    tolvan::testing::TempDir dir;
    EXPECT_EQ(SmokeWalk::findSQLiteFile(dir.path()), std::nullopt);
    EXPECT_EQ(SmokeWalk::findSQLiteFile(dir.path() / "missing"), std::nullopt);
    tolvan::testing::writeTreeFile(dir.path() / ".cache" / "old.db", "");
    tolvan::testing::writeTreeFile(dir.path() / ".app.sqlite", "");
    fs::create_directories(dir.path() / "dump.db");
    EXPECT_EQ(SmokeWalk::findSQLiteFile(dir.path()), std::nullopt);
    tolvan::testing::writeTreeFile(dir.path() / "data" / "Shop.DB", "");
    EXPECT_EQ(SmokeWalk::findSQLiteFile(dir.path()), dir.path() / "data" / "Shop.DB");
}

}  // namespace
}  // namespace tolvan::ui
