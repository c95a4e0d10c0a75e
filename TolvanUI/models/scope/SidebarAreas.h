#pragma once
// What the sidebar works through (its frame, tab bar, saved workspaces,
// compose section and project picker): the frame's areas, the project scope
// and list, the Git reads, the workspace with its list, sync and switching,
// the compose stacks, the languages, folder adding, the preferences and the
// clock. The window's wiring makes it (WindowAreas::sidebar); each part
// lives as long as the window model. GUI thread only.

#include <QString>

#include "TolvanUI/models/scope/SidebarFrameAreas.h"

namespace tolvan::ui {

class Clock;
class ComposeServices;
class FolderAdds;
class GitReads;
class LanguageControls;
class OpenCards;
class OpenWorkspaceState;
class Prefs;
class ProjectControls;
class ProjectScope;
class SavedWorkspaces;
class SidebarControls;
class WindowChoices;
class WorkspaceSwitches;

struct SidebarAreas {
    SidebarFrameAreas frame;
    const ProjectScope& scope;
    ProjectControls& projects;
    SidebarControls& sidebar;
    GitReads& git;
    OpenCards& workspace;
    SavedWorkspaces& workspaceList;
    OpenWorkspaceState& sync;
    WorkspaceSwitches& switching;
    WindowChoices& preferences;
    ComposeServices& compose;
    LanguageControls& languages;
    FolderAdds& folderAdding;
    Prefs& prefs;
    Clock& clock;
    QString boxName;
};

}  // namespace tolvan::ui
