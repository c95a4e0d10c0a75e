#pragma once
// What a card's view reaches of its window, each an interface: the project
// scope, the reporter and what the banner says, the open cards and the
// openers every card kind opens through, the box's calls, the clock and the
// preferences, and the areas some card kinds work with: Git, the shell
// cards (ShellRuns), the compose stacks (ComposeServices), the SQL library
// (QueryLibrary), the connections' schemas (SchemaReads) and the roots'
// symbol index status (SymbolStatusReads) with the language support that
// installs packs (LanguageControls). Made by the window's wiring
// (models/app), so a card view never holds the whole window nor includes
// its header, and a part of a card takes only the members it uses. Each
// area lives as long as the window model, so a task that holds these past
// an await holds them as WeakAreas. GUI thread only.

#include <string>

#include "TolvanUI/models/scope/WeakAreas.h"

namespace tolvan::ui {

class AppModel;
class BannerReads;
class CardLookup;
class CardOpeners;
class ClientCalls;
class Clock;
class ComposeServices;
class LanguageControls;
class Prefs;
class ProjectScope;
class QueryLibrary;
class Reporter;
class SchemaReads;
class ShellRuns;
class SymbolStatusReads;
struct GitAreas;

struct CardContext {
    // The window model, only to be held weakly (WeakAreas).
    QObject& window;
    const ProjectScope& scope;
    // How a card says what happened; `banners` reads what the same window's
    // banner says, for a part that does not say a text twice (the file
    // card's definition source).
    Reporter& reporter;
    BannerReads& banners;
    // The open workspace's cards, and building a card for a stored body.
    CardLookup& cards;
    CardOpeners& openers;
    const ClientCalls& calls;
    Clock& clock;
    Prefs& prefs;

    // The window's Git areas, kept by the window model.
    const GitAreas& git;
    ShellRuns& shells;
    ComposeServices& compose;
    QueryLibrary& library;
    SchemaReads& schemas;
    SymbolStatusReads& files;
    // None where a window has no language support (some tests' decks).
    LanguageControls* languages = nullptr;

    // Whether the window may offer an edit of a file of the root (the box
    // gates it on its own).
    bool allowsFileEdits(const std::string& rootId) const;

    // Defined by the window's wiring, which knows the whole model.
    static CardContext of(AppModel& model);
};

}  // namespace tolvan::ui
