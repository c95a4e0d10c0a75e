#pragma once
// The connections of the sidebar tests: a local Postgres connection whose
// public schema holds "users" and "teams", and which schema loads the box
// was asked for. GUI thread only.

#include <string>
#include <vector>

#include "TolvanCore/db/DBConnection.h"
#include "TolvanCore/db/schema/DBSchema.h"
#include "tests/TolvanUI/support/BoxHarness.h"
#include "tests/support/client/FakeClientPtr.h"

namespace tolvan::ui::testing {

inline DBConnection sidebarTestConnection(const std::string& id, DBEnvironment environment = DBEnvironment::Local) {
    DBConnection c;
    c.id = id;
    c.name = id == "a" ? "Alpha" : id;
    c.kind = DBKind::postgres();
    c.database = id;
    c.user = "app";
    c.environment = environment;
    return c;
}

inline DBSchema sidebarTestSchema() {
    DBSchema schema;
    for (const char* name : {"users", "teams"}) {
        DBTable table;
        table.schema = "public";
        table.name = name;
        table.columns = {DBColumn{"id", "integer"}};
        schema.tables.push_back(table);
    }
    return schema;
}

// Seeds the box's project "shop" with the connections of `stored`: the box
// lists `stored` as it stands at each call (a test may change it) and answers
// every schema load with sidebarTestSchema().
inline void seedSidebarConnections(BoxHarness& h, const std::vector<DBConnection>& stored) {
    h.seedShop();
    for (const DBConnection& c : stored) h.box->projects[0].connections.push_back(c.id);
    h.client->respondAlways("connections", [&stored](const tolvan::testing::FakeCall&) { return stored; });
    h.client->answerAlways("schema", sidebarTestSchema());
}

// Each schema load as "<id> forced" or "<id> unforced".
inline std::vector<std::string> sidebarSchemaLoads(const tolvan::testing::FakeScript& client) {
    std::vector<std::string> loads;
    for (const auto& call : client.calls("schema"))
        loads.push_back(call.args[0].get<std::string>() + (call.args[1].get<bool>() ? " forced" : " unforced"));
    return loads;
}

}  // namespace tolvan::ui::testing
