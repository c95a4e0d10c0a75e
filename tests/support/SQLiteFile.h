#pragma once
// Runs SQL on a SQLite file outside the box, to lay out a fixture database:
// opens the file (making it when missing), runs the text, closes it; a failure
// fails the test with SQLite's message.

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include <sqlite3.h>

namespace tolvan::testing {

inline void execSQLite(const std::filesystem::path& file, const std::string& sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    char* message = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message), SQLITE_OK) << (message ? message : "");
    sqlite3_free(message);
    sqlite3_close(db);
}

}  // namespace tolvan::testing
