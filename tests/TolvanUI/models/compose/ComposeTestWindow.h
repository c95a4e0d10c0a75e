#pragma once
// A window on the own box whose project "shop" holds the folder roots web and
// api (in that order) and the connections pg (localhost:5432) and remote
// (db.example.com:5432); shell cards stand in as note cards that record what
// was asked of them; and compose records made short. GUI thread only.

#include <memory>
#include <string>
#include <vector>

#include "TolvanCore/compose/ComposeStatus.h"
#include "TolvanCore/db/DBConnection.h"
#include "TolvanCore/files/FileRoot.h"
#include "TolvanCore/workspace/Project.h"
#include "TolvanUI/models/app/AppModel.h"
#include "TolvanUI/models/cards/CardModel.h"
#include "TolvanUI/models/compose/ComposeShellCards.h"
#include "TolvanUI/models/compose/ComposeStacks.h"
#include "TolvanUI/models/deck/CardFactory.h"
#include "TolvanUI/models/workspace/Workspace.h"
#include "TolvanUI/models/workspace/WorkspaceCard.h"
#include "tests/TolvanUI/support/WindowHarness.h"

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

// What the compose area asked of shell cards; each card is a note card.
class RecordingShellCards : public ComposeShellCards {
public:
    explicit RecordingShellCards(AppModel& model) : model_(model) {}
    std::shared_ptr<WorkspaceCard> open(const std::string& rootId, const std::string& command) override {
        log.push_back("open " + rootId + " [" + command + "]");
        if (!opens) return nullptr;
        Card card;
        card.id = Uuid::random();
        card.body.value = CardBody::Note{command};
        auto made = model_.cardFactory().makeWorkspaceCard(card);
        // Placed but left unfocused, so a test sees when the caller focuses it.
        const auto focused = model_.workspace().focusedId();
        model_.workspace().insert(made);
        model_.workspace().setFocusedId(focused);
        return made;
    }
    bool leaveKeyboard(WorkspaceCard& card) override {
        const bool focused = model_.workspace().focusedId() == card.id();
        log.push_back(focused ? "quiet, already focused" : "quiet");
        return shellCard;
    }
    void run(WorkspaceCard&) override { log.push_back("run"); }
    void setComposeService(WorkspaceCard&, const std::string& service) override { log.push_back("in " + service); }

    bool opens = true;
    bool shellCard = true;  // whether an opened card counts as a shell card
    std::vector<std::string> log;

private:
    AppModel& model_;
};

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
        model->projectList().setAllConnections({connection("pg", "localhost"), connection("remote", "db.example.com")});
        shells = std::make_unique<RecordingShellCards>(*model);
        compose().setShellCards(shells.get());
        h.client->clearCalls();
    }
    ~ComposeTestWindow() { compose().setShellCards(nullptr); }

    static DBConnection connection(const std::string& id, const std::string& host, std::int64_t port = 5432) {
        DBConnection c;
        c.id = id;
        c.name = id;
        c.kind = DBKind::postgres();
        c.host = host;
        c.port = port;
        return c;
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
