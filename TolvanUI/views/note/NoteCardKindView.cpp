/*
 * Pairs CardKind::Note with the content factory of NoteCardView in one static entry built on first
 * use; the services passed in are not needed.
 */
#include "TolvanUI/views/note/NoteCardView.h"
#include "TolvanUI/views/workspace/CardKindViews.h"

namespace tolvan::ui {

template <>
const CardKindView& cardKindView<CardBody::Note>() {
    static const CardKindView view{CardKind::Note, [](const CardKindViewServices&) -> CardView::ContentFactory {
                                       return NoteCardView::contentFactory();
                                   }};
    return view;
}

}  // namespace tolvan::ui
