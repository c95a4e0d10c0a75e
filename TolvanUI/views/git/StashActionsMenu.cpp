#include "TolvanUI/views/git/StashActionsMenu.h"

#include <QMenu>
#include <QPointer>

#include "TolvanUI/models/app/AppModel.h"
#include "TolvanUI/models/git/questions/GitQuestions.h"
#include "TolvanUI/models/git/questions/PendingRemoval.h"
#include "TolvanUI/models/git/state/GitCardLinks.h"
#include "TolvanUI/models/git/state/GitState.h"
#include "TolvanUI/models/git/steps/GitSteps.h"
#include "TolvanUI/models/git/steps/StashActions.h"
#include "TolvanUI/models/workspace/WorkspaceCard.h"

namespace tolvan::ui {

void StashActionsMenu::fill(QMenu& menu, AppModel& model, const std::string& checkout, const GitStash& stash,
                            RunStashAction run, QObject* context) {
    QPointer<AppModel> weak(&model);
    for (const MenuItemData& item : StashActions::items(stash, model.projectList().ownBox())) {
        if (item.kind == MenuItemData::Kind::Separator) {
            menu.addSeparator();
            continue;
        }
        QString title = item.title;
        QAction* action = menu.addAction(title.replace(QLatin1Char('&'), QLatin1String("&&")));
        action->setEnabled(item.enabled);
        action->setData(item.id);
        const QString id = item.id;
        QObject::connect(action, &QAction::triggered, context, [weak, checkout, stash, run, id] {
            if (weak) choose(*weak, checkout, stash, id, run);
        });
    }
}

void StashActionsMenu::choose(AppModel& model, const std::string& checkout, const GitStash& stash, const QString& id,
                              const RunStashAction& run) {
    if (id == QLatin1String(StashActions::kShow)) {
        if (stash.hash) model.git().links().openCommitCard(checkout, *stash.hash, std::nullopt);
    } else if (id == QLatin1String(StashActions::kApply) || id == QLatin1String(StashActions::kPop)) {
        if (run) run(checkout, stash, id == QLatin1String(StashActions::kApply) ? GitStashAction::Apply : GitStashAction::Pop);
    } else if (id == QLatin1String(StashActions::kDrop) && model.projectList().ownBox() && stash.hash) {
        model.gitSteps().questions().setPendingRemoval(
            PendingRemoval{PendingRemoval::Stash{checkout, stash}, false, std::nullopt});
    }
}

}  // namespace tolvan::ui
