#pragma once
// A window model whose project "shop" holds the connections a (local
// Postgres with a public schema of "users" and "teams") and b (the same,
// local too), with the box answering every schema load. GUI thread only.

#include <memory>
#include <string>
#include <vector>

#include "TolvanCore/db/DBConnection.h"
#include "TolvanCore/workspace/Project.h"
#include "TolvanUI/models/app/AppModel.h"
#include "TolvanUI/models/banners/Banners.h"
#include "TolvanUI/models/connections/ConnectionSchemas.h"
#include "tests/TolvanUI/models/sidebar/SidebarTestConnections.h"
#include "tests/TolvanUI/support/WindowHarness.h"

namespace tolvan::ui::testing {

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
