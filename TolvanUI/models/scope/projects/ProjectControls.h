#pragma once
// The window's projects as the views that change them reach them, over the
// project scope they read: selecting a connection, storing a changed project
// and showing it at once, reading the list again, editing a project on a
// fresh read and adding members to one. Implemented by the window's
// ProjectList; a QObject so that a holder follows its changes and can tell
// when it is gone. GUI thread only.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <QCoroTask>

#include "TolvanCore/base/APIError.h"
#include "TolvanUI/models/scope/ProjectScope.h"

namespace tolvan::ui {

class ProjectControls : public ProjectScope {
    Q_OBJECT
public:
    explicit ProjectControls(QObject* parent = nullptr) : ProjectScope(parent) {}

    // Every set of an id, also an unchanged one, asks for its schema.
    virtual void setSelectedConnectionId(const std::optional<std::string>& id) = 0;
    virtual QCoro::Task<> refreshProjects() = 0;
    // Stores the project and lists the projects again; answers the box's
    // refusal of the store (also reported), none when it was stored.
    virtual QCoro::Task<std::optional<APIError>> saveProject(Project project) = 0;
    // Puts a changed project in the list at once, before the box has it; an
    // id the list does not hold changes nothing.
    virtual void showProject(const Project& project) = 0;
    // Changes a project of the box on a fresh read of it: `edit` changes the
    // read copy and says whether it did; a changed copy is saved. One edit
    // at a time, so two edits never save over each other.
    virtual QCoro::Task<> editProject(std::optional<std::string> project, std::function<bool(Project&)> edit) = 0;
    virtual QCoro::Task<> addToProject(std::optional<std::string> repo, std::optional<std::string> folder,
                                       std::optional<std::string> connection, std::vector<std::string> more,
                                       std::optional<std::string> project) = 0;
};

}  // namespace tolvan::ui
