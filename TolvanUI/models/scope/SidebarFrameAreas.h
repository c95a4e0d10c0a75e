#pragma once
// The window's areas the sidebar's frame reaches (its sections, tabs and
// polling), all owned by the window model. GUI thread only.

namespace tolvan::ui {

class CardLookup;
class ConnectionControls;
class FileTreeControls;
class FolderAdding;
class GitReads;
class OpenCards;
class ProjectList;
class SidebarControls;
class WindowPreferences;

struct SidebarFrameAreas {
    SidebarControls& sidebar;
    ProjectList& projects;  // its connections, and the scope the tabs read
    GitReads& git;
    OpenCards& workspace;
    WindowPreferences& preferences;
    ConnectionControls& schemas;
    FileTreeControls& tree;
    FolderAdding& folderAdding;
    CardLookup& cards;
};

}  // namespace tolvan::ui
