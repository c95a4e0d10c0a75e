/*
 * Describes the SQL card kind in one record, pairing its fixed appearance and limits with a
 * factory that builds a query card from a stored body.
 */
#include "TolvanUI/models/cards/CardKinds.h"
#include "TolvanUI/models/query/QueryCardModel.h"
#include "TolvanUI/models/scope/CardOpeners.h"

namespace tolvan::ui {

// A stored query card gets the window's client and connection closures.
template <>
const CardKindModel& cardKindModel<CardBody::Sql>() {
    // Built on the first call and kept, so the returned reference stays valid afterwards.
    static const CardKindModel kind{
        {CardKind::Sql, CardBody::Kind::Sql, "SQL", "SQL", u'Q', "chevron.left.forwardslash.chevron.right",
         PaletteRole::Purple, PaletteItem::Tone::Purple, 420, HeightRange{240, 900},
         AddCardHelp{"New SQL card", "card.newSQL", "", 0}},
        [](const CardBody& body, const CardKindWindow& window) -> std::unique_ptr<CardModel> {
            // Captures the address of the window's openers, which must therefore outlive every
            // call of this inner lambda.
            return QueryCardModel::make(
                body, [openers = &window.openers](const std::string& connectionId, const std::string& sql) {
                    return openers->wireQueryCard(connectionId, sql);
                });
        }};
    return kind;
}

}  // namespace tolvan::ui
