#pragma once
// The Git areas of a window that its Git sheets, dialogs and menus work
// through, whichever part of the window opened them (a card, the sidebar,
// the status bar): the project list, the Git state, the Git steps, the
// repositories' own areas and the clock. Gathered from the window model in
// one place; each area lives as long as the window model, so a task that
// holds these past an await holds them as WeakAreas. GUI thread only.

#include "TolvanUI/models/app/WeakAreas.h"

namespace tolvan::ui {

class AppModel;
class Clock;
class GitRepos;
class GitState;
class GitSteps;
class ProjectList;

struct GitAreas {
    // The window model, only to be held weakly (WeakAreas).
    QObject& window;
    ProjectList& projects;
    GitState& git;
    GitSteps& steps;
    GitRepos& repos;
    Clock& clock;

    // Whether the window may offer a Git write (the box gates it on its own).
    bool allowsGitWrites() const;

    static GitAreas of(AppModel& model);
};

}  // namespace tolvan::ui
