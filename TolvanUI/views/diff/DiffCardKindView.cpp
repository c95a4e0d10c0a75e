/*
 * Ties the Diff card kind to DiffCardView through one static entry, whose factory builds each
 * card's content from the system, preferences, clock and panel services.
 */
#include "TolvanUI/views/diff/DiffCardView.h"
#include "TolvanUI/views/workspace/CardKindViews.h"

namespace tolvan::ui {

template <>
const CardKindView& cardKindView<CardBody::Diff>() {
    static const CardKindView view{
        CardKind::Diff, [](const CardKindViewServices& services) -> CardView::ContentFactory {
            return DiffCardView::contentFactory(
                services.system, DiffCardViewParts::standard(services.prefs, services.system, services.clock),
                services.panelOpen);
        }};
    return view;
}

}  // namespace tolvan::ui
