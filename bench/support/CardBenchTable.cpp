/*
 * Fills an SQLite file with rows computed from the row number alone, so separate runs measure the
 * same data, and reads the process's resident memory from /proc.
 */
#include "bench/support/CardBenchTable.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>

#include <sqlite3.h>

namespace tolvan::bench {

double residentMegabytes() {
    std::ifstream statm("/proc/self/statm");
    long size = 0, resident = 0;
    // Both fields count pages, hence the page size below: 25600 pages of 4096 bytes are 100 MB.
    statm >> size >> resident;
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

void makeCardBenchTable(const std::filesystem::path& file) {
    sqlite3* db = nullptr;
    sqlite3_open(file.c_str(), &db);
    // The recursive query counts from 1 to 1000000. Row 7, for example, gets qty 7, price 0.07,
    // code C-00000007, a NULL note and score 43.3. The plain CREATE TABLE fails if the file
    // already has an "items" table.
    const char* sql =
        "PRAGMA journal_mode=WAL;"
        "CREATE TABLE items (id INTEGER PRIMARY KEY, name TEXT NOT NULL, qty INTEGER, price REAL, "
        "  code TEXT, created TEXT, flag INTEGER, note TEXT, score REAL, tag TEXT);"
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1000000) "
        "INSERT INTO items SELECT i, 'item ' || i, i % 997, (i % 10000) / 100.0, printf('C-%08d', i), "
        "  date('2020-01-01', '+' || (i % 2000) || ' days'), i % 2, "
        "  CASE WHEN i % 7 = 0 THEN NULL ELSE 'note for row ' || i END, (i * 7919 % 1000) / 10.0, "
        "  'tag' || (i % 50) FROM n;";
    char* error = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
        std::fprintf(stderr, "cannot make the table: %s\n", error ? error : "?");
        std::abort();
    }
    sqlite3_close(db);
}

}  // namespace tolvan::bench
