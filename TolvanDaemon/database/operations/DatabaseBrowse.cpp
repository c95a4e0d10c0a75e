/*
 * Answers a page of rows, a row count or a table's creating text, in each case by loading the
 * schema, finding the requested table in it and running a read on a leased session. One shared
 * helper gives the session back on success and on failure, so a lease serves a single run.
 * Counting is bounded: it answers an estimate when the table is too large or the count runs out of
 * time.
 */
#include "TolvanDaemon/database/operations/DatabaseBrowse.h"

#include <algorithm>

#include "TolvanCore/query/ExplainPlan.h"
#include "TolvanDaemon/base/DaemonError.h"
#include "TolvanDaemon/base/EchoedText.h"
#include "TolvanDaemon/database/BrowseQuery.h"
#include "TolvanDaemon/database/DBDriver.h"
#include "TolvanDaemon/database/DBDrivers.h"
#include "TolvanDaemon/database/DBSession.h"
#include "TolvanDaemon/database/DatabaseService.h"

namespace tolvan {
namespace {

// Counting stops here and answers an estimate instead.
constexpr std::chrono::seconds kCountLimit{3};
// An unfiltered table the schema estimates above this is not counted at all.
constexpr std::int64_t kCountCeiling = 1'000'000;

// The result points into `schema`, so callers keep the loaded schema in a local for as long as
// they use the table.
const DBTable& tableOf(const DBSchema& schema, const BrowseRequest& request) {
    const DBTable* table = schema.table(request.schema, request.table);
    if (!table) throw DaemonError::notFound("no table " + echoed(request.schema) + "." + echoed(request.table));
    return *table;
}

// Runs `read` on a leased session and gives the session back on every path;
// a failure is thrown in its DaemonError form.
template <typename Read>
auto onLease(DatabaseService::LeasedSession& lease, Read&& read) {
    try {
        auto result = read(*lease);
        lease.release(false);
        return result;
    } catch (...) {
        const auto error = std::current_exception();
        // The session is handed back together with the error, before the error goes on as a
        // DaemonError.
        lease.releaseAfter(error);
        throw DaemonError::wrapping(error);
    }
}

// Runs one statement the box wrote on a leased session.
QueryResult collect(DatabaseService::LeasedSession& lease, const std::string& sql,
                    const DatabaseService::Params& params, std::chrono::milliseconds limit) {
    return onLease(lease, [&](auto& session) { return session.fetch(sql, params, limit).first; });
}

// Tells count() which failure it may answer with an estimate; 57014 is PostgreSQL's
// query_canceled.
bool stoppedByTimeLimit(const DaemonError& error) {
    return error.code() == ErrorCode::Database && error.apiError().sqlstate == "57014";
}

}  // namespace

BrowsePage DatabaseBrowse::browse(const std::string& id, const BrowseRequest& request) {
    const DatabaseService::SchemaLoad loaded = service_.schema(id, false);
    const DBTable& table = tableOf(loaded.schema, request);
    const DBConnection saved = service_.connection(id);
    const BrowseQuery query = BrowseQuery::make(request, table, saved.kind.dialect());
    // Taken after the schema load and before the lease, so the duration includes getting a session
    // but not loading the schema.
    const DatabaseService::TimePoint start = service_.monotonicNow();
    DatabaseService::LeasedSession lease = service_.session(id);
    QueryResult result = collect(lease, query.sql, query.params, DatabaseService::timeLimit(saved));
    BrowsePage page = query.page(std::move(result), table, request.page);
    page.durationMs = service_.millisSince(start);
    return page;
}

RowCount DatabaseBrowse::count(const std::string& id, const BrowseRequest& request) {
    const DatabaseService::SchemaLoad loaded = service_.schema(id, false);
    const DBTable& table = tableOf(loaded.schema, request);
    const DatabaseService::TimePoint start = service_.monotonicNow();
    // The estimate covers the whole table, so a filtered request does not take this way out. The
    // ceiling itself is still counted: 1,000,000 runs the statement, 1,000,001 is answered as an
    // estimate without a session.
    if (request.filters.empty() && table.estimatedRows && *table.estimatedRows > kCountCeiling)
        return RowCount{.rows = *table.estimatedRows, .exact = false, .durationMs = 0};

    const DBConnection saved = service_.connection(id);
    const SQLDialect::Family family = saved.kind.dialect();
    const BrowseQuery::Count statements = BrowseQuery::countSQL(request, table, family);
    try {
        DatabaseService::LeasedSession lease = service_.session(id);
        const QueryResult result = collect(lease, statements.sql, statements.params, kCountLimit);
        return RowCount{
            .rows = BrowseQuery::countValue(result), .exact = true, .durationMs = service_.millisSince(start)};
    } catch (const DaemonError& error) {
        if (!stoppedByTimeLimit(error)) throw;
    }
    // Out of time: the planner's guess where there is one, else the schema's.
    std::int64_t rows = table.estimatedRows.value_or(0);
    // Takes a new lease, as the first was given back when the count failed. This statement has its
    // own 3 s limit, and a failure here is thrown.
    if (statements.estimate) {
        DatabaseService::LeasedSession lease = service_.session(id);
        const QueryResult plan = collect(lease, *statements.estimate, statements.params, kCountLimit);
        // No row, no column, NULL or a plan that yields no estimate leaves the schema's number, or
        // 0, in `rows`.
        if (!plan.rows.empty() && !plan.rows.front().empty() && plan.rows.front().front())
            if (auto estimate = ExplainPlan::estimatedRows(*plan.rows.front().front(), family)) rows = *estimate;
    }
    return RowCount{.rows = rows, .exact = false, .durationMs = service_.millisSince(start)};
}

TableDDL DatabaseBrowse::tableDDL(const std::string& id, const BrowseRequest& request) {
    const DatabaseService::SchemaLoad loaded = service_.schema(id, false);
    // Only a table the schema lists is asked for, by its exact names.
    const DBTable& table = tableOf(loaded.schema, request);
    const DBConnection saved = service_.connection(id);
    const std::shared_ptr<const DBDriver> driver = service_.drivers().driver(saved.kind);
    DatabaseService::LeasedSession lease = service_.session(id);
    // createText works on the leased session, so it runs inside the helper and its failures come
    // out as DaemonError too.
    return onLease(lease, [&](auto& session) { return TableDDL{driver->schema().createText(session, table)}; });
}

}  // namespace tolvan
