/*
 * Ties the shell card kind to ShellCardView: one static entry, built on the first call, whose
 * lambda turns the services it is given into a content factory.
 */
#include "TolvanUI/views/shellcard/ShellCardView.h"
#include "TolvanUI/views/workspace/CardKindViews.h"

namespace tolvan::ui {

template <>
const CardKindView& cardKindView<CardBody::Shell>() {
    static const CardKindView view{CardKind::Shell,
                                   [](const CardKindViewServices& services) -> CardView::ContentFactory {
                                       return ShellCardView::contentFactory(services.system, services.panelOpen);
                                   }};
    return view;
}

}  // namespace tolvan::ui
