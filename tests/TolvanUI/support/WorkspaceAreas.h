#pragma once
// A window's workspace areas without the window model: the project areas,
// the open workspace (the card lookup's), a card factory making its cards,
// the project's saved workspaces, the recent items and the Git state, and on
// them the sync that keeps the workspace saved and the switching between
// workspaces and projects (a folder made a project moves there too), wired
// as the window wires them. Restoring a project's file tree is recorded
// instead of done. The accessors are named
// as the window's. GUI thread only.

#include <optional>
#include <string>
#include <vector>

#include "tests/TolvanUI/support/BoxHarness.h"
#include "tests/TolvanUI/support/FakeCardLookup.h"
#include "tests/TolvanUI/support/ProjectAreas.h"

namespace tolvan::ui {
class CardFactory;
class GitState;
class RecentItems;
class WorkspaceList;
class WorkspaceSwitching;
class WorkspaceSync;
}  // namespace tolvan::ui

namespace tolvan::ui::testing {

class WorkspaceAreas {
public:
    explicit WorkspaceAreas(BoxHarness& h, std::optional<std::string> projectId = std::string("shop"));
    ~WorkspaceAreas();
    WorkspaceAreas(const WorkspaceAreas&) = delete;
    WorkspaceAreas& operator=(const WorkspaceAreas&) = delete;

    // Loads the projects and the workspace, as a window's first loads do.
    void open();

    ProjectAreas& areas() { return projects_; }
    Clock& clock() const { return h_.clock; }
    Prefs& prefs() const { return *h_.prefs; }
    ProjectList& projectList() const { return projects_.projectList(); }
    const ProjectScope& scope() const { return projects_.scope(); }
    Banners& banners() const { return projects_.banners(); }
    FakeCardLookup& cardLookup() const { return cards_; }
    Workspace& workspace() const { return cards_.workspace(); }
    CardFactory& cardFactory() const { return *factory_; }
    WorkspaceList& workspaceList() const { return *list_; }
    RecentItems& recent() const { return *recent_; }
    GitState& git() const { return *git_; }
    WorkspaceSync& sync() const { return *sync_; }
    WorkspaceSwitching& switching() const { return *switching_; }

    // The project left at each restore of a project's pinned files and tree.
    std::vector<std::optional<std::string>> restoredFrom;

private:
    BoxHarness& h_;
    mutable ProjectAreas projects_;
    mutable FakeCardLookup cards_;
    std::unique_ptr<CardFactory> factory_;
    std::unique_ptr<WorkspaceList> list_;
    std::unique_ptr<RecentItems> recent_;
    std::unique_ptr<GitState> git_;
    // Last: they go first, and use the above.
    std::unique_ptr<WorkspaceSync> sync_;
    std::unique_ptr<WorkspaceSwitching> switching_;
};

}  // namespace tolvan::ui::testing
