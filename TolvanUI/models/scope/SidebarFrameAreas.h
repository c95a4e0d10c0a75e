#pragma once
// The window's areas the sidebar's frame reaches (its sections, tabs and
// polling), all owned by the window model. GUI thread only.

namespace tolvan::ui {

class CardLookup;
class ConnectionSchemas;
class FileTree;
class FolderAdding;
class GitReads;
class ProjectList;
class SidebarState;
class WindowPreferences;
class Workspace;

struct SidebarFrameAreas {
    SidebarState& sidebar;
    ProjectList& projects;  // its connections, and the scope the tabs read
    GitReads& git;
    Workspace& workspace;
    WindowPreferences& preferences;
    ConnectionSchemas& schemas;
    FileTree& tree;
    FolderAdding& folderAdding;
    CardLookup& cards;
};

}  // namespace tolvan::ui
