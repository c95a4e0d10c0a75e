/*
 * Ties the log card kind to the factory that builds its content, handing over the preferences, the
 * system actions and the window lookup; the entry is a function-local static, so the returned
 * reference stays valid.
 */
#include "TolvanUI/views/log/LogCardView.h"
#include "TolvanUI/views/workspace/CardKindViews.h"

namespace tolvan::ui {

template <>
const CardKindView& cardKindView<CardBody::Log>() {
    static const CardKindView view{CardKind::Log, [](const CardKindViewServices& services) -> CardView::ContentFactory {
                                       return LogCardView::contentFactory(services.prefs, services.system,
                                                                          services.logWindowOf);
                                   }};
    return view;
}

}  // namespace tolvan::ui
