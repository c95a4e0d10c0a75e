/*
 * Supplies the view entry for file cards: one static object, built on first use, whose factory
 * gets the preferences and system actions from the given services.
 */
#include "TolvanUI/views/files/FileCardView.h"
#include "TolvanUI/views/workspace/CardKindViews.h"

namespace tolvan::ui {

template <>
const CardKindView& cardKindView<CardBody::File>() {
    static const CardKindView view{CardKind::File,
                                   [](const CardKindViewServices& services) -> CardView::ContentFactory {
                                       return FileCardView::contentFactory(services.prefs, services.system);
                                   }};
    return view;
}

}  // namespace tolvan::ui
