/*
 * Describes the table card kind to the window: its fixed texts, look and sizes, and a function
 * that makes a card from a stored body.
 */
#include "TolvanUI/models/cards/CardKinds.h"
#include "TolvanUI/models/table/TableCardModel.h"
#include "TolvanUI/models/table/TableCardRestore.h"

namespace tolvan::ui {

// A table card restores through the window's cards and the connections'
// schemas.
template <>
const CardKindModel& cardKindModel<CardBody::Table>() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const CardKindModel kind{
        {CardKind::Table, CardBody::Kind::Table, "Table", "TABLE", u'T', "tablecells", PaletteRole::Blue,
         PaletteItem::Tone::Blue, 420, HeightRange{240, 900}, AddCardHelp{"Open a table", "go.search", "@", 1}},
        [](const CardBody& body, const CardKindWindow& window) -> std::unique_ptr<CardModel> {
            return TableCardRestore::make(body, window.cards, window.schemas);
        }};
    return kind;
}

}  // namespace tolvan::ui
