#include "TolvanUI/models/cards/CardKinds.h"
#include "TolvanUI/models/files/FileCardModel.h"
#include "TolvanUI/models/scope/CardLookup.h"

namespace tolvan::ui {

// A file card's symbol follows its file; the row's is the plain file's.
template <>
const CardKindModel& cardKindModel<CardBody::File>() {
    static const CardKindModel kind{
        {CardKind::File, CardBody::Kind::File, "File", "FILE", u'F', "doc.text", PaletteRole::Pink,
         PaletteItem::Tone::Pink, 480, HeightRange{240, 1400}, AddCardHelp{"Open a file", "go.search", "/", 3}},
        [](const CardBody& body, const CardKindWindow& window) -> std::unique_ptr<CardModel> {
            return FileCardModel::make(body, window.cards.calls(), window.cards.clock());
        }};
    return kind;
}

}  // namespace tolvan::ui
