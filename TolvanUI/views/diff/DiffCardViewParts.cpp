/*
 * Fills the slots of a diff card with the app's own widgets, one lambda for each slot. No widget
 * is made here: that happens when the view calls a factory and passes the parent.
 */
#include "TolvanUI/views/diff/DiffCardViewParts.h"

#include <QLineEdit>
#include <QMenu>

#include "TolvanUI/views/diff/CommitList.h"
#include "TolvanUI/views/diff/ConflictPanel.h"
#include "TolvanUI/views/diff/RefField.h"
#include "TolvanUI/views/diff/RollbackAllItem.h"
#include "TolvanUI/views/diff/StatusCounts.h"
#include "TolvanUI/views/patch/PatchPane.h"

namespace tolvan::ui {

// The factories capture `prefs`, `system` and `clock` by reference, so these must outlive the
// returned parts and their copies.
DiffCardViewParts DiffCardViewParts::standard(Prefs& prefs, SystemActions& system, Clock& clock) {
    DiffCardViewParts parts;
    parts.patchPane = [&prefs](DiffCardModel& diff, IsActiveCard isActiveCard, QWidget* parent) -> QWidget* {
        auto* pane = new PatchPane(diff, parent);
        pane->watchFont(prefs);
        pane->setIsActiveCard(std::move(isActiveCard));
        return pane;
    };
    parts.commitList = [&system, &clock](DiffCardModel& diff, QWidget* parent) -> QWidget* {
        return new CommitList(diff, CommitList::Services{system, clock}, parent);
    };
    parts.statusCounts = [](DiffCardModel& diff, QWidget* parent) -> QWidget* {
        return new StatusCounts(diff, parent);
    };
    parts.conflictPanel = [](DiffCardModel& diff, const std::string& path, QWidget* parent) -> QWidget* {
        return new ConflictPanel(diff, path, parent);
    };
    // Returns the inner line edit, not the RefField around it, so code that places the field has
    // to reach the surrounding widget from it.
    parts.refField = [](DiffCardModel&, bool head, Refs refs, QWidget* parent) -> QLineEdit* {
        // A pick from its menu is a Return in its field.
        return (new RefField(head ? QStringLiteral("Head") : QStringLiteral("Base"), true, std::move(refs), parent))
            ->field();
    };
    // Adding an action does not make the menu its owner; the menu passed as parent is what deletes
    // the item.
    parts.rollbackAllItem = [](QMenu& menu, DiffCardModel& diff) { menu.addAction(new RollbackAllItem(diff, &menu)); };
    return parts;
}

}  // namespace tolvan::ui
