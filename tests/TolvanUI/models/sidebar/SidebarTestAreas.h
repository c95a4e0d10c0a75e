#pragma once
// The sidebar's areas without a window model, on a box whose project
// "shop" holds the connections a and b (local Postgres, each with a public
// schema of "users" and "teams") and which answers every schema load; the
// workspace areas opened, the connections loaded, and the sidebar state the
// sections keep their folds in. GUI thread only.

#include <string>
#include <vector>

#include "TolvanCore/db/DBConnection.h"
#include "TolvanCore/workspace/Project.h"
#include "TolvanUI/models/banners/Banners.h"
#include "TolvanUI/models/connections/ConnectionSchemas.h"
#include "TolvanUI/models/sidebar/SidebarState.h"
#include "tests/TolvanUI/models/sidebar/SidebarTestConnections.h"
#include "tests/TolvanUI/support/WorkspaceAreas.h"

namespace tolvan::ui::testing {

struct SidebarTestAreas {
    explicit SidebarTestAreas(std::vector<DBConnection> connections = {sidebarTestConnection("a"),
                                                                       sidebarTestConnection("b")})
        : stored(std::move(connections)) {
        seedSidebarConnections(h, stored);
        areas.open();
        h.run(schemas().loadConnections());
        h.drain();
    }
    ConnectionSchemas& schemas() { return areas.areas().connectionSchemas(); }
    // A failed load of `id`, remembered (and holding unforced loads back).
    void failLoad(const std::string& id) {
        h.client->fail("schema", APIError("connection_failed", "connection refused"));
        h.run(schemas().ensureSchema(id, true));
        areas.banners().dismissErrorBanner();
    }

    BoxHarness h;
    std::vector<DBConnection> stored;
    WorkspaceAreas areas{h};
    SidebarState sidebar{areas.prefs(), QStringLiteral("this computer"), areas.projectList().projectId()};
};

}  // namespace tolvan::ui::testing
