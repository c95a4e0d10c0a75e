/*
 * SetUp writes the SQLite file first, then builds the services over the data folder with an
 * in-memory secret store, and last saves the connection through the service itself. A derived test
 * can go through service_ or work on the same file directly with exec and scalar. The service_
 * pointer is borrowed from services_ and is valid only while that object lives.
 */
#pragma once
// A database service on a temporary data folder with one saved SQLite
// connection, "shop", on a real file holding a few small tables.

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include <sqlite3.h>

#include "TolvanCore/db/SaveConnection.h"
#include "TolvanDaemon/base/DaemonError.h"
#include "TolvanDaemon/database/DatabaseService.h"
#include "TolvanDaemon/database/operations/DatabaseServices.h"
#include "tests/support/MemorySecretStore.h"
#include "tests/support/SQLiteFile.h"
#include "tests/support/TempDir.h"

namespace tolvan::testing {

class SQLiteServiceFixture : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directories(dir_ / "data");
        file_ = (dir_ / "shop.db").string();
        // Gives 30 items, ten of each name form: i = 5 becomes 'Bolt 5' with qty 1, i = 6 becomes
        // 'bolt' with qty 2. The parts go in out of code order, so sorted and unsorted reads
        // differ.
        exec(
            "create table items (id integer primary key, name text, qty int);"
            "create table parts (code text, size int);"
            "with recursive s(i) as (select 1 union all select i + 1 from s where i < 30)"
            " insert into items select i, case i % 3 when 0 then 'bolt' when 1 then 'nut' else 'Bolt ' || i end,"
            " i % 4 from s;"
            "insert into parts values ('b', 3), ('a', 1), ('c', 2);");
        secrets_ = std::make_shared<testing::MemorySecretStore>();
        services_ = std::make_unique<DatabaseServices>(dir_ / "data", secrets_);
        service_ = &services_->service();
        saveShop(DBAccess::Direct);
    }

    // Uses the same id on every call, so a test can call it again to save the connection with
    // another access or timeout.
    void saveShop(DBAccess access, std::int64_t timeoutSeconds = 30) {
        DBConnection c;
        c.id = "shop";
        c.name = "Shop";
        c.kind = DBKind::sqlite();
        c.host = "";
        c.port = 0;
        c.database = file_;
        c.access = access;
        c.timeoutSeconds = timeoutSeconds;
        service_->save(SaveConnection{c, std::nullopt}, true);
    }

    void exec(const std::string& sql) { testing::execSQLite(file_, sql); }

    // Gives the first column of the first row as text, "NULL" for an SQL NULL and "(none)" when no
    // row comes, which includes a statement that failed to prepare.
    std::string scalar(const std::string& sql) {
        sqlite3* db = nullptr;
        sqlite3_open(file_.c_str(), &db);
        sqlite3_stmt* statement = nullptr;
        sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr);
        std::string out = "(none)";
        if (sqlite3_step(statement) == SQLITE_ROW) {
            const auto* text = sqlite3_column_text(statement, 0);
            out = text ? reinterpret_cast<const char*>(text) : "NULL";
        }
        sqlite3_finalize(statement);
        sqlite3_close(db);
        return out;
    }

    // Turns the outcome into text for a plain comparison. The prefix "other: " keeps a foreign
    // exception from passing for a DaemonError with the same message.
    static std::string messageOf(const std::function<void()>& f) {
        try {
            f();
        } catch (const DaemonError& e) {
            return e.message();
        } catch (const std::exception& e) {
            return std::string("other: ") + e.what();
        }
        return "no error";
    }

    // Declared first and so destroyed last, after the services that work inside this folder.
    TempDir dir_;
    std::string file_;
    std::shared_ptr<testing::MemorySecretStore> secrets_;
    std::unique_ptr<DatabaseServices> services_;
    DatabaseService* service_ = nullptr;
};

}  // namespace tolvan::testing
