#pragma once
// A project scope for the tests of a part that reads it: the projects, the
// lists, the project, the title and the selected connection the test sets,
// announced with scopeChanged when the test calls changed(). GUI thread
// only.

#include <optional>
#include <string>
#include <vector>

#include "TolvanCore/db/DBConnection.h"
#include "TolvanCore/files/FileRoot.h"
#include "TolvanCore/git/GitRepo.h"
#include "TolvanCore/workspace/Project.h"
#include "TolvanUI/models/scope/ProjectScope.h"

namespace tolvan::ui::testing {

class FakeProjectScope final : public ProjectScope {
public:
    // The project's connections, which are also the box's.
    void setConnections(std::vector<DBConnection> list) {
        projectConnections = list;
        boxConnections = std::move(list);
        changed();
    }
    void changed() { Q_EMIT scopeChanged(); }

    bool ownBox() const override { return own; }
    const std::vector<Project>& projects() const override { return boxProjects; }
    QString windowTitle() const override { return title; }
    const std::optional<std::string>& projectId() const override { return project; }
    const std::vector<FileRoot>& roots() const override { return projectRoots; }
    const std::vector<GitRepo>& repos() const override { return projectRepos; }
    const std::vector<DBConnection>& connections() const override { return projectConnections; }
    const std::vector<FileRoot>& allRoots() const override { return boxRoots; }
    const std::vector<GitRepo>& allRepos() const override { return boxRepos; }
    const std::vector<DBConnection>& allConnections() const override { return boxConnections; }
    const std::optional<std::string>& selectedConnectionId() const override { return selected; }

    bool own = true;
    std::vector<Project> boxProjects;
    QString title = QStringLiteral("shop");
    std::optional<std::string> project = std::string("shop");
    std::vector<FileRoot> projectRoots, boxRoots;
    std::vector<GitRepo> projectRepos, boxRepos;
    std::vector<DBConnection> projectConnections, boxConnections;
    std::optional<std::string> selected;
};

}  // namespace tolvan::ui::testing
