#pragma once
// What the Git tab's repositories, worktrees and agents work through: the
// project scope, the Git areas, the workspace, the sidebar's state, the
// reporter, the card lookup and openers and the preferences. The window's
// wiring makes it (WindowAreas::repos); each part lives as long as the
// window model, so a task that holds these past an await holds them as
// WeakAreas. GUI thread only.

#include <QObject>

#include "TolvanUI/models/scope/GitAreas.h"

namespace tolvan::ui {

class CardLookup;
class CardOpeners;
class OpenCards;
class Prefs;
class ProjectScope;
class Reporter;
class SidebarControls;

struct RepoAreas {
    // The window model, only to be held weakly (WeakAreas).
    QObject& window;
    const ProjectScope& scope;
    GitAreas git;
    OpenCards& workspace;
    SidebarControls& sidebar;
    Reporter& reporter;
    CardLookup& cards;
    CardOpeners& openers;
    Prefs& prefs;
};

}  // namespace tolvan::ui
