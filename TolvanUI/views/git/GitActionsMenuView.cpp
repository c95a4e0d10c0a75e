#include "TolvanUI/views/git/GitActionsMenuView.h"

#include <QMenu>
#include <QPointer>

#include "TolvanUI/models/app/AppModel.h"
#include "TolvanUI/models/git/GitState.h"
#include "TolvanUI/models/git/GitActionsMenu.h"
#include "TolvanUI/models/runtime/TaskHandle.h"

namespace tolvan::ui {

void GitActionsMenuView::fill(QMenu& menu, AppModel& model, const std::string& checkout, QObject* context) {
    QPointer<AppModel> weak(&model);
    for (const MenuItemData& item : GitActionsMenu::items(model.git().repoStatus(checkout), model.git().remotes(checkout))) {
        QString title = item.title;
        QAction* action = menu.addAction(title.replace(QLatin1Char('&'), QLatin1String("&&")));
        action->setEnabled(item.enabled);
        if (item.id.isEmpty()) continue;
        const QString id = item.id;
        QObject::connect(action, &QAction::triggered, context, [weak, checkout, id] {
            if (!weak) return;
            auto body = [weak, checkout, id](CancelToken) -> QCoro::Task<> {
                if (weak) co_await GitActionsMenu::choose(*weak, checkout, id);
            };
            TaskHandle<>::start(std::move(body));
        });
    }
}

}  // namespace tolvan::ui
