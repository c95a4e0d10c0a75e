#include "TolvanUI/models/workspace/Workspace.h"

#include <algorithm>

#include "TolvanUI/models/cards/CardModel.h"
#include "TolvanUI/models/cards/StagesGridEdits.h"
#include "TolvanUI/models/workspace/WorkspaceCard.h"
#include "TolvanUI/models/workspace/WorkspaceRules.h"

namespace tolvan::ui {

Workspace::Workspace(QObject* parent) : QObject(parent) {}
Workspace::~Workspace() = default;

void Workspace::setCards(CardList cards) {
    if (cards == cards_) return;
    cards_ = std::move(cards);
    Q_EMIT cardsChanged();
}

std::shared_ptr<WorkspaceCard> Workspace::card(const Uuid& id) const {
    for (const auto& card : cards_)
        if (card->id() == id) return card;
    return nullptr;
}

void Workspace::setNote(const QString& note) {
    if (note == note_) return;
    note_ = note;
    Q_EMIT noteChanged();
}

void Workspace::setFocusMode(bool on) {
    if (on == focusMode_) return;
    focusMode_ = on;
    Q_EMIT focusModeChanged();
}

void Workspace::setFocusedId(const std::optional<Uuid>& id) {
    if (id == focusedId_) return;
    focusedId_ = id;
    Q_EMIT focusedIdChanged();
}

void Workspace::setSplitId(const std::optional<Uuid>& id) {
    if (id == splitId_) return;
    splitId_ = id;
    Q_EMIT splitIdChanged();
}

void Workspace::setClosed(std::vector<Card> closed) {
    if (closed == closed_) return;
    closed_ = std::move(closed);
    Q_EMIT closedChanged();
}

void Workspace::close(const Uuid& id) {
    const auto it = std::find_if(cards_.begin(), cards_.end(), [&](const auto& c) { return c->id() == id; });
    if (it == cards_.end()) return;
    const std::shared_ptr<WorkspaceCard> leaving = *it;
    std::vector<Card> closed = closed_;
    closed.insert(closed.begin(), leaving->card());
    setClosed(std::move(closed));
    CardList rest = cards_;
    rest.erase(rest.begin() + (it - cards_.begin()));
    setCards(std::move(rest));
    leaving->model().teardown();
    if (splitId_ == id) setSplitId(std::nullopt);
    if (focusedId_ == id) {
        std::vector<Uuid> ids;
        for (const auto& card : cards_) ids.push_back(card->id());
        setFocusedId(WorkspaceRules::lastFocus(ids, splitId_));
    }
}

bool Workspace::askAboutStagedEdits(const QString& action, std::function<void()> followUp) {
    const bool staged = std::any_of(cards_.begin(), cards_.end(), [](const auto& card) {
        const auto* grid = dynamic_cast<const StagesGridEdits*>(&card->model());
        return grid && grid->hasStagedEdits();
    });
    if (!staged) return true;
    stagedQuestion_ = StagedQuestion{Uuid::random(), action, std::move(followUp)};
    Q_EMIT stagedQuestionChanged();
    return false;
}

void Workspace::answerStagedQuestion(const Uuid& questionId, bool settled) {
    if (!stagedQuestion_ || stagedQuestion_->id != questionId) return;
    auto followUp = std::move(stagedQuestion_->followUp);
    stagedQuestion_.reset();
    Q_EMIT stagedQuestionChanged();
    if (settled && followUp) followUp();
}

}  // namespace tolvan::ui
