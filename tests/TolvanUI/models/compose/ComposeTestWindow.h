#pragma once
// A window on the own box whose project "shop" holds the folder roots web and
// api (in that order) and the connections pg (localhost:5432) and remote
// (db.example.com:5432); shell cards stand in as note cards that record what
// was asked of them. For the views that take the window's areas; a test of
// the compose area alone builds ComposeTestAreas. GUI thread only.

#include <memory>
#include <string>
#include <vector>

#include "TolvanCore/compose/ComposeStatus.h"
#include "TolvanCore/db/DBConnection.h"
#include "TolvanCore/files/FileRoot.h"
#include "TolvanCore/workspace/Project.h"
#include "TolvanUI/models/app/AppModel.h"
#include "TolvanUI/models/cards/CardModel.h"
#include "TolvanUI/models/cards/WorkspaceCard.h"
#include "TolvanUI/models/compose/ComposeShellCards.h"
#include "TolvanUI/models/compose/ComposeStacks.h"
#include "TolvanUI/models/deck/CardFactory.h"
#include "TolvanUI/models/workspace/Workspace.h"
#include "tests/TolvanUI/models/compose/ComposeTestAreas.h"
#include "tests/TolvanUI/support/WindowHarness.h"

namespace tolvan::ui::testing {

struct ComposeTestWindow {
    ComposeTestWindow() {
        h.seedShop();
        h.box->projects[0].folders = {"web", "api"};
        h.box->projects[0].connections = {"pg", "remote"};
        model = h.makeWindow();
        model->projectList().setOwnBox(true);
        h.open(*model);
        model->projectList().setAllRoots({FileRoot{"web", "Web", "/work/web", false},
                                          FileRoot{"api", "API", "/work/api", false},
                                          FileRoot{"other", "Other", "/work/other", false}});
        model->projectList().setAllConnections(
            {composeTestConnection("pg", "localhost"), composeTestConnection("remote", "db.example.com")});
        shells = std::make_unique<RecordingShellCards>(model->cardFactory(), model->workspace());
        compose().setShellCards(shells.get());
        h.client->clearCalls();
    }
    ~ComposeTestWindow() { compose().setShellCards(nullptr); }

    static DBConnection connection(const std::string& id, const std::string& host, std::int64_t port = 5432) {
        return composeTestConnection(id, host, port);
    }
    ComposeStacks& compose() const { return model->compose(); }
    // Loads `status` for its root as the box's answer.
    void hold(const ComposeStatus& status) {
        h.client->answer("composeStacks", status);
        h.run(compose().load(status.root));
    }

    WindowHarness h;
    std::unique_ptr<AppModel> model;
    std::unique_ptr<RecordingShellCards> shells;
};

}  // namespace tolvan::ui::testing
