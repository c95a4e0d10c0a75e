#pragma once
// The window's areas the sidebar's frame reaches (its sections, tabs and
// polling), all owned by the window model. GUI thread only.

namespace tolvan::ui {

class CardLookup;
class ConnectionSchemas;
class FileTree;
class FolderAdding;
class GitReads;
class OpenCards;
class ProjectList;
class SidebarState;
class WindowPreferences;

struct SidebarFrameAreas {
    SidebarState& sidebar;
    ProjectList& projects;  // its connections, and the scope the tabs read
    GitReads& git;
    OpenCards& workspace;
    WindowPreferences& preferences;
    ConnectionSchemas& schemas;
    FileTree& tree;
    FolderAdding& folderAdding;
    CardLookup& cards;
};

}  // namespace tolvan::ui
