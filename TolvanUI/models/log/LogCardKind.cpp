#include "TolvanUI/models/cards/CardKinds.h"
#include "TolvanUI/models/log/LogCardModel.h"
#include "TolvanUI/models/scope/CardLookup.h"

namespace tolvan::ui {

// A log card is opened from a repository or a file, never from the add-card
// menu.
template <>
const CardKindModel& cardKindModel<CardBody::Log>() {
    static const CardKindModel kind{
        {CardKind::Log, CardBody::Kind::Log, "Log", "LOG", u'L', "clock.arrow.circlepath", PaletteRole::Orange,
         PaletteItem::Tone::Orange, 480, HeightRange{240, 1400}, std::nullopt},
        [](const CardBody& body, const CardKindWindow& window) -> std::unique_ptr<CardModel> {
            return LogCardModel::make(body, window.cards.calls(), window.cards.clock());
        }};
    return kind;
}

}  // namespace tolvan::ui
