#pragma once
// What a window's Git sheets, dialogs, menus and rows work through, whichever
// part of the window opened them (a card, the sidebar, the status bar): the
// Git reads, the Git steps, the project list, the repositories' own areas
// and the clock. The window's wiring makes it (WindowAreas::git); a view's
// test can make one of its own parts. Each part lives as long as the window
// model, so a task that holds these past an await holds them as WeakAreas.
// GUI thread only.

#include <QObject>

#include "TolvanUI/models/scope/GitReads.h"
#include "TolvanUI/models/scope/GitStepAreas.h"
#include "TolvanUI/models/scope/WeakAreas.h"

namespace tolvan::ui {

class Clock;
class GitRepoAreas;
class ProjectScope;

struct GitAreas {
    // The window model, only to be held weakly (WeakAreas).
    QObject& window;
    const ProjectScope& projects;
    GitReads& git;
    GitStepAreas& steps;
    GitRepoAreas& repos;
    Clock& clock;

    // Whether the window may offer a Git write (the box gates it on its own).
    bool allowsGitWrites() const;
};

}  // namespace tolvan::ui
