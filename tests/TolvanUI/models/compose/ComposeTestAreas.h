#pragma once
// The compose area without a window model, on the own box whose project
// "shop" holds the folder roots web and api (in that order) and the
// connections pg (localhost:5432) and remote (db.example.com:5432): the
// project areas, a workspace with its card factory, and the compose stacks
// on them; shell cards stand in as note cards that record what was asked of
// them; and compose records made short. GUI thread only.

#include <memory>
#include <string>
#include <vector>

#include "TolvanCore/compose/ComposeStatus.h"
#include "TolvanCore/db/DBConnection.h"
#include "TolvanCore/files/FileRoot.h"
#include "TolvanCore/workspace/Project.h"
#include "TolvanUI/models/cards/CardModel.h"
#include "TolvanUI/models/cards/WorkspaceCard.h"
#include "TolvanUI/models/compose/ComposeShellCards.h"
#include "TolvanUI/models/compose/ComposeStacks.h"
#include "TolvanUI/models/deck/CardFactory.h"
#include "TolvanUI/models/workspace/Workspace.h"
#include "tests/TolvanUI/support/ProjectAreas.h"

namespace tolvan::ui::testing {

inline ComposePort composeTestPort(std::int64_t published, std::int64_t target,
                                   std::optional<std::string> host = std::nullopt, std::string proto = "tcp") {
    ComposePort port;
    port.host = std::move(host);
    port.published = published;
    port.target = target;
    port.proto = std::move(proto);
    return port;
}

inline ComposeServiceStatus composeTestService(std::string name, ComposeState state,
                                               std::vector<ComposePort> ports = {},
                                               std::optional<std::int64_t> exitCode = std::nullopt) {
    ComposeServiceStatus service;
    service.name = std::move(name);
    service.state = state;
    service.ports = std::move(ports);
    service.exitCode = exitCode;
    return service;
}

inline ComposeStatus composeTestStatus(std::string root, std::vector<ComposeServiceStatus> services, bool live = true,
                                       std::vector<std::string> files = {"compose.yaml"}) {
    ComposeStatus status;
    status.root = root;
    status.path = "/work/" + root;
    status.files = std::move(files);
    status.services = std::move(services);
    status.live = live;
    return status;
}

inline DBConnection composeTestConnection(const std::string& id, const std::string& host, std::int64_t port = 5432) {
    DBConnection c;
    c.id = id;
    c.name = id;
    c.kind = DBKind::postgres();
    c.host = host;
    c.port = port;
    return c;
}

// What the compose area asked of shell cards; each card is a note card.
class RecordingShellCards : public ComposeShellCards {
public:
    RecordingShellCards(CardFactory& factory, Workspace& workspace) : factory_(factory), workspace_(workspace) {}
    std::shared_ptr<WorkspaceCard> open(const std::string& rootId, const std::string& command) override {
        log.push_back("open " + rootId + " [" + command + "]");
        if (!opens) return nullptr;
        Card card;
        card.id = Uuid::random();
        card.body.value = CardBody::Note{command};
        auto made = factory_.makeWorkspaceCard(card);
        // Placed but left unfocused, so a test sees when the caller focuses it.
        const auto focused = workspace_.focusedId();
        workspace_.insert(made);
        workspace_.setFocusedId(focused);
        return made;
    }
    bool leaveKeyboard(WorkspaceCard& card) override {
        const bool focused = workspace_.focusedId() == card.id();
        log.push_back(focused ? "quiet, already focused" : "quiet");
        return shellCard;
    }
    void run(WorkspaceCard&) override { log.push_back("run"); }
    void setComposeService(WorkspaceCard&, const std::string& service) override { log.push_back("in " + service); }

    bool opens = true;
    bool shellCard = true;  // whether an opened card counts as a shell card
    std::vector<std::string> log;

private:
    CardFactory& factory_;
    Workspace& workspace_;
};

struct ComposeTestAreas {
    ComposeTestAreas() {
        h.seedShop();
        h.box->projects[0].folders = {"web", "api"};
        h.box->projects[0].connections = {"pg", "remote"};
        areas.projectList().setOwnBox(true);
        h.run(areas.projectList().loadProjects());
        areas.projectList().setAllRoots({FileRoot{"web", "Web", "/work/web", false},
                                         FileRoot{"api", "API", "/work/api", false},
                                         FileRoot{"other", "Other", "/work/other", false}});
        areas.projectList().setAllConnections(
            {composeTestConnection("pg", "localhost"), composeTestConnection("remote", "db.example.com")});
        stacks.setShellCards(&shells);
        h.client->clearCalls();
    }
    ~ComposeTestAreas() { stacks.setShellCards(nullptr); }

    ProjectList& projectList() { return areas.projectList(); }
    ComposeStacks& compose() { return stacks; }
    // Loads `status` for its root as the box's answer.
    void hold(const ComposeStatus& status) {
        h.client->answer("composeStacks", status);
        h.run(stacks.load(status.root));
    }

    BoxHarness h;
    ProjectAreas areas{h};
    Workspace workspace;
    CardFactory factory{workspace, areas.reporter()};
    ComposeStacks stacks{areas.projectList(),       areas.reporter(), workspace,
                         areas.connectionSchemas(), areas.calls(),    h.clock};
    RecordingShellCards shells{factory, workspace};
};

}  // namespace tolvan::ui::testing
