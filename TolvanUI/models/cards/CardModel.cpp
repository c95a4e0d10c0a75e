/*
 * Finds a card kind by searching the rows; a body kind no row names becomes Note.
 */
#include "TolvanUI/models/cards/CardModel.h"

#include "TolvanUI/models/cards/CardKinds.h"

namespace tolvan::ui {

CardKind cardKindOf(CardBody::Kind kind) {
    for (const CardKindRow& row : cardKindRows())
        if (row.body == kind) return row.kind;
    return CardKind::Note;
}

}  // namespace tolvan::ui
