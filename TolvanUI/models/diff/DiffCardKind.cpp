/*
 * Registers the diff card with the card kinds: its fixed description and the function that turns a
 * stored body into a model. The description is built on the first call and the same object is
 * returned afterwards.
 */
#include "TolvanUI/models/cards/CardKinds.h"
#include "TolvanUI/models/diff/DiffCardModel.h"
#include "TolvanUI/models/scope/CardOpeners.h"

namespace tolvan::ui {

// A stored diff card gets the window's client and editor font.
template <>
const CardKindModel& cardKindModel<CardBody::Diff>() {
    static const CardKindModel kind{
        {CardKind::Diff, CardBody::Kind::Diff, "Diff", "DIFF", u'D', "plus.forwardslash.minus", PaletteRole::Orange,
         PaletteItem::Tone::Orange, 600, HeightRange{240, 1400}, AddCardHelp{"Diff a branch", "go.search", ":", 2}},
        [](const CardBody& body, const CardKindWindow& window) -> std::unique_ptr<CardModel> {
            // make calls the wire at once and does not keep it, so the pointer into the window has
            // to last only for this call.
            return DiffCardModel::make(
                body,
                [openers = &window.openers](const std::string& repo, const std::string& from, const std::string& to) {
                    return openers->wireDiffCard(repo, from, to);
                });
        }};
    return kind;
}

}  // namespace tolvan::ui
