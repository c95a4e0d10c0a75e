#pragma once
// Helpers of the tests that run against the process's PostgreSQL server.

#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "TolvanCore/write/RowCountChanged.h"
#include "TolvanDaemon/base/DaemonError.h"
#include "TolvanDaemon/database/DBDrivers.h"
#include "TolvanDaemon/database/DBSession.h"
#include "tests/support/PostgresServer.h"

namespace tolvan::pgtest {

using Row = QueryResult::Row;
using Rows = std::vector<Row>;

// Everything a run's stream delivered.
struct Outcome {
    std::vector<std::vector<QueryResult::Column>> columnEvents;
    std::vector<std::size_t> batches;
    Rows rows;
    std::optional<QueryStats> stats;
    std::optional<DBError> error;
    std::optional<RowCountChanged> countChanged;
};

inline Outcome drain(QueryEvents events) {
    Outcome out;
    try {
        while (auto event = events.next()) {
            if (const auto* columns = event->asColumns()) {
                out.columnEvents.push_back(columns->columns);
            } else if (auto* rows = event->asRows()) {
                out.batches.push_back(rows->rows.size());
                for (auto& row : rows->rows.toRows()) out.rows.push_back(std::move(row));
            } else if (const auto* done = event->asDone()) {
                out.stats = done->stats;
            }
        }
    } catch (const DBError& e) {
        out.error = e;
    } catch (const RowCountChanged& e) {
        out.countChanged = e;
    }
    return out;
}

inline Outcome runIn(DBSession& session, const std::string& sql, QueryMode mode = QueryMode::autocommit(),
                     DBSession::Params params = {}, std::optional<std::int64_t> maxRows = std::nullopt,
                     std::int64_t chunkSize = 500, std::chrono::milliseconds timeout = std::chrono::seconds(30),
                     std::optional<std::string> clientName = std::nullopt) {
    return drain(
        session.run(sql, std::move(params), maxRows, chunkSize, timeout, std::move(mode), std::move(clientName)));
}

// Runs the box's own set-up statements; any failure fails the test.
inline void exec(DBSession& session, const std::string& sql) {
    const Outcome out = runIn(session, sql);
    ASSERT_FALSE(out.error) << sql << ": " << out.error->description();
    ASSERT_TRUE(out.stats) << sql;
}

inline Rows rowsOf(DBSession& session, const std::string& sql) {
    return session.fetch(sql, {}, std::chrono::seconds(30)).first.rows;
}

inline std::shared_ptr<DBSession> open(const DBTarget& target) {
    return standardDBDrivers().driver(DBKind::postgres())->open(target);
}

// The server of this process, or the test is skipped with the reason.
#define TOLVAN_NEED_POSTGRES(server)                                                         \
    ::tolvan::testing::PostgresServer* server = ::tolvan::testing::PostgresServer::shared(); \
    if (server == nullptr) GTEST_SKIP() << ::tolvan::testing::PostgresServer::unavailableReason()

}  // namespace tolvan::pgtest

namespace tolvan::pgtest {

// A new, empty database of that name (an older one is dropped first), so
// each test starts from nothing whatever ran before it in this process.
inline void freshDatabase(const testing::PostgresServer& server, const std::string& name,
                          const std::string& options = "") {
    auto admin = open(server.superTarget());
    exec(*admin, "drop database if exists " + name + " with (force)");
    exec(*admin, "create database " + name + " " + options);
    admin->close();
}

}  // namespace tolvan::pgtest
