/*
 * Turns the window's current state into one flat list of entries. items() calls the builder of
 * each source in turn and joins the results, taking table and branch entries from a PaletteIndex
 * when it is given one. Titles, positions and conditions are read at build time, but actions run
 * later, so those written here capture ids by value and QPointer guards, and check the guard
 * before touching a model.
 */
#include "TolvanUI/models/palette/PaletteCatalogue.h"

#include <QPointer>

#include "TolvanCore/workspace/KeymapPreset.h"
#include "TolvanUI/models/cards/CardKinds.h"
#include "TolvanUI/models/cards/CardModel.h"
#include "TolvanUI/models/cards/WorkspaceCard.h"
#include "TolvanUI/models/git/state/GitState.h"
#include "TolvanUI/models/history/SQLLibrary.h"
#include "TolvanUI/models/palette/FilePaletteItems.h"
#include "TolvanUI/models/palette/PaletteIndex.h"
#include "TolvanUI/models/preferences/WindowPreferences.h"
#include "TolvanUI/models/repos/GitPalette.h"
#include "TolvanUI/models/repos/GitRepos.h"
#include "TolvanUI/models/runtime/keys/KeyText.h"
#include "TolvanUI/models/runtime/keys/KeymapStore.h"
#include "TolvanUI/models/scope/CardLookup.h"
#include "TolvanUI/models/scope/CardOpeners.h"
#include "TolvanUI/models/scope/FramePanels.h"
#include "TolvanUI/models/scope/OpenCards.h"
#include "TolvanUI/models/scope/ProjectScope.h"
#include "TolvanUI/models/sidebar/SidebarTabs.h"
#include "TolvanUI/models/sync/WorkspaceList.h"
#include "TolvanUI/models/sync/WorkspaceSwitching.h"
#include "TolvanUI/models/sync/WorkspaceSync.h"
#include "TolvanUI/models/workspace/CaretCard.h"
#include "TolvanUI/models/workspace/EditorCaret.h"

