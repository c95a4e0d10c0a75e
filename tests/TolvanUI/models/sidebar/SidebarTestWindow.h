#pragma once
// A window model whose project "shop" holds the connections a (local
// Postgres with a public schema of "users" and "teams") and b (the same,
// local too), with the box answering every schema load; and helpers that
// read which schema loads were asked for. GUI thread only.

#include <memory>
#include <string>
#include <vector>

#include "TolvanCore/db/DBConnection.h"
#include "TolvanCore/db/DBSchema.h"
#include "TolvanCore/workspace/Project.h"
#include "TolvanUI/models/app/AppModel.h"
#include "TolvanUI/models/banners/Banners.h"
#include "TolvanUI/models/connections/ConnectionSchemas.h"
#include "tests/TolvanUI/support/WindowHarness.h"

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

// Each schema load as "<id> forced" or "<id> unforced".
inline std::vector<std::string> sidebarSchemaLoads(const tolvan::testing::FakeClient& client) {
    std::vector<std::string> loads;
    for (const auto& call : client.calls("schema"))
        loads.push_back(call.args[0].get<std::string>() + (call.args[1].get<bool>() ? " forced" : " unforced"));
    return loads;
}

struct SidebarTestWindow {
    explicit SidebarTestWindow(std::vector<DBConnection> connections = {sidebarTestConnection("a"),
                                                                        sidebarTestConnection("b")}) {
        h.seedShop();
        stored = std::move(connections);
        for (const DBConnection& c : stored) h.box->projects[0].connections.push_back(c.id);
        h.client->respondAlways("connections", [this](const tolvan::testing::FakeCall&) { return stored; });
        h.client->answerAlways("schema", sidebarTestSchema());
        model = h.makeWindow();
        h.open(*model);
        h.run(model->connectionSchemas().loadConnections());
        h.drain();
    }
    ConnectionSchemas& schemas() const { return model->connectionSchemas(); }
    // A failed load of `id`, remembered (and holding unforced loads back).
    void failLoad(const std::string& id) {
        h.client->fail("schema", APIError("connection_failed", "connection refused"));
        h.run(schemas().ensureSchema(id, true));
        model->banners().dismissErrorBanner();
    }

    WindowHarness h;
    std::vector<DBConnection> stored;
    std::unique_ptr<AppModel> model;
};

}  // namespace tolvan::ui::testing
