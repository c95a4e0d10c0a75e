#pragma once
// What the settings window's panes that show the key window's project work
// through: the connection areas of the pane's connection sheet, the project
// list, the Git reads and steps, the file tree, the connection schemas, the
// compose stacks, folder adding, the languages, the box's calls and the
// clock. The window's wiring makes it (WindowAreas::settings); each part
// lives as long as that window's model. GUI thread only.

#include "TolvanUI/models/scope/ConnectionAreas.h"

namespace tolvan::ui {

class ClientCalls;
class Clock;
class ComposeServices;
class ConnectionControls;
class FileTreeControls;
class FolderAdds;
class GitReads;
class GitStepAreas;
class LanguageControls;
class ProjectControls;
class ProjectScope;

struct SettingsAreas {
    ConnectionAreas connections;  // the pane's connection sheet
    // The project scope for what the panes read; the list itself for the
    // project pane's edits.
    const ProjectScope& scope;
    ProjectControls& projects;
    GitReads& git;
    GitStepAreas& gitSteps;
    FileTreeControls& tree;
    ConnectionControls& schemas;
    ComposeServices& compose;
    FolderAdds& folderAdding;
    LanguageControls& languages;
    const ClientCalls& calls;
    Clock& clock;
};

}  // namespace tolvan::ui
