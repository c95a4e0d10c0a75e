/*
 * Exercises a log that turns each recorded agent query into one text line and also keeps the
 * record itself. record() writes the line to the sink, stores the entry and calls the observers,
 * while entries() returns the kept records newest first, at most 200. The line is cleaned for
 * reading, but the stored entry stays as given. The last test drives the same log from several
 * threads.
 */
#include "TolvanDaemon/base/AgentQueryLog.h"

#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace tolvan {
namespace {

// The lines a log wrote, in order.
struct Lines {
    // Guards lines, since the sink can be called from several recording threads at once.
    std::mutex mutex;
    std::vector<std::string> lines;
    // The sink holds a pointer to this object, so a Lines must be declared before the log that
    // writes to it.
    LogSink sink() {
        return [this](std::string_view line) {
            // The view is copied into a string, so the stored line does not depend on the log's
            // buffer.
            std::scoped_lock lock(mutex);
            lines.emplace_back(line);
        };
    }
};

AgentQuery query(std::string statement, std::optional<std::int64_t> rows, std::int64_t ms,
                 std::optional<std::string> error = std::nullopt) {
    AgentQuery q;
    q.connection = "local-pg";
    q.connectionName = "Local PG";
    q.statement = std::move(statement);
    q.rows = rows;
    q.durationMs = ms;
    q.error = std::move(error);
    return q;
}

// An absent row count prints as 0 rows, and an error replaces the count and the duration. A line
// break in an error becomes a space, so the record stays on one line. The statement with a NUL is
// built with its length, 11, because a plain literal would end at the NUL.
TEST(AgentQueryLog, WritesOneSafeLinePerQuery) {
    const struct Case {
        const char* name;
        AgentQuery entry;
        std::string line;
    } cases[] = {
        {"rows", query("SELECT 1", 3, 12), "tolvand: agent query on Local PG: SELECT 1 \u00b7 3 rows, 12 ms"},
        {"one row", query("SELECT 1", 1, 0), "tolvand: agent query on Local PG: SELECT 1 \u00b7 1 row, 0 ms"},
        {"no count", query("SELECT 1", std::nullopt, 7),
         "tolvand: agent query on Local PG: SELECT 1 \u00b7 0 rows, 7 ms"},
        {"refused", query("DELETE FROM t", std::nullopt, 3, "writes are not allowed"),
         "tolvand: agent query on Local PG: DELETE FROM t \u00b7 refused or failed: writes are not allowed"},
        {"a secret in the error is redacted",
         query("SELECT 1", std::nullopt, 3, "bad dsn postgres://admin:s3cr3t@db/app"),
         "tolvand: agent query on Local PG: SELECT 1 \u00b7 refused or failed: bad dsn "
         "postgres://admin:[redacted]@db/app"},
        {"a line break cannot forge a line", query("SELECT 1", std::nullopt, 3, "no\ntolvand: forged"),
         "tolvand: agent query on Local PG: SELECT 1 \u00b7 refused or failed: no tolvand: forged"},
        {"NUL and bytes that are not UTF-8 are escaped", query(std::string("SELECT '\0\xff'", 11), 1, 2),
         "tolvand: agent query on Local PG: SELECT '\\x00\\xff' \u00b7 1 row, 2 ms"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new sink and log for each case, so the expected list holds exactly one line.
        Lines lines;
        AgentQueryLog log(lines.sink());
        log.record(c.entry);
        EXPECT_EQ(lines.lines, std::vector<std::string>{c.line});
        // The kept entry is the caller's record, unchanged.
        EXPECT_EQ(log.entries(), std::vector<AgentQuery>{c.entry});
    }
}

TEST(AgentQueryLog, KeepsTheNewest200NewestFirst) {
    Lines lines;
    AgentQueryLog log(lines.sink());
    // 250 records exceed the limit by 50, so SELECT 0 to SELECT 49 fall out and SELECT 50 is the
    // oldest one left. The lines are not limited: all 250 were written.
    for (int i = 0; i < 250; ++i) log.record(query("SELECT " + std::to_string(i), i, 1));

    const std::vector<AgentQuery> entries = log.entries();
    ASSERT_EQ(entries.size(), 200u);
    EXPECT_EQ(entries.front().statement, "SELECT 249");
    EXPECT_EQ(entries.back().statement, "SELECT 50");
    EXPECT_EQ(lines.lines.size(), 250u);
}

TEST(AgentQueryLog, ObserversSeeLaterEntriesInOrder) {
    Lines lines;
    AgentQueryLog log(lines.sink());
    // Recorded before an observer exists. It counts among the entries at the end but is not
    // replayed to observers.
    log.record(query("SELECT 0", 0, 1));

    std::vector<std::string> seen;
    // Two observers add two texts per query, so seen.size() / 2 is the number of earlier observed
    // queries. For SELECT 1 that is 0 + 2 = 2 lines: the one for SELECT 0 and its own.
    log.observe([&](const AgentQuery& q) {
        // The line is already written when observers run.
        EXPECT_EQ(lines.lines.size(), seen.size() / 2 + 2);
        seen.push_back("first " + q.statement);
    });
    log.observe([&](const AgentQuery& q) { seen.push_back("second " + q.statement); });
    log.record(query("SELECT 1", 1, 1));
    log.record(query("SELECT 2", 1, 1));

    EXPECT_EQ(seen,
              (std::vector<std::string>{"first SELECT 1", "second SELECT 1", "first SELECT 2", "second SELECT 2"}));
    EXPECT_EQ(log.entries().size(), 3u);
}

TEST(AgentQueryLog, ConcurrentRecordsAllLandWhole) {
    Lines lines;
    AgentQueryLog log(lines.sink());
    // Atomic because the observer may run on any of the four recording threads.
    std::atomic<int> observed{0};
    log.observe([&](const AgentQuery&) { ++observed; });
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&log, t] {
            for (int i = 0; i < 100; ++i) {
                log.record(query("SELECT " + std::to_string(t), i, 1));
                const std::size_t size = log.entries().size();
                // A thread has just recorded, so the log cannot be empty, and other threads must
                // not push it past the limit even for a moment.
                EXPECT_TRUE(size >= 1 && size <= 200);
            }
        });
    for (std::thread& t : threads) t.join();
    // Four threads record 100 queries each. The store stops at 200, while the sink and the
    // observer must see all 400.
    EXPECT_EQ(log.entries().size(), 200u);
    EXPECT_EQ(lines.lines.size(), 400u);
    EXPECT_EQ(observed.load(), 400);
}

}  // namespace
}  // namespace tolvan
