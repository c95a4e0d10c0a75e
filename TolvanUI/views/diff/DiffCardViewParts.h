#pragma once
// The parts a diff card's view places but does not build itself: the patch
// of the selected file, the commit list of the commits tab, the status
// counts of the header, the conflict panel of a conflicted file, the range
// fields and the Rollback All item of the header's menu. Each is a factory
// the window's wiring fills in; a part left empty is a slot that shows
// nothing (the range fields fall back to plain line edits), so the card
// works before every part is there. GUI thread only.

#include <functional>
#include <string>
#include <vector>

#include "TolvanCore/git/GitRef.h"

class QLineEdit;
class QMenu;
class QWidget;

namespace tolvan::ui {

class Clock;
class DiffCardModel;
class Prefs;
class SystemActions;

struct DiffCardViewParts {
    // The patch of the card's selected file. It follows the model itself
    // (selection, layout, patch states, context, blame, focus requests) and
    // takes the keyboard focus only while `isActiveCard` says its card is
    // the window's active one.
    using IsActiveCard = std::function<bool()>;
    std::function<QWidget*(DiffCardModel& diff, IsActiveCard isActiveCard, QWidget* parent)> patchPane;
    // The commits tab: the filter row and the commits of the range.
    std::function<QWidget*(DiffCardModel& diff, QWidget* parent)> commitList;
    // The status counts of the checkout, shown while the card holds a status.
    std::function<QWidget*(DiffCardModel& diff, QWidget* parent)> statusCounts;
    // The take-a-side panel of one conflicted file.
    std::function<QWidget*(DiffCardModel& diff, const std::string& path, QWidget* parent)> conflictPanel;
    // A range field (`head`: the head field, else the base field). It offers
    // `refs` (the card's repository's, read as the menu opens), and a pick
    // from its menu confirms like Return does (it emits returnPressed). The
    // field may sit inside a widget of its own; that widget is placed.
    using Refs = std::function<std::vector<GitRef>()>;
    std::function<QLineEdit*(DiffCardModel& diff, bool head, Refs refs, QWidget* parent)> refField;
    // Adds the Rollback All item at the end of the header's menu.
    std::function<void(QMenu& menu, DiffCardModel& diff)> rollbackAllItem;

    // The card's own parts: the patch pane, the commit list, the status
    // counts, the conflict panel, the ref fields and Rollback All.
    static DiffCardViewParts standard(Prefs& prefs, SystemActions& system, Clock& clock);
};

}  // namespace tolvan::ui
