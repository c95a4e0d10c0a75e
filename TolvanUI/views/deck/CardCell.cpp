/*
 * Holds one card's view at the top of a fixed-size cell, with spare room beneath that the resize
 * handle reaches into. The constructor creates the children and setCardSize places them, so they
 * have no proper geometry until it is called.
 */
#include "TolvanUI/views/deck/CardCell.h"

#include <cmath>

#include "TolvanUI/models/cards/CardModel.h"
#include "TolvanUI/models/cards/WorkspaceCard.h"
#include "TolvanUI/models/deck/CardCellRules.h"
#include "TolvanUI/models/deck/StackLayout.h"
#include "TolvanUI/views/deck/ActiveCard.h"
#include "TolvanUI/views/deck/CellResizeHandle.h"

namespace tolvan::ui {

// The cell would clip whatever part of the strip reached below its bottom edge.
static_assert(CellResizeHandle::kStripHeight - CellResizeHandle::kIntoCard <= StackLayout::kBelowCard,
              "the resize strip ends inside its cell");

CardCell::CardCell(WorkspaceCard& card, const ViewFactory& factory, QWidget* parent) : QWidget(parent), card_(card) {
    view_ = factory ? factory(card, this) : nullptr;
    if (!view_) view_ = new QWidget(this);
    view_->setParent(this);
    ActiveCard::markCard(view_, card.id());
    if (const auto range = CardCellRules::resizeRange(card.model().kind())) {
        handle_ = new CellResizeHandle(card, *range, this);
        handle_->raise();
    }
}

void CardCell::setCardSize(double width, double height) {
    const QSize size(static_cast<int>(std::lround(width)), static_cast<int>(std::lround(height)));
    // Compared after rounding: heights 240.4 and 239.6 both give 240, so the second call changes
    // nothing.
    if (size == cardSize_) return;
    cardSize_ = size;
    setFixedSize(size.width(), size.height() + static_cast<int>(StackLayout::kBelowCard));
    view_->setGeometry(0, 0, size.width(), size.height());
    if (handle_) {
        // The strip straddles the card's bottom edge, its lower half in the
        // room under the card, so it lies on as little of the card as it can.
        handle_->setGeometry(0, size.height() - CellResizeHandle::kIntoCard, size.width(),
                             CellResizeHandle::kStripHeight);
        handle_->setStartHeight(height);
    }
}

}  // namespace tolvan::ui
