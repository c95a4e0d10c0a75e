#include "TolvanUI/models/find/FindHitOpener.h"

#include "TolvanCore/workspace/CardBody.h"
#include "TolvanUI/models/cards/WorkspaceCard.h"
#include "TolvanUI/models/definitions/DefinitionOpening.h"
#include "TolvanUI/models/files/FileCardModel.h"
#include "TolvanUI/models/scope/CardLookup.h"
#include "TolvanUI/models/scope/OpenCards.h"
#include "TolvanUI/models/workspace/EditorCaret.h"

namespace tolvan::ui {
namespace {

std::shared_ptr<WorkspaceCard> findOpenerCardOf(OpenCards& workspace, const SymbolHit& hit) {
    for (const auto& card : workspace.cards()) {
        const CardBody body = card->model().body();
        const auto* file = body.as<CardBody::File>();
        if (file && file->root == hit.root && file->path == hit.path) return card;
    }
    return nullptr;
}

}  // namespace

void FindHitOpener::open(CardLookup& cards, const SymbolHit& hit, bool split) {
    OpenCards& workspace = cards.workspace();
    const auto before = workspace.activeCard();
    const bool wasOpen = findOpenerCardOf(workspace, hit) != nullptr;
    // The card, its caret at the hit and the word selected: the window's one
    // road to a place in a file.
    DefinitionOpening::openDefinition(cards, hit, nullptr);
    if (!split || wasOpen || !before) return;
    if (const auto card = findOpenerCardOf(workspace, hit); card && card->id() != before->id())
        workspace.split(card->id(), before->id());
}

void FindHitOpener::openToFind(CardLookup& cards, const SymbolHit& hit, const std::optional<QString>& find) {
    // The find follows the reveal that opening asks for: an open card's
    // comes at once, a new card's once its text is there.
    const auto ask = [&] {
        if (const auto card = findOpenerCardOf(cards.workspace(), hit); card && find)
            if (auto* file = dynamic_cast<FileCardModel*>(&card->model())) file->caret().askFind(*find);
    };
    const bool wasOpen = findOpenerCardOf(cards.workspace(), hit) != nullptr;
    if (wasOpen) ask();
    open(cards, hit, false);
    if (!wasOpen) ask();
}

}  // namespace tolvan::ui
