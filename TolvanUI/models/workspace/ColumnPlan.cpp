/*
 * Works out the column's contents from the workspace, the width and the divider's fraction,
 * without changing the workspace.
 */
#include "TolvanUI/models/workspace/ColumnPlan.h"

#include <algorithm>
#include <cmath>

#include "TolvanUI/models/cards/WorkspaceCard.h"
#include "TolvanUI/models/scope/workspace/DeckWorkspace.h"

namespace tolvan::ui {

ColumnPlan ColumnPlan::of(const DeckWorkspace& workspace, int width, bool rounded, double fraction) {
    ColumnPlan plan;
    if (workspace.cards().empty()) return plan;
    // Below the least width the split is just ignored here: its card joins the stack, and widening
    // the column brings the split back.
    const auto splitCard = width >= kLeastSplitWidth ? workspace.splitCard() : nullptr;
    if (splitCard) {
        plan.split = splitCard->id();
        const int edge = workspace.focusMode() ? 6 : 14;
        plan.splitMargins = ColumnMargins{0, 6, edge, edge};
    }
    if (workspace.focusMode()) {
        // With no card to show, focus mode falls through to the stack.
        const auto shown = splitCard ? workspace.mainCard() : workspace.focusedCard();
        if (shown) {
            plan.main = Main::Card;
            plan.card = shown->id();
            const int m = splitCard || rounded ? 6 : 0;
            plan.cardMargins = splitCard ? ColumnMargins{6, 6, 0, 6} : ColumnMargins{m, m, m, m};
            return plan;
        }
    }
    plan.main = Main::Stack;
    for (const auto& card : workspace.cards())
        if (!splitCard || card->id() != splitCard->id()) plan.stack.push_back(card->id());
    const int columnWidth = splitCard ? leftWidth(width, fraction) : width;
    plan.stackWidth = std::max(0, columnWidth - (splitCard ? 14 : 28));
    return plan;
}

// At width 1000 a fraction of 0.54 gives 540, and 0.9 is cut to 680. At width 600 the bounds cross
// and 280 wins, a case std::clamp does not allow.
int ColumnPlan::leftWidth(int width, double fraction) {
    const int wanted = static_cast<int>(std::lround(width * fraction));
    return std::min(std::max(wanted, kLeastColumnWidth), width - kLeastColumnWidth);
}

// The floor of 1 avoids dividing by zero.
double ColumnPlan::draggedFraction(int startLeft, int dx, int width) {
    return static_cast<double>(startLeft + dx) / std::max(width, 1);
}

}  // namespace tolvan::ui
