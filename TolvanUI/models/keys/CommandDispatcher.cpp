#include "TolvanUI/models/keys/CommandDispatcher.h"

#include <algorithm>
#include <functional>

#include "TolvanUI/models/cards/CardKinds.h"
#include "TolvanUI/models/git/steps/GitActionCatalogue.h"
#include "TolvanUI/models/keys/CommandWindow.h"

namespace tolvan::ui {
namespace {

using Origin = CommandDispatcher::Origin;
using CommandDispatcherAction = std::function<bool(CommandWindow&, Origin)>;

bool commandDispatcherDone(const std::function<void(CommandWindow&)>& step, CommandWindow& window) {
    step(window);
    return true;
}

// The palette with a seed: an open palette stays open and takes it.
CommandDispatcherAction commandDispatcherSeed(const char* seed) {
    return [seed](CommandWindow& w, Origin) {
        w.openPalette(QString::fromLatin1(seed));
        return true;
    };
}

CommandDispatcherAction commandDispatcherTab(SidebarTab tab) {
    return [tab](CommandWindow& w, Origin) {
        const auto offered = w.offeredTabs();
        if (std::find(offered.begin(), offered.end(), tab) == offered.end()) {
            // The other tabs are always there; this one comes and goes with
            // the project's compose files, so its key says why it did nothing.
            if (tab == SidebarTab::Stack) w.tell(QString::fromUtf8(CommandDispatcher::kNoStackTab));
            return false;
        }
        w.setSidebarTab(tab);
        return true;
    };
}

// Another device's box runs Git writes only where the project allows them.
CommandDispatcherAction commandDispatcherGit(const GitActionRow& row) {
    return [&row](CommandWindow& w, Origin) {
        if (!w.gitWritesAllowed()) return false;
        const auto target = w.gitTarget();
        if (!target) return false;
        w.runGitAction(row, target->id);
        return true;
    };
}

CommandDispatcherAction commandDispatcherStep(void (CommandWindow::*step)()) {
    return [step](CommandWindow& w, Origin) {
        return commandDispatcherDone([step](CommandWindow& x) { (x.*step)(); }, w);
    };
}

using CommandDispatcherRows = std::vector<std::pair<const char*, CommandDispatcherAction>>;

CommandDispatcherRows commandDispatcherAppRows() {
    using W = CommandWindow;
    return {
        {"card.newSQL", commandDispatcherStep(&W::newSQLCard)},
        {"card.newShell", commandDispatcherStep(&W::newShellCard)},
        {"card.reopen", commandDispatcherStep(&W::reopenClosedCard)},
        {"card.flag", commandDispatcherStep(&W::toggleFlag)},
        {"card.copyPath", [](W& w, Origin) { return w.copyActiveCardPath(); }},
        {"card.focusStack", commandDispatcherStep(&W::toggleFocusMode)},
        {"card.split", commandDispatcherStep(&W::toggleSplit)},
        {"view.rail", commandDispatcherStep(&W::toggleRail)},
        {"card.next", [](W& w, Origin) { return commandDispatcherDone([](W& x) { x.stepCard(1); }, w); }},
        {"card.previous", [](W& w, Origin) { return commandDispatcherDone([](W& x) { x.stepCard(-1); }, w); }},
        {"workspace.new", commandDispatcherStep(&W::newWorkspace)},
        {"go.search",
         [](W& w, Origin origin) {
             if (origin == Origin::Key && w.paletteOpen()) w.closePalette();
             else w.openPalette(QString());
             return true;
         }},
        {"go.actions", commandDispatcherSeed(">")},
        {"go.file", commandDispatcherSeed("/")},
        {"go.symbol", commandDispatcherSeed("*")},
        {"go.table", commandDispatcherSeed("@")},
        {"go.branch", commandDispatcherSeed(":")},
        {"go.findInFiles",
         [](W& w, Origin origin) {
             if (origin == Origin::Key && w.findOpen()) w.closeFind();
             else w.openFind();
             return true;
         }},
        {"go.recent", [](W& w, Origin) { return commandDispatcherDone([](W& x) { x.openCardSwitcher(1); }, w); }},
        {"go.recentBack", [](W& w, Origin) { return commandDispatcherDone([](W& x) { x.openCardSwitcher(-1); }, w); }},
        {"go.back", commandDispatcherStep(&W::goBack)},
        {"go.forward", commandDispatcherStep(&W::goForward)},
        {"go.definition", commandDispatcherStep(&W::goToDefinition)},
        {"sidebar.repos", commandDispatcherTab(SidebarTab::Git)},
        {"sidebar.files", commandDispatcherTab(SidebarTab::Files)},
        {"sidebar.connections", commandDispatcherTab(SidebarTab::Db)},
        {"sidebar.stack", commandDispatcherTab(SidebarTab::Stack)},
        {"app.shortcuts", commandDispatcherStep(&W::openShortcuts)},
    };
}

const CommandDispatcherRows& commandDispatcherTable() {
    static const CommandDispatcherRows table = [] {
        CommandDispatcherRows rows = commandDispatcherAppRows();
        // The commands of the add-card entries that the kinds' registrations
        // carry out (New Note).
        for (const CardKindModel* kind : cardKindModels())
            if (kind->add && kind->row.add)
                rows.emplace_back(kind->row.add->command, [card = kind->row.kind](CommandWindow& w, Origin) {
                    return commandDispatcherDone([card](CommandWindow& x) { x.addCard(card); }, w);
                });
        // The Git actions the keymap binds, as their catalogue rows name them.
        for (const GitActionRow& row : gitActionRows())
            if (row.look.command) rows.emplace_back(row.look.command, commandDispatcherGit(row));
        return rows;
    }();
    return table;
}

}  // namespace

bool CommandDispatcher::run(const QString& commandId, CommandWindow& window, Origin origin) {
    for (const auto& [id, action] : commandDispatcherTable())
        if (commandId == QLatin1String(id)) return action(window, origin);
    return false;
}

bool CommandDispatcher::dispatches(const QString& commandId) {
    const auto& table = commandDispatcherTable();
    return std::any_of(table.begin(), table.end(),
                       [&](const auto& row) { return commandId == QLatin1String(row.first); });
}

}  // namespace tolvan::ui
