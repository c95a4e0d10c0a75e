#pragma once
// What a card's view reaches of its window: the project scope, the banners
// (the window's reporter), the open cards and the openers every card kind
// opens through, the box's calls, the clock and the preferences, and the
// areas some card kinds work with (Git, shell cards, compose stacks, the
// SQL library, connection schemas, the files' languages). Gathered from the
// window model in one place, so a card view never holds the whole window;
// each area lives as long as the window model, so a task that holds these
// past an await holds them as WeakAreas. GUI thread only.

#include <string>

#include "TolvanUI/models/app/GitAreas.h"

namespace tolvan::ui {

class Banners;
class CardLookup;
class CardOpeners;
class ClientCalls;
class ComposeStacks;
class ConnectionSchemas;
class FilesState;
class Prefs;
class ProjectScope;
class SQLLibrary;
class ShellCards;

struct CardContext {
    // The window model, only to be held weakly (WeakAreas).
    QObject& window;
    const ProjectScope& scope;
    Banners& banners;
    // The open workspace's cards, and building a card for a stored body.
    CardLookup& cards;
    CardOpeners& openers;
    const ClientCalls& calls;
    Clock& clock;
    Prefs& prefs;

    GitAreas git;
    ShellCards& shells;
    ComposeStacks& compose;
    SQLLibrary& library;
    ConnectionSchemas& schemas;
    FilesState& files;

    // Whether the window may offer an edit of a file of the root (the box
    // gates it on its own).
    bool allowsFileEdits(const std::string& rootId) const;

    static CardContext of(AppModel& model);
};

}  // namespace tolvan::ui
