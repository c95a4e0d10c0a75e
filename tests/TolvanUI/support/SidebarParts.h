#pragma once
// A window's sidebar areas without the window model: the workspace areas,
// and on them the sidebar's state, the window's preferences, the compose
// stacks, the files and language support and the file tree, made as the
// window makes them and ties them (roots missing from the list load through the folder
// adding; the sidebar reads the stacks until a test hands it others), and
// fake Git steps. areas() bundles them as the sidebar's views take them,
// settings() as the settings window's panes do. GUI thread only.

#include <memory>
#include <optional>
#include <string>

#include "TolvanUI/models/scope/SettingsAreas.h"
#include "TolvanUI/models/scope/SidebarAreas.h"
#include "tests/TolvanUI/support/FakeGitSteps.h"
#include "tests/TolvanUI/support/WorkspaceAreas.h"

namespace tolvan::ui {
class ComposeStacks;
class FileTree;
class FilesState;
class LanguageSupport;
class SidebarState;
class WindowPreferences;
}  // namespace tolvan::ui

namespace tolvan::ui::testing {

class SidebarParts {
public:
    explicit SidebarParts(BoxHarness& h, std::optional<std::string> projectId = std::string("shop"));
    ~SidebarParts();
    SidebarParts(const SidebarParts&) = delete;
    SidebarParts& operator=(const SidebarParts&) = delete;

    // Loads the projects and the workspace, as a window's first loads do.
    void open() { workspace_.open(); }

    WorkspaceAreas& workspace() { return workspace_; }
    ProjectList& projectList() const { return workspace_.projectList(); }
    SidebarState& sidebar() const { return *sidebar_; }
    WindowPreferences& preferences() const { return *preferences_; }
    ComposeStacks& compose() const { return *compose_; }
    FilesState& files() const { return *files_; }
    LanguageSupport& languages() const { return *languages_; }
    FileTree& fileTree() const { return *tree_; }

    SidebarFrameAreas frame() const;
    SidebarAreas areas() const;
    SettingsAreas settings() const;

    mutable FakeGitSteps gitSteps;

private:
    BoxHarness& h_;
    mutable WorkspaceAreas workspace_;
    std::unique_ptr<SidebarState> sidebar_;
    std::unique_ptr<WindowPreferences> preferences_;
    std::unique_ptr<ComposeStacks> compose_;
    std::unique_ptr<FilesState> files_;
    std::unique_ptr<LanguageSupport> languages_;
    std::unique_ptr<FileTree> tree_;
};

}  // namespace tolvan::ui::testing
