#pragma once
// Open cards for the workspace tests: a card whose title, close warning,
// unsaved text and caret the test sets, and small makers for workspace
// entries with numbered ids. GUI thread only.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "TolvanUI/models/cards/SavesToDisk.h"
#include "TolvanUI/models/cards/StoredCardModel.h"
#include "TolvanUI/models/cards/WorkspaceCard.h"
#include "TolvanUI/models/workspace/CaretCard.h"
#include "TolvanUI/models/workspace/EditorCaret.h"

namespace tolvan::ui::testing {

class DeckCard final : public StoredCardModel, public SavesToDisk, public CaretCard {
public:
    using StoredCardModel::StoredCardModel;

    QString title() const override { return name.isEmpty() ? StoredCardModel::title() : name; }
    std::optional<CloseWarning> closeWarning() const override { return warning; }
    bool isDirty() const override { return dirty; }
    // Saving clears the unsaved text and its warning unless the test made it fail.
    QCoro::Task<> save() override {
        ++saves;
        if (!saveFails) {
            dirty = false;
            warning.reset();
        }
        co_return;
    }
    EditorCaret& caret() override { return caret_; }
    QString caretText() const override { return text; }

    QString name;
    std::optional<CloseWarning> warning;
    bool dirty = false;
    bool saveFails = false;
    int saves = 0;
    QString text;

private:
    EditorCaret caret_;
};

inline Uuid deckId(std::uint8_t n) {
    Uuid id;
    id.bytes[15] = n;
    return id;
}

inline CardBody deckBody(CardBody::Kind kind, const std::string& text = "") {
    CardBody body;
    switch (kind) {
        case CardBody::Kind::Note: body.value = CardBody::Note{text}; break;
        case CardBody::Kind::Sql: body.value = CardBody::Sql{"pg", text}; break;
        case CardBody::Kind::File: body.value = CardBody::File{"root", text.empty() ? "a.txt" : text}; break;
        default: body.value = CardBody::Note{text}; break;
    }
    return body;
}

// An open card with id `n`, a model of type M built from `body`.
template <class M = StoredCardModel>
std::shared_ptr<WorkspaceCard> deckEntry(std::uint8_t n, CardBody body = deckBody(CardBody::Kind::Note),
                                         std::optional<CardOrigin> origin = std::nullopt) {
    return std::make_shared<WorkspaceCard>(deckId(n), std::make_unique<M>(std::move(body)), std::move(origin),
                                           Timestamp::fromMillis(1'700'000'000'000), false, std::nullopt);
}

template <class M>
M& deckModel(const std::shared_ptr<WorkspaceCard>& card) {
    return static_cast<M&>(card->model());
}

}  // namespace tolvan::ui::testing
