/*
 * Ties the SQL card kind to the query card: one shared record, made on first use, whose function
 * builds the content factory from the services it is given.
 */
#include "TolvanUI/views/query/QueryCardView.h"
#include "TolvanUI/views/workspace/CardKindViews.h"

namespace tolvan::ui {

template <>
const CardKindView& cardKindView<CardBody::Sql>() {
    static const CardKindView view{CardKind::Sql, [](const CardKindViewServices& services) -> CardView::ContentFactory {
                                       return QueryCardView::contentFactory(services.prefs, services.system,
                                                                            services.panelOpen);
                                   }};
    return view;
}

}  // namespace tolvan::ui
