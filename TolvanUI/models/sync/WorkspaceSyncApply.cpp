// Turning stored workspaces into the open one. Card building never
// suspends, so each apply runs in one turn of the GUI thread and nothing else
// ever sees a half-applied workspace.

#include "TolvanUI/models/sync/WorkspaceSync.h"

#include <algorithm>
#include <unordered_map>

#include "TolvanUI/models/banners/Banners.h"
#include "TolvanUI/models/cards/CardModel.h"
#include "TolvanUI/models/cards/StagesGridEdits.h"
#include "TolvanUI/models/git/state/GitState.h"
#include "TolvanUI/models/runtime/Prefs.h"
#include "TolvanUI/models/workspace/Workspace.h"
#include "TolvanUI/models/workspace/WorkspaceCard.h"

namespace tolvan::ui {
namespace {

// Keeps the order of the cards, which splitFor and lastFocus are given to work from.
std::vector<Uuid> applyCardIds(const Workspace::CardList& cards) {
    std::vector<Uuid> ids;
    ids.reserve(cards.size());
    for (const auto& card : cards) ids.push_back(card->id());
    return ids;
}

// A card whose model is not a StagesGridEdits counts as having no staged edits, so a remote change
// may replace or drop it.
bool applyHasStagedEdits(const WorkspaceCard& card) {
    const auto* grid = dynamic_cast<const StagesGridEdits*>(&card.model());
    return grid && grid->hasStagedEdits();
}

}  // namespace

void WorkspaceSync::teardownCards(const std::vector<std::shared_ptr<WorkspaceCard>>& cards) {
    for (const auto& card : cards) card->model().teardown();
}

void WorkspaceSync::markElsewhere(const std::shared_ptr<WorkspaceCard>& card, bool closed) {
    auto* grid = dynamic_cast<StagesGridEdits*>(&card->model());
    if (!grid) return;
    // The callback keeps a weak workspace pointer and the card's id, not the card, so the card's
    // own model does not end up holding the card alive. For a card that only changed elsewhere the
    // callback does nothing.
    QPointer<Workspace> workspace(&workspace_);
    const Uuid id = card->id();
    grid->markElsewhere(closed ? StagesGridEdits::Elsewhere::Closed : StagesGridEdits::Elsewhere::Changed,
                        [workspace, id, closed] {
                            if (closed && workspace) workspace->close(id);
                        });
}

// New cards are all built before the open workspace is touched. With keepOpen, open cards that the
// stored workspace does not replace stay; without it, they all leave.
void WorkspaceSync::applyInvestigation(const Investigation& stored, const Uuid& targetId, bool keepOpen) {
    HoldGuard hold(this);
    ++syncEpoch_;

    Workspace::CardList built;
    std::vector<CarriedCard> carried;
    std::optional<Uuid> previous;
    // Each carried card remembers the stored card before it, built or not. For stored cards A, B,
    // C where B and C cannot be built, B is carried after A and C after B.
    for (const Card& card : WorkspaceRules::distinctCards(stored.cards)) {
        if (auto open = window_.makeCard(card)) built.push_back(std::move(open));
        else carried.push_back({card, previous});
        previous = card.id;
    }
    // Whatever was asked of the box before this point is now stale.
    ++syncEpoch_;

    // Closed cards belong to one workspace, so the list is emptied for a different one but
    // survives a reload of the same one.
    if (workspaceId_ != stored.id) workspace_.closing().setClosed({});
    const std::vector<Uuid> builtIds = applyCardIds(built);
    const auto isBuilt = [&](const Uuid& id) {
        return std::find(builtIds.begin(), builtIds.end(), id) != builtIds.end();
    };
    Workspace::CardList kept;
    Workspace::CardList leaving;
    // With A and B open and A and C stored, keepOpen keeps B, while the old A leaves because a new
    // A was built. Without keepOpen both leave.
    for (const auto& card : workspace_.cards()) (keepOpen && !isBuilt(card->id()) ? kept : leaving).push_back(card);
    // A card kept open wins over a stored card of its id that could not be built.
    std::erase_if(carried, [&](const CarriedCard& c) {
        return std::any_of(kept.begin(), kept.end(), [&](const auto& k) { return k->id() == c.card.id; });
    });
    teardownCards(leaving);

    // The split is cleared before the cards change so that it never names a card that is gone; it
    // is set again below from the new ids.
    workspace_.setSplitId(std::nullopt);
    workspace_.setCards(built);
    workspace_.setFocusMode(WorkspaceRules::focusModeFor(
        stored.layout, prefs_.boolValue(QStringLiteral("workspace.startsInFocus"), false)));
    workspace_.setNote(QString::fromStdString(stored.note.value_or("")));
    if (stored.worktrees && *stored.worktrees != git_.activeWorktree()) git_.applySavedWorktrees(*stored.worktrees);
    setTarget(targetId);
    setTitle(stored.title);
    workspaceId_ = stored.id;
    // Needs the target set above, as it returns without writing when there is none.
    rememberOpenWorkspace();
    setRevision(stored.revision);
    setSyncConflict(false);
    carried_ = std::move(carried);
    const auto split = WorkspaceRules::splitFor(stored.layout, builtIds);
    workspace_.setSplitId(split);
    workspace_.setFocusedId(WorkspaceRules::lastFocus(builtIds, split));
    // Recorded before the kept cards join, so those count as changes to save.
    markSaved();
    workspaceUnloaded_ = false;
    setWorkspaceReadError(std::nullopt);
    if (!kept.empty()) {
        Workspace::CardList all = built;
        all.insert(all.end(), kept.begin(), kept.end());
        workspace_.setCards(std::move(all));
    }
    setSavedAt(stored.cards.empty() ? std::nullopt : std::optional(stored.updatedAt));
    if (!carried_.empty()) banners_.setBanner(QString::fromStdString(WorkspaceRules::carriedBanner(carried_.size())));
}

// Merges a newer stored version into the open cards, reusing the card objects whose ids match so
// that they keep their state on screen. The stored order decides the new order.
void WorkspaceSync::applyRemoteInvestigation(const Investigation& stored) {
    HoldGuard hold(this);

    std::unordered_map<Uuid, std::shared_ptr<WorkspaceCard>> open;
    Workspace::CardList dropped;
    for (const auto& card : workspace_.cards())
        if (!open.emplace(card->id(), card).second) dropped.push_back(card);

    Workspace::CardList cards;
    std::vector<CarriedCard> carried;
    std::optional<Uuid> previous;
    for (const Card& card : WorkspaceRules::distinctCards(stored.cards)) {
        std::shared_ptr<WorkspaceCard> rebuilt;
        if (const auto found = open.find(card.id); found != open.end()) {
            const std::shared_ptr<WorkspaceCard> mine = found->second;
            open.erase(found);
            mine->setFlagged(card.flagged);
            mine->setHeight(card.height);
            // An equal body needs no work, and apply is tried next. If the card cannot take the
            // new body, staged edits keep it open and marked as changed elsewhere; without them it
            // is rebuilt.
            if (mine->model().body() == card.body || mine->model().apply(card.body)) {
                cards.push_back(mine);
            } else if (applyHasStagedEdits(*mine)) {
                cards.push_back(mine);
                markElsewhere(mine, false);
            } else {
                dropped.push_back(mine);
                rebuilt = window_.makeCard(card);
                if (!rebuilt) carried.push_back({card, previous});
            }
        } else {
            rebuilt = window_.makeCard(card);
            if (!rebuilt) carried.push_back({card, previous});
        }
        if (rebuilt) cards.push_back(std::move(rebuilt));
        previous = card.id;
    }

    for (const auto& card : workspace_.cards()) {
        const auto left = open.find(card->id());
        // What is left in the map was not in the stored version. The pointer comparison passes
        // over a duplicate that is already in dropped, which would otherwise be torn down twice.
        if (left == open.end() || left->second != card) continue;
        if (applyHasStagedEdits(*card)) {
            cards.push_back(card);
            markElsewhere(card, true);
        } else {
            dropped.push_back(card);
        }
    }
    teardownCards(dropped);

    workspace_.setCards(cards);
    workspace_.setNote(QString::fromStdString(stored.note.value_or("")));
    workspace_.setFocusMode(WorkspaceRules::focusModeFor(
        stored.layout, prefs_.boolValue(QStringLiteral("workspace.startsInFocus"), false)));
    const std::vector<Uuid> ids = applyCardIds(cards);
    const auto split = WorkspaceRules::splitFor(stored.layout, ids);
    workspace_.setSplitId(split);
    const auto focused = workspace_.focusedId();
    // The focus stays where the user had it unless that card is gone.
    if (!focused || std::find(ids.begin(), ids.end(), *focused) == ids.end())
        workspace_.setFocusedId(WorkspaceRules::lastFocus(ids, split));
    setTitle(stored.title);
    workspaceId_ = stored.id;
    setRevision(stored.revision);
    carried_ = std::move(carried);
    markSaved();
    setSavedAt(stored.updatedAt);
    if (!carried_.empty()) banners_.setBanner(QString::fromStdString(WorkspaceRules::carriedBanner(carried_.size())));
}

// The list is copied first, so the cards stay alive through the teardown and the emptying.
// markSaved then takes the emptied state as the baseline, so the removal does not count as a
// change to send.
void WorkspaceSync::dropOpenCards() {
    const auto leaving = workspace_.cards();
    teardownCards(leaving);
    workspace_.setCards({});
    carried_.clear();
    markSaved();
}

}  // namespace tolvan::ui
