/*
 * Replaces the open workspace's cards and the sync state that goes with them from one stored
 * workspace. One path swaps in freshly built cards, another merges a stored copy into the cards
 * already open, and a third empties the workspace. The first two hold the sync for the whole call,
 * tear leaving cards down before the new list is set, and call markSaved only once the cards,
 * title and revision are in place, because that call fixes what later counts as unsaved. A stored
 * card that cannot be built is kept aside as carried data, with a banner giving the count.
 */
#include "TolvanUI/models/sync/WorkspaceApply.h"

#include <algorithm>
#include <unordered_map>

#include "TolvanUI/models/banners/Banners.h"
#include "TolvanUI/models/cards/CardModel.h"
#include "TolvanUI/models/cards/CardPreferences.h"
#include "TolvanUI/models/cards/StagesGridEdits.h"
#include "TolvanUI/models/cards/WorkspaceCard.h"
#include "TolvanUI/models/git/state/GitState.h"
#include "TolvanUI/models/sync/WorkspaceSync.h"
#include "TolvanUI/models/workspace/Workspace.h"

namespace tolvan::ui {
namespace {

std::vector<Uuid> applyCardIds(const Workspace::CardList& cards) {
    std::vector<Uuid> ids;
    ids.reserve(cards.size());
    for (const auto& card : cards) ids.push_back(card->id());
    return ids;
}

// A card whose model is no StagesGridEdits fails the cast and counts as having nothing staged.
bool applyHasStagedEdits(const WorkspaceCard& card) {
    const auto* grid = dynamic_cast<const StagesGridEdits*>(&card.model());
    return grid && grid->hasStagedEdits();
}

}  // namespace

WorkspaceApply::WorkspaceApply(WorkspaceSync& sync) : sync_(sync) {}

void WorkspaceApply::teardownCards(const std::vector<std::shared_ptr<WorkspaceCard>>& cards) {
    for (const auto& card : cards) card->model().teardown();
}

// Does nothing for a card without a stages grid. The callback captures the id and a QPointer
// rather than the card, so it does not keep the card alive and does nothing once the workspace is
// gone. For a card that was merely changed it has no effect.
void WorkspaceApply::markElsewhere(const std::shared_ptr<WorkspaceCard>& card, bool closed) {
    auto* grid = dynamic_cast<StagesGridEdits*>(&card->model());
    if (!grid) return;
    QPointer<Workspace> workspace(&sync_.workspace_);
    const Uuid id = card->id();
    grid->markElsewhere(closed ? StagesGridEdits::Elsewhere::Closed : StagesGridEdits::Elsewhere::Changed,
                        [workspace, id, closed] {
                            if (closed && workspace) workspace->close(id);
                        });
}

// Open cards are not reused here, even for the same id: each one built from the stored copy is a
// new object. With keepOpen, open cards that the stored copy did not rebuild stay, behind the
// stored ones.
void WorkspaceApply::applyInvestigation(const Investigation& stored, const Uuid& targetId, bool keepOpen) {
    WorkspaceSync::HoldGuard hold(&sync_);
    ++sync_.syncEpoch_;

    Workspace::CardList built;
    std::vector<CarriedCard> carried;
    // The id of the stored card just before, whether or not that one could be built. From A, B, C
    // with B and C unbuildable, B is carried after A and C after B; a carried first card has no
    // predecessor.
    std::optional<Uuid> previous;
    for (const Card& card : WorkspaceRules::distinctCards(stored.cards)) {
        if (auto open = sync_.window_.makeCard(card)) built.push_back(std::move(open));
        else carried.push_back({card, previous});
        previous = card.id;
    }
    // Whatever was asked of the box before this point is now stale.
    ++sync_.syncEpoch_;

    // Reading the same workspace again keeps its list of closed cards; a different workspace
    // starts with none.
    if (sync_.workspaceId_ != stored.id) sync_.workspace_.closing().setClosed({});
    const std::vector<Uuid> builtIds = applyCardIds(built);
    const auto isBuilt = [&](const Uuid& id) {
        return std::find(builtIds.begin(), builtIds.end(), id) != builtIds.end();
    };
    Workspace::CardList kept;
    Workspace::CardList leaving;
    // With A and B open and B and C built, keepOpen puts A in kept and the old B in leaving, since
    // the new B takes its place. Without keepOpen both leave.
    for (const auto& card : sync_.workspace_.cards())
        (keepOpen && !isBuilt(card->id()) ? kept : leaving).push_back(card);
    // A card kept open wins over a stored card of its id that could not be built.
    std::erase_if(carried, [&](const CarriedCard& c) {
        return std::any_of(kept.begin(), kept.end(), [&](const auto& k) { return k->id() == c.card.id; });
    });
    teardownCards(leaving);

    // Cleared before the cards change, so the split does not name a card that has just left; the
    // stored split is set further down.
    sync_.workspace_.setSplitId(std::nullopt);
    sync_.workspace_.setCards(built);
    sync_.workspace_.setFocusMode(
        WorkspaceRules::focusModeFor(stored.layout, CardPreferences::startsInFocus(sync_.prefs_)));
    sync_.workspace_.setNote(QString::fromStdString(stored.note.value_or("")));
    if (stored.worktrees && *stored.worktrees != sync_.git_.activeWorktree())
        sync_.git_.applySavedWorktrees(*stored.worktrees);
    sync_.setTarget(targetId);
    sync_.setTitle(stored.title);
    sync_.workspaceId_ = stored.id;
    sync_.rememberOpenWorkspace();
    sync_.setRevision(stored.revision);
    sync_.setSyncConflict(false);
    sync_.carried_ = std::move(carried);
    // Worked out from the built ids alone, so a kept card is not picked here for the split or the
    // focus.
    const auto split = WorkspaceRules::splitFor(stored.layout, builtIds);
    sync_.workspace_.setSplitId(split);
    sync_.workspace_.setFocusedId(WorkspaceRules::lastFocus(builtIds, split));
    // Recorded before the kept cards join, so those count as changes to save.
    sync_.markSaved();
    sync_.workspaceUnloaded_ = false;
    sync_.setWorkspaceReadError(std::nullopt);
    if (!kept.empty()) {
        Workspace::CardList all = built;
        all.insert(all.end(), kept.begin(), kept.end());
        sync_.workspace_.setCards(std::move(all));
    }
    sync_.setSavedAt(stored.cards.empty() ? std::nullopt : std::optional(stored.updatedAt));
    if (!sync_.carried_.empty())
        sync_.banners_.setBanner(QString::fromStdString(WorkspaceRules::carriedBanner(sync_.carried_.size())));
}

// Open cards are matched to stored ones by id and updated in place where the model allows it, so
// they survive another device's save. The result follows the stored order, with cards closed
// elsewhere but still holding staged edits at the end.
void WorkspaceApply::applyRemoteInvestigation(const Investigation& stored) {
    WorkspaceSync::HoldGuard hold(&sync_);

    std::unordered_map<Uuid, std::shared_ptr<WorkspaceCard>> open;
    Workspace::CardList dropped;
    // The first card of an id wins; a second one with the same id goes straight to the dropped
    // cards.
    for (const auto& card : sync_.workspace_.cards())
        if (!open.emplace(card->id(), card).second) dropped.push_back(card);

    Workspace::CardList cards;
    std::vector<CarriedCard> carried;
    std::optional<Uuid> previous;
    for (const Card& card : WorkspaceRules::distinctCards(stored.cards)) {
        std::shared_ptr<WorkspaceCard> rebuilt;
        if (const auto found = open.find(card.id); found != open.end()) {
            const std::shared_ptr<WorkspaceCard> mine = found->second;
            // Taken out once matched, so what remains in the map afterwards is exactly the open
            // cards the stored copy no longer has.
            open.erase(found);
            mine->setFlagged(card.flagged);
            mine->setHeight(card.height);
            // An equal body skips apply altogether. When apply refuses the new body, the card is
            // rebuilt, unless staged edits would be lost with it.
            if (mine->model().body() == card.body || mine->model().apply(card.body)) {
                cards.push_back(mine);
            } else if (applyHasStagedEdits(*mine)) {
                cards.push_back(mine);
                markElsewhere(mine, false);
            } else {
                dropped.push_back(mine);
                rebuilt = sync_.window_.makeCard(card);
                if (!rebuilt) carried.push_back({card, previous});
            }
        } else {
            rebuilt = sync_.window_.makeCard(card);
            if (!rebuilt) carried.push_back({card, previous});
        }
        if (rebuilt) cards.push_back(std::move(rebuilt));
        previous = card.id;
    }

    // Walks the workspace rather than the map to keep the cards in screen order. The pointer
    // comparison skips duplicates, which are already among the dropped cards and must not be
    // listed twice.
    for (const auto& card : sync_.workspace_.cards()) {
        const auto left = open.find(card->id());
        if (left == open.end() || left->second != card) continue;
        if (applyHasStagedEdits(*card)) {
            cards.push_back(card);
            markElsewhere(card, true);
        } else {
            dropped.push_back(card);
        }
    }
    teardownCards(dropped);

    sync_.workspace_.setCards(cards);
    sync_.workspace_.setNote(QString::fromStdString(stored.note.value_or("")));
    sync_.workspace_.setFocusMode(
        WorkspaceRules::focusModeFor(stored.layout, CardPreferences::startsInFocus(sync_.prefs_)));
    const std::vector<Uuid> ids = applyCardIds(cards);
    const auto split = WorkspaceRules::splitFor(stored.layout, ids);
    sync_.workspace_.setSplitId(split);
    // The focus stays where it was if that card is still here, so a remote save does not move it.
    const auto focused = sync_.workspace_.focusedId();
    if (!focused || std::find(ids.begin(), ids.end(), *focused) == ids.end())
        sync_.workspace_.setFocusedId(WorkspaceRules::lastFocus(ids, split));
    sync_.setTitle(stored.title);
    sync_.workspaceId_ = stored.id;
    sync_.setRevision(stored.revision);
    sync_.carried_ = std::move(carried);
    sync_.markSaved();
    sync_.setSavedAt(stored.updatedAt);
    if (!sync_.carried_.empty())
        sync_.banners_.setBanner(QString::fromStdString(WorkspaceRules::carriedBanner(sync_.carried_.size())));
}

void WorkspaceApply::dropOpenCards() {
    // A copy of the list, so the cards can still be walked whatever happens to the workspace's
    // own.
    const auto leaving = sync_.workspace_.cards();
    teardownCards(leaving);
    sync_.workspace_.setCards({});
    sync_.carried_.clear();
    // Comes after the clearing, so the empty workspace is what counts as saved and the dropped
    // cards do not show up as unsaved changes.
    sync_.markSaved();
}

}  // namespace tolvan::ui
