#pragma once
// The areas of a window model that each folder of its views works through,
// gathered from the window model in one place, so that a view reaches only
// what its folder uses and a test can tell from the view's constructor what
// it touches. Each struct is made from the window model where the window
// wires its views (that conversion is the one place that knows the whole
// model). The references live as long as the window model; a view or a
// closure that can outlive it keeps a QPointer to the area it calls, or holds
// the areas weakly (WeakAreas). GUI thread only.

#include <QString>

#include "TolvanUI/models/app/CardContext.h"
#include "TolvanUI/models/app/GitAreas.h"
#include "TolvanUI/models/palette/PaletteCatalogue.h"
#include "TolvanUI/models/sidebar/SidebarFrame.h"
#include "TolvanUI/models/window/CardChips.h"

namespace tolvan::ui {

class AppModel;
class Banners;
class CardFactory;
class CardLookup;
class ClientCalls;
class Clock;
class ComposeStacks;
class ConnectionSchemas;
class FileTree;
class FilesState;
class FolderAdding;
class GitRepos;
class GitState;
class GitSteps;
class LanguageSupport;
class Prefs;
class ProjectList;
class ProjectScope;
class Reporter;
class SidebarState;
class StagedEditAnswers;
class WindowPreferences;
class Workspace;
class WorkspaceList;
class WorkspaceSwitching;
class WorkspaceSync;

// The window's frame around the deck: its status bar, banners, title strip
// and window buttons.
struct ShellAreas {
    ShellAreas(AppModel& model);  // implicit: the wiring hands its window model

    ProjectList& projects;
    GitState& git;
    GitRepos& gitRepos;
    Banners& banners;
    Workspace& workspace;
    FilesState& files;
    LanguageSupport& languages;
    WindowPreferences& preferences;
};

// The sidebar: its frame, tab bar, saved workspaces, compose section and
// project picker.
struct SidebarAreas {
    SidebarAreas(AppModel& model);

    SidebarFrame::Areas frame;
    const ProjectScope& scope;
    ProjectList& projects;
    SidebarState& sidebar;
    GitState& git;
    Workspace& workspace;
    WorkspaceList& workspaceList;
    WorkspaceSync& sync;
    WorkspaceSwitching& switching;
    WindowPreferences& preferences;
    ComposeStacks& compose;
    LanguageSupport& languages;
    FolderAdding& folderAdding;
    Prefs& prefs;
    Clock& clock;
    QString boxName;
};

// The Git tab's repositories, worktrees and agents.
struct RepoAreas {
    RepoAreas(AppModel& model);

    // The window model, only to be held weakly (WeakAreas).
    QObject& window;
    const ProjectScope& scope;
    GitAreas git;  // the project list, Git state and steps, repositories, clock
    Workspace& workspace;
    SidebarState& sidebar;
    Reporter& reporter;
    CardLookup& cards;
    CardOpeners& openers;
    Prefs& prefs;
};

// The connection sheet and the connections' export and import.
struct ConnectionAreas {
    ConnectionAreas(AppModel& model);

    const ProjectScope& scope;
    ProjectList& projects;
    ConnectionSchemas& schemas;
    Reporter& reporter;
    const ClientCalls& calls;
};

// The deck: the workspace's columns, its cards and their frames, the rail,
// the welcome and the workspace's own questions and bars.
struct WorkspaceAreas {
    WorkspaceAreas(AppModel& model);

    // The window model, only to be held weakly (WeakAreas).
    QObject& window;
    ProjectList& projects;
    GitState& git;
    Workspace& workspace;
    WorkspaceSync& sync;
    WindowPreferences& preferences;
    StagedEditAnswers& stagedAnswers;
    CardFactory& cardFactory;
    FolderAdding& folderAdding;
    CardContext cards;  // what a card's own view reaches
    ConnectionAreas connections;
};

// The settings window's panes that show the key window's project.
struct SettingsAreas {
    SettingsAreas(AppModel& model);

    ConnectionAreas connections;  // the pane's connection sheet
    ProjectList& projects;
    GitState& git;
    GitSteps& gitSteps;
    FileTree& tree;
    ConnectionSchemas& schemas;
    ComposeStacks& compose;
    FolderAdding& folderAdding;
    LanguageSupport& languages;
    const ClientCalls& calls;
    Clock& clock;
};

struct WindowAreas {
    static PaletteCatalogue::Areas palette(AppModel& model);
    static SidebarFrame::Areas sidebarFrame(AppModel& model);
    // Its project's lists and the worktrees it has loaded (a worktree not
    // loaded yet shows as its repository). The lookups read the model when
    // called, so they must not outlive it.
    static CardChipLookups cardChips(const AppModel& model);
};

}  // namespace tolvan::ui
