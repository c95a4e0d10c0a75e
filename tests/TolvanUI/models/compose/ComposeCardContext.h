#pragma once
// A card's context for the card views that show the compose hint, without a
// window model: a FakeCardContext on the own box whose project "shop" holds
// the folder roots web and api (in that order) and the connections pg
// (localhost:5432) and remote (db.example.com:5432), with the real
// connections' schemas and compose stacks over its Git parts in place of
// the fakes, made as the window makes them; shell cards stand in as note
// cards that record what was asked of them. GUI thread only.

#include "TolvanCore/files/FileRoot.h"
#include "TolvanCore/workspace/Project.h"
#include "TolvanUI/models/banners/Banners.h"
#include "TolvanUI/models/compose/ComposeStacks.h"
#include "TolvanUI/models/connections/ConnectionSchemas.h"
#include "TolvanUI/models/projects/ProjectList.h"
#include "TolvanUI/models/workspace/Workspace.h"
#include "tests/TolvanUI/models/compose/ComposeTestAreas.h"
#include "tests/TolvanUI/support/FakeCardContext.h"

namespace tolvan::ui::testing {

struct ComposeCardContext {
    explicit ComposeCardContext(BoxHarness& harness) : h(harness) {
        h.seedShop();
        h.box->projects[0].folders = {"web", "api"};
        h.box->projects[0].connections = {"pg", "remote"};
        GitParts& parts = fake.parts;
        parts.projectList().setOwnBox(true);
        parts.open();
        parts.projectList().setAllRoots({FileRoot{"web", "Web", "/work/web", false},
                                         FileRoot{"api", "API", "/work/api", false},
                                         FileRoot{"other", "Other", "/work/other", false}});
        parts.projectList().setAllConnections(
            {composeTestConnection("pg", "localhost"), composeTestConnection("remote", "db.example.com")});
        fake.schemaReads = &schemas;
        fake.composeServices = &stacks;
        stacks.setShellCards(&shells);
        h.client->clearCalls();
    }
    ~ComposeCardContext() { stacks.setShellCards(nullptr); }

    CardContext context() { return fake.context(); }
    GitParts& parts() { return fake.parts; }

    BoxHarness& h;
    FakeCardContext fake{h};
    ConnectionSchemas schemas{fake.parts.projectList(), fake.parts.banners(), fake.parts.calls(), h.clock};
    ComposeStacks stacks{
        fake.parts.projectList(), fake.parts.reporter(), fake.parts.workspace(), schemas, fake.parts.calls(), h.clock};
    RecordingShellCards shells{fake.parts.cardFactory(), fake.parts.workspace()};
};

}  // namespace tolvan::ui::testing
