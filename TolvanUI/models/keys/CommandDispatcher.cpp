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

// What a window command's row runs (its last column): each makes the
// action the dispatcher runs for the command.
struct CommandDispatcherRuns {
    // A step of the window; one that answers tells whether it found
    // something to act on.
    static CommandDispatcherAction step(void (CommandWindow::*member)()) {
        return [member](CommandWindow& w, Origin) {
            (w.*member)();
            return true;
        };
    }
    static CommandDispatcherAction step(bool (CommandWindow::*member)()) {
        return [member](CommandWindow& w, Origin) { return (w.*member)(); };
    }

    static CommandDispatcherAction cardStep(int by) {
        return [by](CommandWindow& w, Origin) {
            w.stepCard(by);
            return true;
        };
    }

    static CommandDispatcherAction switcher(int by) {
        return [by](CommandWindow& w, Origin) {
            w.openCardSwitcher(by);
            return true;
        };
    }

    // A key toggles the palette; a menu item always opens it.
    static CommandDispatcherAction palette() {
        return [](CommandWindow& w, Origin origin) {
            if (origin == Origin::Key && w.paletteOpen()) w.closePalette();
            else w.openPalette(QString());
            return true;
        };
    }

    // The palette with a seed: an open palette stays open and takes it.
    static CommandDispatcherAction seed(const char* seed) {
        return [seed](CommandWindow& w, Origin) {
            w.openPalette(QString::fromLatin1(seed));
            return true;
        };
    }

    // A key toggles find in files; a menu item always opens it.
    static CommandDispatcherAction find() {
        return [](CommandWindow& w, Origin origin) {
            if (origin == Origin::Key && w.findOpen()) w.closeFind();
            else w.openFind();
            return true;
        };
    }

    static CommandDispatcherAction tab(SidebarTab tab) {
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

    // The kind's registration adds the card (CardKindModel::add); its row
    // runs nothing of its own.
    static CommandDispatcherAction registered() { return {}; }
};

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

using CommandDispatcherRows = std::vector<std::pair<const char*, CommandDispatcherAction>>;

// The window commands, from their rows.
CommandDispatcherRows commandDispatcherWindowRows() {
    CommandDispatcherRows rows{
#define TOLVAN_WINDOW_COMMAND(id, title, group, key, menu, section, look, run) {id, CommandDispatcherRuns::run},
#include "TolvanCore/workspace/KeyCommandRows.inc"
#undef TOLVAN_WINDOW_COMMAND
    };
    std::erase_if(rows, [](const auto& row) { return !row.second; });
    return rows;
}

const CommandDispatcherRows& commandDispatcherTable() {
    static const CommandDispatcherRows table = [] {
        CommandDispatcherRows rows = commandDispatcherWindowRows();
        // The commands of the add-card entries that the kinds' registrations
        // carry out (New Note).
        for (const CardKindModel* kind : cardKindModels())
            if (kind->add && kind->row.add)
                rows.emplace_back(kind->row.add->command, [card = kind->row.kind](CommandWindow& w, Origin) {
                    w.addCard(card);
                    return true;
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