namespace tolvan::ui {
namespace {

using CatalogueTone = PaletteItem::Tone;

// A null `command` stands for an action without a keymap command: the subtitle stays empty and
// keyText is not asked.
PaletteItem catalogueAction(std::string id, QString title, const char* command, CatalogueTone tone, std::string symbol,
                            std::function<void()> run) {
    PaletteItem item;
    item.id = std::move(id);
    item.group = PaletteItem::Group::Actions;
    item.title = std::move(title);
    item.subtitle = command ? PaletteCatalogue::keyText(command) : QString();
    item.tone = tone;
    item.symbol = std::move(symbol);
    item.run = std::move(run);
    return item;
}

}  // namespace

QString PaletteCatalogue::keyText(const char* commandId) { return KeymapStore::shared().keyText(commandId); }

std::vector<PaletteItem> PaletteCatalogue::actionItems(const Areas& areas, FramePanels* panels) {
    std::vector<PaletteItem> items;
    CardLookup* cards = &areas.cards;
    // `cards` is captured as a plain pointer, which cannot tell when its target is gone. The
    // actions use it only after checking `window`, which turns null when the workspace object is
    // destroyed, so the CardLookup has to live at least as long as that object.
    QPointer<OpenCards> window(&areas.cards.workspace());
    QPointer<WindowPreferences> preferences(&areas.preferences);
    QPointer<WorkspaceSwitching> switching(&areas.switching);
    if (const auto& selected = areas.projects.selectedConnectionId(); selected) {
        // Copied because the action may run after the selection has changed: it opens the card on
        // the connection selected when the list was built.
        const std::string connection = *selected;
        items.push_back(catalogueAction("a.sql", QStringLiteral("New SQL Card"), "card.newSQL", CatalogueTone::Purple,
                                        "plus", [cards, window, connection] {
                                            if (window) cards->openers().openQueryCard(connection, std::string());
                                        }));
    }
    const SidebarTabs::Areas tabs{areas.sidebar, areas.projects, areas.git, areas.preferences};
    const SidebarTab shown = SidebarTabs::shown(tabs);
    for (const SidebarTab tab : SidebarTabs::offered(tabs)) {
        // Choosing the tab already shown would change nothing, so it is left out: with three tabs
        // offered and one of them shown, two entries are added.
        if (tab == shown) continue;
        items.push_back(catalogueAction("a.sidebar." + SidebarTabs::rawValue(tab).toStdString(),
                                        SidebarTabs::title(tab) + QStringLiteral(" in the Sidebar"),
                                        SidebarTabs::command(tab), CatalogueTone::Secondary, "sidebar.left",
                                        [preferences, tab] {
                                            if (preferences) preferences->setSidebarTab(tab);
                                        }));
    }
    if (panels) {
        QPointer<FramePanels> weakPanels(panels);
        items.push_back(catalogueAction("a.find", QStringLiteral("Find in Files"), "go.findInFiles",
                                        CatalogueTone::Pink, "text.magnifyingglass", [weakPanels] {
                                            if (weakPanels) weakPanels->setFindOpen(true);
                                        }));
    }
    items.push_back(catalogueAction("a.note", QStringLiteral("New Note"), "card.newNote", CatalogueTone::Gray,
                                    "text.bubble", [cards, window] {
                                        if (window) cards->openers().openNoteCard(std::string());
                                    }));
    OpenCards& workspace = areas.cards.workspace();
    // The title names the mode the action leads to as of this build. The action itself reads the
    // mode again when it runs and flips whatever it finds.
    items.push_back(catalogueAction("a.focus",
                                    workspace.focusMode() ? QStringLiteral("Stack Mode") : QStringLiteral("Focus Mode"),
                                    "card.focusStack", CatalogueTone::Secondary, "rectangle.inset.filled", [window] {
                                        if (window) window->setFocusMode(!window->focusMode());
                                    }));
    items.push_back(catalogueAction("a.workspace", QStringLiteral("New Workspace"), "workspace.new",
                                    CatalogueTone::Gray, "square.stack", [switching] {
                                        if (switching) {
                                            auto started = switching->newWorkspace();
                                        }
                                    }));
    const auto active = workspace.activeCard();
    if (workspace.cards().size() >= 2 && active) {
        // Without a split, splitId() holds nothing and compares unequal to the active card's id,
        // so the title offers to open one.
        const bool inSplit = workspace.splitId() == active->id();
        items.push_back(catalogueAction(
            "a.split",
            inSplit ? QStringLiteral("Back to the Left Column") : QStringLiteral("Open the Active Card in Split"),
            "card.split", CatalogueTone::Secondary, "rectangle.split.2x1", [window] {
                if (window) window->toggleSplit();
            }));
    }
    // Independent of the entry above: with two cards open and the active one in the split, the
    // list holds both "Back to the Left Column" and "Close Split".
    if (workspace.splitId()) {
        items.push_back(catalogueAction("a.unsplit", QStringLiteral("Close Split"), nullptr, CatalogueTone::Secondary,
                                        "rectangle", [window] {
                                            if (window) window->setSplitId(std::nullopt);
                                        }));
    }
    return items;
}

std::vector<PaletteItem> PaletteCatalogue::cardItems(const Areas& areas) {
    std::vector<PaletteItem> items;
    QPointer<OpenCards> window(&areas.cards.workspace());
    int n = 0;
    for (const auto& card : areas.cards.workspace().cards()) {
        // Counted up before use, so the first card reads "#1". The number is only the position at
        // build time; the entry's id comes from the card and does not shift when an earlier card
        // closes.
        ++n;
        const Uuid id = card->id();
        PaletteItem item;
        item.id = "w." + id.text();
        item.group = PaletteItem::Group::Cards;
        item.title = card->model().title();
        item.subtitle = QStringLiteral("#") + QString::number(n);
        item.tone = cardKindRow(card->model().kind()).tone;
        item.symbol = "square.on.square";
        // Captures the id and not the card, so a waiting entry does not keep a closed card alive.
        // The card is looked up when the action runs.
        item.run = [window, id] {
            if (!window) return;
            window->focus(id);
            // Brought forward to work in, as an opened file is: its editor
            // takes the keys, which would otherwise stay with no card once
            // the palette hands them back to the card that was active.
            const std::shared_ptr<WorkspaceCard> card = window->card(id);
            // A card that is not found gives null here, and so does dynamic_cast for a model that
            // is not a CaretCard; either way no keys are requested.
            if (auto* text = card ? dynamic_cast<CaretCard*>(&card->model()) : nullptr) text->caret().requestKeys();
        };
        item.split = [window, id] {
            if (window) window->split(id);
        };
        items.push_back(std::move(item));
    }
    return items;
}

std::vector<PaletteItem> PaletteCatalogue::workspaceItems(const Areas& areas) {
    std::vector<PaletteItem> items;
    QPointer<WorkspaceSwitching> switching(&areas.switching);
    for (const InvestigationSummary& saved : areas.workspaceList.investigations()) {
        if (areas.sync.target() == saved.id) continue;
        const Uuid id = saved.id;
        PaletteItem item;
        item.id = "i." + id.text();
        item.group = PaletteItem::Group::Investigations;
        item.title = QString::fromStdString(saved.title);
        // Only a count of one drops the plural: 0 gives "0 cards", 1 gives "1 card", 2 gives "2
        // cards".
        item.subtitle = QString::number(saved.cardCount) + QStringLiteral(" card") +
                        (saved.cardCount == 1 ? QString() : QStringLiteral("s"));
        item.tone = CatalogueTone::Orange;
        item.symbol = "folder";
        item.run = [switching, id] {
            if (switching) {
                auto opening = switching->openWorkspace(id, true);
            }
        };
        items.push_back(std::move(item));
    }
    return items;
}

std::vector<PaletteItem> PaletteCatalogue::historyItems(const Areas& areas) {
    std::vector<PaletteItem> items;
    // A non-const reference, because title, subtitle, colour and action are moved out below. The
    // list must therefore be one the library does not read again.
    for (HistoryPaletteItem& entry : areas.library.historyPaletteItems()) {
        PaletteItem item;
        item.id = entry.id.toStdString();
        item.group = PaletteItem::Group::History;
        item.title = std::move(entry.title);
        item.subtitle = std::move(entry.subtitle);
        item.tint = std::move(entry.color);
        item.symbol = entry.symbol.toStdString();
        item.run = std::move(entry.run);
        items.push_back(std::move(item));
    }
    return items;
}

// Filled by position, so the order has to follow the members of FilePaletteItems::Areas.
FilePaletteItems::Areas PaletteCatalogue::Areas::fileAreas() const {
    return {projects, fileSearch, tree, recent, cards};
}

// `searchText` goes only to the Git, file and symbol sources; the other entries are built whatever
// was typed and left to the ranking to match.
std::vector<PaletteItem> PaletteCatalogue::items(const Areas& areas, FramePanels* panels, const QString& searchText,
                                                 PaletteIndex* index) {
    std::vector<PaletteItem> items = actionItems(areas, panels);
    const auto append = [&items](std::vector<PaletteItem> more) {
        items.insert(items.end(), std::make_move_iterator(more.begin()), std::make_move_iterator(more.end()));
    };
    // The order of these calls settles ties: PaletteRanking::results takes a little off for a
    // later position, so of two equally scored entries in one group the one added first leads.
    append(cardItems(areas));
    append(workspaceItems(areas));
    const PaletteIndex::TableAreas tableAreas = areas.tableAreas();
    const PaletteBranchEntries::Areas branchAreas = areas.branchAreas();
    if (index) {
        // The index returns references to lists it keeps for the next call, so the entries are
        // copied. Moving them would leave emptied entries in a cache that still counts as current.
        const std::vector<PaletteItem>& tables = index->tables(tableAreas);
        items.insert(items.end(), tables.begin(), tables.end());
        const std::vector<PaletteItem>& branches = index->branches(branchAreas);
        items.insert(items.end(), branches.begin(), branches.end());
    } else {
        append(PaletteIndex::tableItems(tableAreas, PaletteIndex::tableInputs(tableAreas)));
        append(PaletteBranchEntries::items(branchAreas, PaletteBranchEntries::inputs(branchAreas)));
    }
    append(areas.gitRepos.palette().gitPaletteItems(searchText));
    const FilePaletteItems::Areas fileAreas = areas.fileAreas();
    append(FilePaletteItems::files(fileAreas, searchText));
    append(FilePaletteItems::symbols(fileAreas, searchText));
    append(historyItems(areas));
    return items;
}

}  // namespace tolvan::ui
