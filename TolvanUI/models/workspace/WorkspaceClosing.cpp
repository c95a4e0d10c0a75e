// Closing cards that would lose something, the close question's answers,
// the staged question, and the cards closed recently.
#include "TolvanUI/models/workspace/WorkspaceClosing.h"

#include <algorithm>

#include <QPointer>

#include "TolvanUI/models/cards/CardModel.h"
#include "TolvanUI/models/cards/SavesToDisk.h"
#include "TolvanUI/models/cards/StagesGridEdits.h"
#include "TolvanUI/models/cards/WorkspaceCard.h"
#include "TolvanUI/models/runtime/SetIfChanged.h"
#include "TolvanUI/models/workspace/Workspace.h"

namespace tolvan::ui {
namespace {

// A card can be saved before closing when its model is a dirty file or a grid with staged edits.
// The casts ask for each interface separately, so a model with neither simply answers false.
bool closingHasSavable(CardModel& model) {
    if (const auto* file = dynamic_cast<const SavesToDisk*>(&model); file && file->isDirty()) return true;
    const auto* grid = dynamic_cast<const StagesGridEdits*>(&model);
    return grid && grid->hasStagedEdits();
}

}  // namespace

WorkspaceClosing::WorkspaceClosing(Workspace& workspace) : workspace_(workspace) {}

WorkspaceClosing::~WorkspaceClosing() = default;

void WorkspaceClosing::setClosed(std::vector<ClosedCard> closed) {
    setIfChanged<CardClosing>(this, closed_, std::move(closed), &CardClosing::closedChanged);
}

// Changes a copy and hands it to setClosed, so the list is replaced in one step. With 10 cards
// kept and one added the size is 11, and erasing up to end - 10 removes exactly the first, oldest
// card.
void WorkspaceClosing::remember(ClosedCard card) {
    std::vector<ClosedCard> closed = closed_;
    closed.push_back(std::move(card));
    if (closed.size() > kClosedLimit) closed.erase(closed.begin(), closed.end() - kClosedLimit);
    setClosed(std::move(closed));
}

// Ids are resolved to cards first and those not open drop out. The list shares ownership, so
// closing one card cannot invalidate the entries still to be handled.
void WorkspaceClosing::closeCards(const std::vector<Uuid>& ids) {
    CardList closing;
    for (const Uuid& id : ids)
        if (auto found = workspace_.card(id)) closing.push_back(std::move(found));
    if (closing.empty()) return;
    std::vector<LostWork> lost;
    for (const auto& c : closing)
        if (const auto warning = c->model().closeWarning())
            lost.push_back(LostWork{c->model().title(), warning->text, warning->tooBigToReopen});
    // All or nothing: if one of three cards warns, none closes yet, and the question carries all
    // three ids but a single lost entry.
    if (lost.empty()) {
        for (const auto& c : closing) workspace_.close(c->id());
        return;
    }
    CloseQuestion question;
    // A fresh id for each question lets the answers tell the pending one from an older one still
    // on screen.
    question.id = Uuid::random();
    for (const auto& c : closing) question.ids.push_back(c->id());
    question.lost = std::move(lost);
    question.savable =
        std::any_of(closing.begin(), closing.end(), [](const auto& c) { return closingHasSavable(c->model()); });
    setCloseQuestion(std::move(question));
}

void WorkspaceClosing::setCloseQuestion(std::optional<CloseQuestion> question) {
    // Every set is announced: a newer question replaces the dialog of the old.
    closeQuestion_ = std::move(question);
    Q_EMIT closeQuestionChanged();
}

// A late cancel from a replaced dialog does not match the pending id and leaves the newer question
// standing.
void WorkspaceClosing::cancelCloseQuestion(const CloseQuestion& presented) {
    if (closeQuestion_ && closeQuestion_->id == presented.id) setCloseQuestion(std::nullopt);
}

void WorkspaceClosing::closeWithoutSaving(const CloseQuestion& presented) {
    if (!closeQuestion_ || closeQuestion_->id != presented.id) return;
    setCloseQuestion(std::nullopt);
    for (const Uuid& id : presented.ids) workspace_.close(id);
}

// The question is taken by value because the coroutine still reads its ids after suspending, when
// the caller's object may be gone.
QCoro::Task<> WorkspaceClosing::saveAndClose(CloseQuestion presented) {
    if (!closeQuestion_ || closeQuestion_->id != presented.id) co_return;
    // Cleared before the first save, so a second answer to the same question finds nothing pending
    // and returns.
    setCloseQuestion(std::nullopt);
    // This object may be destroyed while a save is awaited. The pointer then turns null, and it is
    // tested after each await before any member is touched.
    QPointer<WorkspaceClosing> self(this);
    std::optional<Uuid> firstKept;
    for (const Uuid& id : presented.ids) {
        // The card is looked up again after every save: the user may close
        // or open cards meanwhile.
        if (!workspace_.isOpen(id)) continue;
        if (auto* file = dynamic_cast<SavesToDisk*>(&workspace_.card(id)->model()); file && file->isDirty()) {
            co_await file->save();
            if (!self) co_return;
        }
        // The file save may have suspended, so the card is looked up afresh before its grid is
        // examined. A model that is both a file and a grid passes through both saves.
        if (!workspace_.isOpen(id)) continue;
        if (auto* grid = dynamic_cast<StagesGridEdits*>(&workspace_.card(id)->model());
            grid && grid->hasStagedEdits()) {
            co_await grid->saveStagedEdits();
            if (!self) co_return;
        }
        const auto open = workspace_.card(id);
        if (!open) continue;
        // The warning decides, not the outcome of the save: a card that would still lose something
        // stays open. Only the first such card is remembered, to receive the focus at the end.
        if (!open->model().closeWarning()) workspace_.close(id);
        else if (!firstKept) firstKept = id;
    }
    if (firstKept) workspace_.setFocusedId(firstKept);
}

// Last closed, first returned; none when nothing is kept.
std::optional<ClosedCard> WorkspaceClosing::popClosed() {
    if (closed_.empty()) return std::nullopt;
    std::vector<ClosedCard> rest = closed_;
    ClosedCard last = std::move(rest.back());
    rest.pop_back();
    setClosed(std::move(rest));
    return last;
}

WorkspaceClosing::CardList WorkspaceClosing::stagedGrids() const {
    CardList out;
    for (const auto& card : workspace_.cards()) {
        const auto* grid = dynamic_cast<const StagesGridEdits*>(&card->model());
        if (grid && grid->hasStagedEdits()) out.push_back(card);
    }
    return out;
}

bool WorkspaceClosing::askAboutStagedEdits(const QString& action, std::function<void()> followUp) {
    CardList grids = stagedGrids();
    if (grids.empty()) return true;
    // A newer question replaces a pending one, whose operation is dropped.
    stagedQuestion_ = StagedQuestion{Uuid::random(), action, std::move(grids), std::move(followUp)};
    Q_EMIT stagedQuestionChanged();
    return false;
}

std::optional<StagedQuestion> WorkspaceClosing::takeStagedQuestion(const Uuid& presented) {
    if (!stagedQuestion_ || stagedQuestion_->id != presented) return std::nullopt;
    std::optional<StagedQuestion> taken = std::move(stagedQuestion_);
    // Moving out of an optional leaves it engaged, so it has to be reset explicitly. This happens
    // before the signal, so listeners already see no pending question.
    stagedQuestion_.reset();
    Q_EMIT stagedQuestionChanged();
    return taken;
}

void WorkspaceClosing::answerStagedQuestion(const Uuid& questionId, bool settled) {
    auto taken = takeStagedQuestion(questionId);
    if (!taken) return;
    // The question is gone by now, so the follow-up may raise another one. When the user
    // cancelled, the follow-up is dropped without running.
    if (settled && taken->followUp) taken->followUp();
}

}  // namespace tolvan::ui
