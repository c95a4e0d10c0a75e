#pragma once
// The window's areas the sidebar's frame reaches (its sections, tabs and
// polling), all owned by the window model. GUI thread only.

namespace tolvan::ui {

class CardLookup;
class ConnectionControls;
class FileTreeControls;
class FolderAdds;
class GitReads;
class OpenCards;
class ProjectControls;
class SidebarControls;
class WindowChoices;

struct SidebarFrameAreas {
    SidebarControls& sidebar;
    ProjectControls& projects;  // its connections, and the scope the tabs read
    GitReads& git;
    OpenCards& workspace;
    WindowChoices& preferences;
    ConnectionControls& schemas;
    FileTreeControls& tree;
    FolderAdds& folderAdding;
    CardLookup& cards;
};

}  // namespace tolvan::ui
