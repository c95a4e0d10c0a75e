#pragma once
// The Apply of a previewed write on a card whose grid takes the written rows
// in place (table and query cards): the card's grid identity, its saved note
// and its own reload as the hooks, in a task that holds the card weakly.
// Used by the cards' views; GUI thread only.

#include <cstdint>
#include <functional>
#include <utility>

#include <QPointer>

#include "TolvanUI/models/grid/GridEditor.h"
#include "TolvanUI/models/grid/GridWriter.h"
#include "TolvanUI/models/runtime/TaskHandle.h"

namespace tolvan::ui {

// `reload` runs when the grid was replaced while the write ran.
template <class Card>
void applyPreviewedEdits(QPointer<Card> card, std::function<void()> reload) {
    if (!card) return;
    auto body = [card, reload = std::move(reload)](CancelToken) -> QCoro::Task<> {
        if (!card) co_return;
        GridWriter::SaveHooks hooks;
        hooks.gridIdentity = [card] { return card ? card->grid().identity : std::int64_t{-1}; };
        hooks.onSaved = [card](const GridWritten& written) {
            return card ? card->savedNote(written) : std::int64_t{0};
        };
        hooks.reload = reload;
        co_await card->editor().writer().apply(card->calls(), card->connectionId(), std::move(hooks));
    };
    TaskHandle<>::start(std::move(body));
}

}  // namespace tolvan::ui
