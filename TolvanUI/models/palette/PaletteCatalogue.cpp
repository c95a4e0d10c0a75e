#include "TolvanUI/models/palette/PaletteCatalogue.h"

#include "TolvanUI/models/runtime/KeymapStore.h"
#include <QPointer>

#include "TolvanCore/workspace/KeymapPreset.h"
#include "TolvanUI/models/app/AppModel.h"
#include "TolvanUI/models/cards/CardModel.h"
#include "TolvanUI/models/history/SQLLibrary.h"
#include "TolvanUI/models/palette/FilePaletteItems.h"
#include "TolvanUI/models/palette/PaletteIndex.h"
#include "TolvanUI/models/preferences/WindowPreferences.h"
#include "TolvanUI/models/repos/GitPalette.h"
#include "TolvanUI/models/repos/GitRepos.h"
#include "TolvanUI/models/runtime/KeyText.h"
#include "TolvanUI/models/scope/CardOpeners.h"
#include "TolvanUI/models/sidebar/SidebarTabs.h"
#include "TolvanUI/models/sync/WorkspaceList.h"
#include "TolvanUI/models/sync/WorkspaceSwitching.h"
#include "TolvanUI/models/sync/WorkspaceSync.h"
#include "TolvanUI/models/window/WindowPanels.h"
#include "TolvanUI/models/workspace/Workspace.h"
#include "TolvanUI/models/workspace/WorkspaceCard.h"

