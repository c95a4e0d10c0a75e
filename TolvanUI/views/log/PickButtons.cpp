/*
 * Turns the pick entries for one commit into menu actions, each wired to the window's hook.
 */
#include "TolvanUI/views/log/PickButtons.h"

#include <QMenu>
#include <QPointer>

#include "TolvanUI/models/log/LogCardModel.h"
#include "TolvanUI/models/log/LogCardWindow.h"
#include "TolvanUI/models/log/LogPicks.h"

namespace tolvan::ui {

bool PickButtons::addTo(QMenu& menu, const LogCardWindow& window, LogCardModel& log, const GitCommit& commit) {
    if (!window.askPick) return false;
    const std::string checkout = window.statusCheckout(log.repoID());
    const std::optional<GitStatus> status = window.status(checkout);
    const GitStatus* known = status ? &*status : nullptr;
    const bool showsBranch = LogPicks::showsCheckoutBranch(log.filters().ref(), log.repoID(), checkout, known);
    menu.setToolTipsVisible(true);
    for (const LogPickEntry& entry : LogPicks::entries(commit, showsBranch, known)) {
        // Qt reads a lone & in an action title as a shortcut mark, so "a & b" goes in as "a && b".
        QAction* action = menu.addAction(QString(entry.title).replace(QLatin1Char('&'), QStringLiteral("&&")));
        action->setEnabled(!entry.reason);
        action->setToolTip(entry.toolTip);
        action->setData(static_cast<int>(entry.pick));
        // The action outlives this call, so it keeps its own copies of the hook, pick and commit,
        // and a guarded pointer that makes a click do nothing once the card is gone.
        QPointer<LogCardModel> card(&log);
        QObject::connect(action, &QAction::triggered, &menu, [ask = window.askPick, card, pick = entry.pick, commit] {
            if (card) ask(pick, *card, commit);
        });
    }
    return true;
}

}  // namespace tolvan::ui
