/*
 * Ties the Table card kind to TableCardView's content factory through a template specialization,
 * whose one view is made at the first call and returned by reference after that.
 */
#include "TolvanUI/views/table/TableCardView.h"
#include "TolvanUI/views/workspace/CardKindViews.h"

namespace tolvan::ui {

template <>
const CardKindView& cardKindView<CardBody::Table>() {
    static const CardKindView view{CardKind::Table,
                                   [](const CardKindViewServices& services) -> CardView::ContentFactory {
                                       return TableCardView::contentFactory(services.prefs, services.system);
                                   }};
    return view;
}

}  // namespace tolvan::ui
