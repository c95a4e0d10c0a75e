/*
 * Collects one registration per row of CardKindRows.inc into a table built on first use, then
 * hands each kind's content factory to CardView.
 */
#include "TolvanUI/views/workspace/CardKindViews.h"

namespace tolvan::ui {
namespace {

std::array<const CardKindView*, kCardKindCount> registeredViews() {
    std::array<const CardKindView*, kCardKindCount> views{};
// Each row fills the slot its window value names, so the rows may stand in any order.
#define TOLVAN_CARD_KIND(payload, wire, window) views[window] = &cardKindView<CardBody::payload>();
#include "TolvanCore/workspace/CardKindRows.inc"
#undef TOLVAN_CARD_KIND
    return views;
}

}  // namespace

const std::array<const CardKindView*, kCardKindCount>& cardKindViews() {
    static const auto views = registeredViews();
    return views;
}

void installCardKindViews(const CardKindViewServices& services) {
    for (const CardKindView* view : cardKindViews())
        if (view->contentFactory) CardView::setContentFactory(view->kind, view->contentFactory(services));
}

}  // namespace tolvan::ui
