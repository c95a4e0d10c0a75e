/*
 * Turns the entries StashActions gives for one stash into menu actions, and a chosen entry's id
 * back into a call on the window model. fill copies the checkout, the stash and the runner into
 * its connections, so a choice acts on the stash as it was when the menu was filled. choose
 * decides by id alone and ignores an id it doesn't know.
 */
#include "TolvanUI/views/git/StashActionsMenu.h"

#include <QMenu>
#include <QPointer>

#include "TolvanUI/models/cards/CardOrigin.h"
#include "TolvanUI/models/git/steps/StashActions.h"
#include "TolvanUI/models/scope/GitAreas.h"
#include "TolvanUI/models/scope/GitReads.h"
#include "TolvanUI/models/scope/ProjectScope.h"
#include "TolvanUI/models/scope/questions/GitQuestionBoard.h"
#include "TolvanUI/models/scope/questions/PendingRemoval.h"

namespace tolvan::ui {

std::vector<MenuItemData> StashActionsMenu::items(const GitStash& stash, bool ownBox) {
    return StashActions::items(stash, ownBox);
}

void StashActionsMenu::fill(QMenu& menu, const GitAreas& areas, const std::string& checkout, const GitStash& stash,
                            RunStashAction run, QObject* context) {
    const WeakAreas weak(areas);
    for (const MenuItemData& item : StashActions::items(stash, areas.projects.ownBox())) {
        if (item.kind == MenuItemData::Kind::Separator) {
            menu.addSeparator();
            continue;
        }
        QString title = item.title;
        // QMenu reads a single & as a mnemonic mark: "a & b" has to become "a && b" to show as
        // written.
        QAction* action = menu.addAction(title.replace(QLatin1Char('&'), QLatin1String("&&")));
        action->setEnabled(item.enabled);
        action->setData(item.id);
        const QString id = item.id;
        QObject::connect(action, &QAction::triggered, context, [weak, checkout, stash, run, id] {
            if (weak) choose(*weak, checkout, stash, id, run);
        });
    }
}

void StashActionsMenu::choose(const GitAreas& areas, const std::string& checkout, const GitStash& stash,
                              const QString& id, const RunStashAction& run) {
    if (id == QLatin1String(StashActions::kShow)) {
        // A stash without a hash has no commit to open, so the choice then does nothing.
        if (stash.hash) areas.git.openCommitCard(checkout, *stash.hash, std::nullopt);
    } else if (id == QLatin1String(StashActions::kApply) || id == QLatin1String(StashActions::kPop)) {
        if (run)
            run(checkout, stash,
                id == QLatin1String(StashActions::kApply) ? GitStashAction::Apply : GitStashAction::Pop);
    } else if (id == QLatin1String(StashActions::kDrop) && areas.projects.ownBox() && stash.hash) {
        // Own box and hash are tested again at the choice, whatever the entry's enabled state was.
        areas.steps.questions().setPendingRemoval(
            PendingRemoval{PendingRemoval::Stash{checkout, stash}, false, std::nullopt});
    }
}

}  // namespace tolvan::ui
