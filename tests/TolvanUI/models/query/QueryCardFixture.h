#pragma once
// A query card on connection "pg" over a scripted box and a manual clock,
// with result pages of the table "orders" (id, status; key id; oid 42) and
// helpers to run, drain and read what the card asked for. GUI thread only;
// no threads, no sleeps.

#include <memory>
#include <string>
#include <vector>

#include "TolvanCore/db/schema/DBSchema.h"
#include "TolvanCore/query/QueryRequest.h"
#include "TolvanCore/query/ResultPage.h"
#include "TolvanUI/models/query/QueryCardModel.h"
#include "tests/TolvanUI/support/ManualClock.h"
#include "tests/TolvanUI/support/TestClientExecutor.h"
#include "tests/support/client/FakeClientPtr.h"

namespace tolvan::ui::testing {

inline std::vector<QueryResult::Column> queryOrderColumns() {
    return {QueryResult::Column{"id", "int4", std::nullopt, 42u, 1},
            QueryResult::Column{"status", "text", std::nullopt, 42u, 2}};
}

inline DBSchema queryOrdersSchema() {
    DBTable table;
    table.schema = "public";
    table.name = "orders";
    table.oid = 42;
    table.columns = {DBColumn{"id", "int4", false, std::nullopt, 1}, DBColumn{"status", "text", true, std::nullopt, 2}};
    table.primaryKey = {"id"};
    DBSchema schema;
    schema.tables = {table};
    return schema;
}

inline ResultState queryRunning() { return ResultState{ResultState::Running{}}; }
inline ResultState queryComplete(std::int64_t rows, std::string tag = "SELECT", std::int64_t ms = 7,
                                 bool truncated = false) {
    return ResultState{ResultState::Complete{rows, truncated, ms, std::move(tag)}};
}

// `count` rows numbered from `offset` of the result `id`.
inline ResultPage queryPage(const Uuid& id, std::int64_t offset, std::int64_t count, std::int64_t buffered,
                            ResultState state) {
    ResultPage page;
    page.resultID = id;
    page.columns = queryOrderColumns();
    page.offset = offset;
    for (std::int64_t i = 0; i < count; ++i) page.rows.push_back({std::to_string(offset + i), std::string("new")});
    page.bufferedRows = buffered;
    page.state = std::move(state);
    return page;
}

struct QueryCard {
    tolvan::testing::FakeClientPtr client;
    ManualClock clock;
    std::unique_ptr<QueryCardModel> model;
    std::vector<std::pair<std::string, std::string>> ran;  // what onRan was told

    explicit QueryCard(DBAccess access = DBAccess::ReadOnly, QString sql = QStringLiteral("select * from orders")) {
        model = std::make_unique<QueryCardModel>(TestClientExecutor::calls(client, clock), clock, "pg", std::move(sql));
        model->connection().setAccessOf([access](const std::string&) { return access; });
        model->connection().setSchemaOf([](const std::string&) { return std::optional(queryOrdersSchema()); });
        model->setOnRan([this](const std::string& c, const std::string& s) { ran.emplace_back(c, s); });
        caretAt(0);
    }

    void drain() { ManualClock::drain(); }
    void caretAt(std::size_t offset) { model->text().setSelection(SQLRange{offset, 0}); }
    // Runs the statement under the caret and lets every answer arrive.
    void runStatement() {
        auto running = model->runs().runStatement();
        drain();
    }
    void run(const std::string& sql, std::optional<WriteRun> write = WriteRun{}, bool asRead = false) {
        auto running = model->runs().run(sql, std::nullopt, std::nullopt, std::move(write), asRead);
        drain();
    }
    std::vector<QueryRequest> queries() const {
        std::vector<QueryRequest> out;
        for (const auto& call : client->calls("query")) {
            EXPECT_EQ(call.args.at(0), "pg");
            out.push_back(call.args.at(1).get<QueryRequest>());
        }
        return out;
    }
    std::vector<Uuid> releases() const {
        std::vector<Uuid> out;
        for (const auto& call : client->calls("releaseResult")) out.push_back(call.args.at(0).get<Uuid>());
        return out;
    }
    // (offset, limit) of each result page read.
    std::vector<std::pair<std::int64_t, std::int64_t>> reads() const {
        std::vector<std::pair<std::int64_t, std::int64_t>> out;
        for (const auto& call : client->calls("resultPage"))
            out.emplace_back(call.args.at(1).get<std::int64_t>(), call.args.at(2).get<std::int64_t>());
        return out;
    }
};

}  // namespace tolvan::ui::testing
