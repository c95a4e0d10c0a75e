#include "TolvanUI/models/cards/CardKinds.h"

namespace tolvan::ui {

// A shell card is built by the window's shell cards, which hold its runs and
// approvals; they install its builder.
template <>
const CardKindModel& cardKindModel<CardBody::Shell>() {
    static const CardKindModel kind{
        {CardKind::Shell, CardBody::Kind::Shell, "Shell", "SHELL", u'S', "terminal", PaletteRole::Slate,
         PaletteItem::Tone::Slate, 420, HeightRange{240, 1400},
         AddCardHelp{"New shell command on the box, with its output captured", "card.newShell", "", 5}}};
    return kind;
}

}  // namespace tolvan::ui
