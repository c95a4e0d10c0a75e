#pragma once
// The sections a sidebar places, each made by the area that owns it: the
// saved workspaces above the tab bar, and one section per tab below it
// (the connections section is the sidebar's own). A section is made once,
// with the sidebar's frame (its requests and its add-folder action) and its
// parent, by the wiring that knows the areas the section takes; a slot left
// empty leaves its tab's place blank. GUI thread only.

#include <functional>

class QWidget;

namespace tolvan::ui {

class SidebarFrame;

struct SidebarSections {
    using Make = std::function<QWidget*(SidebarFrame& frame, QWidget* parent)>;

    Make workspaces;  // WorkspacesSection
    Make repos;       // RepoSection, the Git tab
    Make files;       // FilesSection, the Files tab
    Make compose;     // ComposeSection, the Stack tab
};

}  // namespace tolvan::ui
