#pragma once
// A SQLite file of 1,000,000 customers in ten columns, made in a temporary
// folder for the process and removed with it.

#include <stdlib.h>

#include <filesystem>
#include <stdexcept>
#include <string>

#include <sqlite3.h>

namespace tolvan::bench {

// Ten columns as a customers table holds them: integers, names, amounts,
// dates, flags, codes with NULLs, e-mail addresses and notes.
inline constexpr const char* kCustomersFill = R"sql(
create table customers (
  id integer primary key, name text, balance real, since text, active integer,
  code text, score integer, email text, region integer, note text);
begin;
with recursive n(i) as (select 1 union all select i + 1 from n where i < 1000000)
insert into customers
select i,
       'customer ' || (i % 5000),
       (i % 997) + (i % 90) / 100.0,
       '2024-' || (10 + i % 3) || '-' || (10 + i % 19),
       i % 2,
       case when i % 7 = 0 then null else 'C' || (i % 9973) end,
       (i * 7919) % 100000,
       'user' || (i % 3001) || '@example.org',
       i % 42,
       case when i % 11 = 0 then null else 'note ' || (i % 1000) end
from n;
commit;
)sql";

struct SQLiteCustomers {
    std::filesystem::path folder;
    std::string file;

    SQLiteCustomers() {
        char name[] = "/tmp/tolvan-sqlite-ingest-XXXXXX";
        if (::mkdtemp(name) == nullptr) throw std::runtime_error("no temporary folder");
        folder = name;
        file = (folder / "customers.db").string();
        sqlite3* db = nullptr;
        if (sqlite3_open(file.c_str(), &db) != SQLITE_OK) throw std::runtime_error("cannot create the file");
        char* message = nullptr;
        const int rc = sqlite3_exec(db, kCustomersFill, nullptr, nullptr, &message);
        const std::string text = message ? message : "";
        sqlite3_free(message);
        sqlite3_close(db);
        if (rc != SQLITE_OK) throw std::runtime_error("cannot fill the file: " + text);
    }
    ~SQLiteCustomers() {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
};

}  // namespace tolvan::bench
