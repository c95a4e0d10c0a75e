#pragma once
// The parts most of the window's areas are made with, over a BoxHarness and
// without a window model: the box's calls, the project list and the banners,
// tied to each other as the window ties them (the list reports through the
// banners), and with them the connections' schemas, a selected connection's
// schema wanted as the window wants it, and the adding of folders, whose
// window is the fields below. A test of one area builds that area over these;
// the accessors are named as the window's. GUI thread only.

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <QCoroTask>

#include "TolvanUI/models/banners/Banners.h"
#include "TolvanUI/models/connections/ConnectionSchemas.h"
#include "TolvanUI/models/projects/FolderAdding.h"
#include "TolvanUI/models/projects/ProjectList.h"
#include "tests/TolvanUI/support/BoxHarness.h"

namespace tolvan::ui::testing {

class ProjectAreas {
public:
    explicit ProjectAreas(BoxHarness& h, std::optional<std::string> projectId = std::string("shop"),
                          QString boxName = QStringLiteral("this computer"))
        : calls_(h.calls()),
          list_(calls_, *h.prefs, std::move(boxName), std::move(projectId)),
          banners_(list_, [this] { ++gitMissingMarks; }),
          schemas_(list_, banners_, calls_, h.clock),
          adding_(calls_, list_, banners_,
                  FolderAdding::Window{[this] { return gitMissing; },
                                       [this](std::string id) {
                                           switchedTo.push_back(id);
                                           return switchProject ? switchProject(std::move(id)) : switched();
                                       },
                                       [this](std::string repoId, std::string folder) {
                                           workedIn.emplace_back(std::move(repoId), std::move(folder));
                                           return switched();
                                       }}) {
        list_.setReporter(banners_);
        list_.setOnConnectionSelected([this](const std::string& id) { schemas_.wantSchema(id); });
    }

    const ClientCalls& calls() const { return calls_; }
    ProjectList& projectList() { return list_; }
    const ProjectScope& scope() const { return list_; }
    Banners& banners() { return banners_; }
    Reporter& reporter() { return banners_; }
    ConnectionSchemas& connectionSchemas() { return schemas_; }
    FolderAdding& folderAdding() { return adding_; }

    int gitMissingMarks = 0;              // the box said it has no git
    bool gitMissing = false;              // what the folder adding reads of the window's Git
    std::vector<std::string> switchedTo;  // the projects the window was asked to move to
    // The repositories and folders the window was asked to work in.
    std::vector<std::pair<std::string, std::string>> workedIn;
    // How the window moves there; none: it stays.
    std::function<QCoro::Task<>(std::string projectId)> switchProject;

private:
    static QCoro::Task<> switched() { co_return; }

    ClientCalls calls_;
    ProjectList list_;
    Banners banners_;
    ConnectionSchemas schemas_;
    FolderAdding adding_;
};

}  // namespace tolvan::ui::testing
