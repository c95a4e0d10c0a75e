/*
 * Turns the Git actions data of one checkout into menu entries and keeps the Stashes submenu
 * current. It fills the menu at once from the state already held, then connects to the stash
 * changes, and only then starts a load. Clicked entries go through one dispatch function that
 * starts a task. Whatever runs later holds the areas weakly and does nothing once they are gone.
 */
#include "TolvanUI/views/git/GitActionsMenuView.h"

#include <memory>

#include <QMenu>
#include <QPointer>

#include "TolvanUI/models/git/steps/GitActionsMenu.h"
#include "TolvanUI/models/runtime/TaskHandle.h"
#include "TolvanUI/models/scope/GitAreas.h"
#include "TolvanUI/models/scope/GitReads.h"
#include "TolvanUI/views/design/commands/MenuBarBuilder.h"
#include "TolvanUI/views/git/GitDialogAnswers.h"
#include "TolvanUI/views/git/StashActionsMenu.h"

namespace tolvan::ui {
namespace {

using GitActionsMenuDispatch = std::function<void(const QString&)>;

// Fills every stash's own submenu below `stashes` through `stashMenu`.
void gitActionsMenuFillStashes(QMenu& stashes, const GitAreas& areas, const std::string& checkout,
                               const GitActionsMenuView::StashMenu& stashMenu) {
    if (!stashMenu) return;
    // No entry for the checkout leaves the submenus as they are; find avoids inserting one.
    const auto listed = areas.git.stashes().find(checkout);
    if (listed == areas.git.stashes().end()) return;
    for (const GitStash& stash : listed->second) {
        // The submenu is looked up by object name, the prefix followed by the stash's index, so
        // the stash at index 2 needs a name ending in 2. A stash without such a submenu is
        // skipped.
        const QString name = QString::fromLatin1(GitActionsMenu::kStashPrefix) + QString::number(stash.index);
        if (auto* own = stashes.findChild<QMenu*>(name, Qt::FindDirectChildrenOnly))
            stashMenu(*own, areas, checkout, stash);
    }
}

}  // namespace

void GitActionsMenuView::fill(QMenu& menu, const GitAreas& areas, const std::string& checkout, QObject* context,
                              StashMenu stashMenu) {
    const WeakAreas weak(areas);
    // Each stash's own actions, as every menu of the window offers them.
    if (!stashMenu) {
        stashMenu = [](QMenu& into, const GitAreas& owner, const std::string& at, const GitStash& stash) {
            StashActionsMenu::fill(into, owner, at, stash, GitDialogAnswers::of(owner).runStashAction, &into);
        };
    }
    GitActionsMenuDispatch dispatch = [weak, checkout](const QString& id) {
        if (!weak) return;
        // Tests the areas again, since they may go away between the click and the task's run.
        auto body = [weak, checkout, id](CancelToken) -> QCoro::Task<> {
            if (weak) co_await GitActionsMenu::choose(weak->steps, checkout, id);
        };
        TaskHandle<>::start(std::move(body));
    };
    const std::vector<MenuItemData> items =
        GitActionsMenu::items(GitActionsMenu::inputs(areas.git, areas.clock, checkout));
    MenuBarBuilder::fill(&menu, items, dispatch);
    // Guarded because the submenu can be destroyed while the connection's lambda still holds it;
    // null when the data has no such submenu.
    QPointer<QMenu> stashes =
        menu.findChild<QMenu*>(QString::fromLatin1(GitActionsMenu::kStashes), Qt::FindDirectChildrenOnly);
    if (stashes) gitActionsMenuFillStashes(*stashes, areas, checkout, stashMenu);

    // The list follows the loads while the menu is up.
    QObject::connect(&areas.git, &GitReads::stashesChanged, stashes ? static_cast<QObject*>(stashes) : context,
                     [weak, stashes, checkout, dispatch, stashMenu] {
                         // With no Stashes submenu at opening this stays null, so a later change
                         // does not add one.
                         if (!weak || !stashes) return;
                         // The signal is taken without arguments, so each change rebuilds the data
                         // for this checkout; only the Stashes item is used, and the other entries
                         // stay as they were.
                         const std::vector<MenuItemData> now =
                             GitActionsMenu::items(GitActionsMenu::inputs(weak->git, weak->clock, checkout));
                         for (const MenuItemData& item : now) {
                             if (item.id != QLatin1String(GitActionsMenu::kStashes)) continue;
                             stashes->setTitle(item.title);
                             // Refilling replaces the stash entries, so their own submenus have to
                             // be filled again afterwards.
                             MenuBarBuilder::fill(stashes, item.items, dispatch);
                             gitActionsMenuFillStashes(*stashes, *weak, checkout, stashMenu);
                         }
                     });
    auto load = [weak, checkout](CancelToken) -> QCoro::Task<> {
        if (weak) co_await weak->git.loadStashes(checkout, false);
    };
    // Started after the connect, so that a change the load reports reaches the submenu.
    TaskHandle<>::start(std::move(load));
}

}  // namespace tolvan::ui
