// Closing cards, the close question's answers, and putting closed cards back.
#include "TolvanUI/models/workspace/Workspace.h"

#include <algorithm>

#include <QPointer>

#include "TolvanUI/models/cards/CardModel.h"
#include "TolvanUI/models/runtime/SetIfChanged.h"
#include "TolvanUI/models/cards/SavesToDisk.h"
#include "TolvanUI/models/cards/StagesGridEdits.h"
#include "TolvanUI/models/workspace/WorkspaceCard.h"

namespace tolvan::ui {
namespace {

bool closingHasSavable(CardModel& model) {
    if (const auto* file = dynamic_cast<const SavesToDisk*>(&model); file && file->isDirty()) return true;
    const auto* grid = dynamic_cast<const StagesGridEdits*>(&model);
    return grid && grid->hasStagedEdits();
}

}  // namespace

void Workspace::setClosed(std::vector<ClosedCard> closed) {
    setIfChanged(this, closed_, std::move(closed), &Workspace::closedChanged);
}

void Workspace::close(const Uuid& id) {
    const auto position = number(id);
    if (!position) return;
    const std::size_t k = static_cast<std::size_t>(*position - 1);
    const std::shared_ptr<WorkspaceCard> leaving = cards_[k];

    std::vector<ClosedCard> closed = closed_;
    closed.push_back(ClosedCard{leaving->card(), leaving->model().title(), static_cast<int>(k)});
    if (closed.size() > kClosedLimit) closed.erase(closed.begin(), closed.end() - kClosedLimit);
    setClosed(std::move(closed));

    leaving->model().teardown();
    cards_.erase(cards_.begin() + static_cast<std::ptrdiff_t>(k));
    wireCarets();
    Q_EMIT cardsChanged();

    const bool wasSplit = splitId_ == id;
    if (wasSplit || cards_.size() <= 1) setSplitId(std::nullopt);
    if (focusedId_ == id) {
        std::optional<Uuid> next;
        const auto main = [this] {
            const auto m = mainCard();
            return m ? std::optional(m->id()) : std::nullopt;
        };
        if (wasSplit) {
            next = main();
        } else if (!cards_.empty()) {
            const Uuid candidate = cards_[std::min(k, cards_.size() - 1)]->id();
            next = candidate == splitId_ ? main() : std::optional(candidate);
        }
        setFocusedId(next);
    }
    if (cards_.empty()) setFocusMode(startsInFocus());
}

void Workspace::closeCards(const std::vector<Uuid>& ids) {
    CardList closing;
    for (const Uuid& id : ids)
        if (auto found = card(id)) closing.push_back(std::move(found));
    if (closing.empty()) return;
    std::vector<LostWork> lost;
    for (const auto& c : closing)
        if (const auto warning = c->model().closeWarning())
            lost.push_back(LostWork{c->model().title(), warning->text, warning->tooBigToReopen});
    if (lost.empty()) {
        for (const auto& c : closing) close(c->id());
        return;
    }
    CloseQuestion question;
    question.id = Uuid::random();
    for (const auto& c : closing) question.ids.push_back(c->id());
    question.lost = std::move(lost);
    question.savable = std::any_of(closing.begin(), closing.end(), [](const auto& c) { return closingHasSavable(c->model()); });
    setCloseQuestion(std::move(question));
}

void Workspace::setCloseQuestion(std::optional<CloseQuestion> question) {
    // Every set is announced: a newer question replaces the dialog of the old.
    closeQuestion_ = std::move(question);
    Q_EMIT closeQuestionChanged();
}

void Workspace::cancelCloseQuestion(const CloseQuestion& presented) {
    if (closeQuestion_ && closeQuestion_->id == presented.id) setCloseQuestion(std::nullopt);
}

void Workspace::closeWithoutSaving(const CloseQuestion& presented) {
    if (!closeQuestion_ || closeQuestion_->id != presented.id) return;
    setCloseQuestion(std::nullopt);
    for (const Uuid& id : presented.ids) close(id);
}

QCoro::Task<> Workspace::saveAndClose(CloseQuestion presented) {
    if (!closeQuestion_ || closeQuestion_->id != presented.id) co_return;
    setCloseQuestion(std::nullopt);
    QPointer<Workspace> self(this);
    std::optional<Uuid> firstKept;
    for (const Uuid& id : presented.ids) {
        // The card is looked up again after every save: the user may close
        // or open cards meanwhile.
        if (!isOpen(id)) continue;
        if (auto* file = dynamic_cast<SavesToDisk*>(&card(id)->model()); file && file->isDirty()) {
            co_await file->save();
            if (!self) co_return;
        }
        if (!isOpen(id)) continue;
        if (auto* grid = dynamic_cast<StagesGridEdits*>(&card(id)->model()); grid && grid->hasStagedEdits()) {
            co_await grid->saveStagedEdits();
            if (!self) co_return;
        }
        const auto open = card(id);
        if (!open) continue;
        if (!open->model().closeWarning()) close(id);
        else if (!firstKept) firstKept = id;
    }
    if (firstKept) setFocusedId(firstKept);
}

std::optional<ClosedCard> Workspace::popClosed() {
    if (closed_.empty()) return std::nullopt;
    std::vector<ClosedCard> rest = closed_;
    ClosedCard last = std::move(rest.back());
    rest.pop_back();
    setClosed(std::move(rest));
    return last;
}

void Workspace::reinsert(std::shared_ptr<WorkspaceCard> card, int index) {
    const Uuid id = card->id();
    if (isOpen(id)) {
        setFocusedId(id);
        return;
    }
    const auto at = static_cast<std::ptrdiff_t>(std::clamp<int>(index, 0, static_cast<int>(cards_.size())));
    cards_.insert(cards_.begin() + at, std::move(card));
    wireCarets();
    Q_EMIT cardsChanged();
    setFocusedId(id);
}

}  // namespace tolvan::ui
