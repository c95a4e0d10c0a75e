#pragma once
// A table card on the table "orders" (id, status; key id) of connection "pg"
// over a scripted box and a manual clock, with helpers to script pages and
// read what the card asked for. GUI thread only; no threads, no sleeps.

#include <memory>
#include <string>
#include <vector>

#include "TolvanCore/browse/BrowsePage.h"
#include "TolvanCore/browse/BrowseRequest.h"
#include "TolvanCore/db/schema/DBTable.h"
#include "TolvanUI/models/cards/TimedNote.h"
#include "TolvanUI/models/table/TableCardModel.h"
#include "TolvanUI/models/table/TableLoads.h"
#include "tests/TolvanUI/support/ManualClock.h"
#include "tests/TolvanUI/support/TestClientExecutor.h"
#include "tests/support/client/FakeClientPtr.h"

namespace tolvan::ui::testing {

inline DBTable ordersTable() {
    DBTable table;
    table.schema = "public";
    table.name = "orders";
    table.columns = {DBColumn{"id", "int4", false, std::nullopt, 1}, DBColumn{"status", "text", true, std::nullopt, 2}};
    table.primaryKey = {"id"};
    return table;
}

// `count` rows numbered from `first`, with `next` after them when given.
inline BrowsePage ordersPage(std::int64_t first, std::int64_t count, std::optional<BrowsePosition> next,
                             std::int64_t durationMs = 7) {
    BrowsePage page;
    page.columns = {QueryResult::Column{"id", "int4", std::nullopt, std::nullopt, std::nullopt},
                    QueryResult::Column{"status", "text", std::nullopt, std::nullopt, std::nullopt}};
    for (std::int64_t i = 0; i < count; ++i) page.rows.push_back({std::to_string(first + i), std::string("new")});
    page.next = std::move(next);
    page.durationMs = durationMs;
    return page;
}

struct TableCard {
    tolvan::testing::FakeClientPtr client;
    ManualClock clock;
    std::unique_ptr<TableCardModel> model;

    explicit TableCard(DBAccess access = DBAccess::ReadOnly, std::vector<Filter> filters = {}) {
        model = std::make_unique<TableCardModel>(TestClientExecutor::calls(client, clock), clock, "pg", ordersTable(),
                                                 std::move(filters));
        model->setAccessOf([access](const std::string&) { return access; });
    }

    void drain() { ManualClock::drain(); }
    void load(BrowsePosition position) {
        auto loading = model->loads().load(std::move(position));
        drain();
    }
    std::vector<BrowseRequest> requests(const std::string& op) const {
        std::vector<BrowseRequest> out;
        for (const auto& call : client->calls(op)) {
            EXPECT_EQ(call.args.at(0), "pg");
            out.push_back(call.args.at(1).get<BrowseRequest>());
        }
        return out;
    }
};

}  // namespace tolvan::ui::testing