namespace tolvan::ui {
namespace {

using CatalogueTone = PaletteItem::Tone;

PaletteItem catalogueAction(std::string id, QString title, const char* command, CatalogueTone tone,
                            std::string symbol, std::function<void()> run) {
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

CatalogueTone catalogueCardTone(CardKind kind) {
    switch (kind) {
        case CardKind::Table: return CatalogueTone::Blue;
        case CardKind::Sql: return CatalogueTone::Purple;
        case CardKind::Diff: return CatalogueTone::Orange;
        case CardKind::File: return CatalogueTone::Pink;
        case CardKind::Shell: return CatalogueTone::Slate;
        case CardKind::Note: return CatalogueTone::Gray;
        case CardKind::Log: return CatalogueTone::Orange;
    }
    return CatalogueTone::Gray;
}

}  // namespace

QString PaletteCatalogue::keyText(const char* commandId) {
    return KeymapStore::shared().keyText(commandId);
}

std::vector<PaletteItem> PaletteCatalogue::actionItems(AppModel& model, WindowPanels* panels) {
    std::vector<PaletteItem> items;
    QPointer<AppModel> weak(&model);
    if (const auto& selected = model.projectList().selectedConnectionId(); selected) {
        const std::string connection = *selected;
        items.push_back(catalogueAction("a.sql", QStringLiteral("New SQL Card"), "card.newSQL", CatalogueTone::Purple,
                                        "plus", [weak, connection] {
                                            if (weak) weak->openers().openQueryCard(connection, std::string());
                                        }));
    }
    const SidebarTabs::Areas tabs{model.sidebar(), model.scope(), model.git(), model.preferences()};
    const SidebarTab shown = SidebarTabs::shown(tabs);
    for (const SidebarTab tab : SidebarTabs::offered(tabs)) {
        if (tab == shown) continue;
        items.push_back(catalogueAction("a.sidebar." + SidebarTabs::rawValue(tab).toStdString(),
                                        SidebarTabs::title(tab) + QStringLiteral(" in the Sidebar"),
                                        SidebarTabs::command(tab), CatalogueTone::Secondary, "sidebar.left",
                                        [weak, tab] {
                                            if (weak) weak->preferences().setSidebarTab(tab);
                                        }));
    }
    if (panels) {
        QPointer<WindowPanels> weakPanels(panels);
        items.push_back(catalogueAction("a.find", QStringLiteral("Find in Files"), "go.findInFiles",
                                        CatalogueTone::Pink, "text.magnifyingglass", [weakPanels] {
                                            if (weakPanels) weakPanels->setFindOpen(true);
                                        }));
    }
    items.push_back(catalogueAction("a.note", QStringLiteral("New Note"), "card.newNote", CatalogueTone::Gray,
                                    "text.bubble", [weak] {
                                        if (weak) weak->openers().openNoteCard(std::string());
                                    }));
    Workspace& workspace = model.workspace();
    items.push_back(catalogueAction("a.focus",
                                    workspace.focusMode() ? QStringLiteral("Stack Mode") : QStringLiteral("Focus Mode"),
                                    "card.focusStack", CatalogueTone::Secondary, "rectangle.inset.filled", [weak] {
                                        if (weak) weak->workspace().setFocusMode(!weak->workspace().focusMode());
                                    }));
    items.push_back(catalogueAction("a.workspace", QStringLiteral("New Workspace"), "workspace.new", CatalogueTone::Gray,
                                    "square.stack", [weak] {
                                        if (weak) {
                                            auto started = weak->switching().newWorkspace();
                                        }
                                    }));
    const auto active = workspace.activeCard();
    if (workspace.cards().size() >= 2 && active) {
        const bool inSplit = workspace.splitId() == active->id();
        items.push_back(catalogueAction(
            "a.split",
            inSplit ? QStringLiteral("Back to the Left Column") : QStringLiteral("Open the Active Card in Split"),
            "card.split", CatalogueTone::Secondary, "rectangle.split.2x1", [weak] {
                if (weak) weak->workspace().toggleSplit();
            }));
    }
    if (workspace.splitId()) {
        items.push_back(catalogueAction("a.unsplit", QStringLiteral("Close Split"), nullptr, CatalogueTone::Secondary,
                                        "rectangle", [weak] {
                                            if (weak) weak->workspace().setSplitId(std::nullopt);
                                        }));
    }
    return items;
}

std::vector<PaletteItem> PaletteCatalogue::cardItems(AppModel& model) {
    std::vector<PaletteItem> items;
    QPointer<AppModel> weak(&model);
    int n = 0;
    for (const auto& card : model.workspace().cards()) {
        ++n;
        const Uuid id = card->id();
        PaletteItem item;
        item.id = "w." + id.text();
        item.group = PaletteItem::Group::Cards;
        item.title = card->model().title();
        item.subtitle = QStringLiteral("#") + QString::number(n);
        item.tone = catalogueCardTone(card->model().kind());
        item.symbol = "square.on.square";
        item.run = [weak, id] {
            if (weak) weak->workspace().focus(id);
        };
        item.split = [weak, id] {
            if (weak) weak->workspace().split(id);
        };
        items.push_back(std::move(item));
    }
    return items;
}

std::vector<PaletteItem> PaletteCatalogue::workspaceItems(AppModel& model) {
    std::vector<PaletteItem> items;
    QPointer<AppModel> weak(&model);
    for (const InvestigationSummary& saved : model.workspaceList().investigations()) {
        if (model.sync().target() == saved.id) continue;
        const Uuid id = saved.id;
        PaletteItem item;
        item.id = "i." + id.text();
        item.group = PaletteItem::Group::Investigations;
        item.title = QString::fromStdString(saved.title);
        item.subtitle = QString::number(saved.cardCount) + QStringLiteral(" card") +
                        (saved.cardCount == 1 ? QString() : QStringLiteral("s"));
        item.tone = CatalogueTone::Orange;
        item.symbol = "folder";
        item.run = [weak, id] {
            if (weak) {
                auto opening = weak->switching().openWorkspace(id, true);
            }
        };
        items.push_back(std::move(item));
    }
    return items;
}

std::vector<PaletteItem> PaletteCatalogue::historyItems(AppModel& model) {
    std::vector<PaletteItem> items;
    for (HistoryPaletteItem& entry : model.library().historyPaletteItems()) {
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

std::vector<PaletteItem> PaletteCatalogue::items(AppModel& model, WindowPanels* panels, const QString& searchText,
                                                 PaletteIndex* index) {
    std::vector<PaletteItem> items = actionItems(model, panels);
    const auto append = [&items](std::vector<PaletteItem> more) {
        items.insert(items.end(), std::make_move_iterator(more.begin()), std::make_move_iterator(more.end()));
    };
    append(cardItems(model));
    append(workspaceItems(model));
    if (index) {
        const std::vector<PaletteItem>& tables = index->tables(model);
        items.insert(items.end(), tables.begin(), tables.end());
        const std::vector<PaletteItem>& branches = index->branches(model);
        items.insert(items.end(), branches.begin(), branches.end());
    } else {
        append(PaletteIndex::tableItems(model, PaletteIndex::tableInputs(model)));
        append(PaletteBranchEntries::items(model, PaletteBranchEntries::inputs(model)));
    }
    append(model.gitRepos().palette().gitPaletteItems(searchText));
    append(FilePaletteItems::files(model, searchText));
    append(FilePaletteItems::symbols(model, searchText));
    append(historyItems(model));
    return items;
}

}  // namespace tolvan::ui
