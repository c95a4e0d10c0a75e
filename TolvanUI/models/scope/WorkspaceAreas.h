#pragma once
// What the deck works through (the workspace's columns, its cards and their
// frames, the rail, the welcome and the workspace's own questions and
// bars): the project scope and list, the Git reads, the workspace with its
// sync, the window's preferences, the staged-edit answers, reopening a
// closed card, folder adding, what a card's own view reaches and the
// connection areas. The window's wiring makes it (WindowAreas::workspace); each part
// lives as long as the window model, so a task that holds these past an
// await holds them as WeakAreas. GUI thread only.

#include <memory>

#include <QObject>

#include "TolvanUI/models/scope/ConnectionAreas.h"
#include "TolvanUI/models/scope/WeakAreas.h"

namespace tolvan::ui {

class CardReopener;
class DeckWorkspace;
class FolderAdds;
class GitReads;
class OpenWorkspaceState;
class ProjectControls;
class ProjectScope;
class StagedAnswers;
class WindowChoices;
struct CardContext;

struct WorkspaceAreas {
    // The window model, only to be held weakly (WeakAreas).
    QObject& window;
    const ProjectScope& scope;
    // The project list itself, for the welcome's edit of the project it
    // names after its first folder; reads go through `scope`.
    ProjectControls& projects;
    GitReads& git;
    DeckWorkspace& workspace;
    OpenWorkspaceState& sync;
    WindowChoices& preferences;
    StagedAnswers& stagedAnswers;
    CardReopener& reopener;
    FolderAdds& folderAdding;
    // What a card's own view reaches, shared by the copies of these areas.
    std::shared_ptr<const CardContext> cards;
    ConnectionAreas connections;
};

}  // namespace tolvan::ui
