/*
 * Remembers which agent signal the user last looked at in each worktree and derives from it the
 * unseen marks, the order of the queue and the notifications. The marks live in agentSeen_ and are
 * mirrored in the preferences under a key for the box and the project. GitState calls back to
 * reload them and to report changed worktree lists. Opening a review marks the worktree's signal
 * as seen, and the workspace's open cards are searched both to reuse a review and to count its
 * viewed files.
 */
#include "TolvanUI/models/repos/AgentSignals.h"

#include <climits>
#include <cmath>
#include <cstdint>

#include <QCollator>

#include "TolvanCore/git/worktrees/AgentSignal.h"
#include "TolvanCore/git/worktrees/GitWorktree.h"
#include "TolvanUI/models/cards/CardPreferences.h"
#include "TolvanUI/models/cards/WorkspaceCard.h"
#include "TolvanUI/models/diff/DiffCardModel.h"
#include "TolvanUI/models/git/state/GitState.h"
#include "TolvanUI/models/repos/AgentNotifier.h"
#include "TolvanUI/models/runtime/Prefs.h"
#include "TolvanUI/models/scope/CardLookup.h"
#include "TolvanUI/models/scope/CardOpeners.h"
#include "TolvanUI/models/scope/ProjectScope.h"
#include "TolvanUI/models/workspace/Workspace.h"

namespace tolvan::ui {
namespace {

// Gives the card's diff model when it shows this worktree's files against a base, otherwise null.
// Reuse and progress share this test, so they agree on what a review is.
DiffCardModel* agentSignalsReviewCard(const WorkspaceCard& card, const GitWorktree& worktree) {
    auto* diff = dynamic_cast<DiffCardModel*>(&card.model());
    // A card from HEAD is the plain changes card, never a review.
    if (!diff || diff->repoID() != worktree.id || diff->range().to() != "WORKTREE" || diff->range().from() == "HEAD")
        return nullptr;
    return diff;
}

// The queue's first sort key: 0 for an unseen signal, 1 for a recent change, 2 for the rest. A
// change dated ahead of now counts as recent.
int agentSignalsGroup(const AgentSignals& agents, const GitWorktree& w, Timestamp now) {
    if (agents.hasUnseenSignal(w)) return 0;
    if (w.lastChange && now.millisSinceEpoch - w.lastChange->millisSinceEpoch < AgentSignals::kRecentMillis) return 1;
    return 2;
}

}  // namespace

AgentSignals::AgentSignals(Prefs& prefs, QString boxName, const ProjectScope& scope, GitState& git, CardLookup& cards,
                           QObject* parent)
    : QObject(parent), prefs_(prefs), boxName_(std::move(boxName)), scope_(scope), git_(git), cards_(cards) {
    // Both callbacks capture this, so git must not call them once this object is destroyed.
    git.setWorktreeWatch([this] { restoreSeen(); },
                         [this](const std::vector<GitWorktree>& before, const std::vector<GitWorktree>& after) {
                             noticeAgentSignals(before, after);
                         });
}

QString AgentSignals::agentsSeenKey() const {
    return QStringLiteral("agents.seen.") + Prefs::keyPart(boxName_) + QLatin1Char('.') +
           Prefs::keyPart(QString::fromStdString(scope_.projectId().value_or("")));
}

void AgentSignals::setAgentSeen(std::map<std::string, Timestamp> seen) {
    if (seen == agentSeen_) return;
    agentSeen_ = std::move(seen);
    Q_EMIT agentSeenChanged();
}

void AgentSignals::restoreSeen() {
    // Starts empty, so with nothing stored under the current key the marks of the project shown
    // before are dropped.
    std::map<std::string, Timestamp> seen;
    if (const auto stored = prefs_.stringMapValue(agentsSeenKey())) {
        for (const auto& [checkout, text] : *stored) {
            bool ok = false;
            const double seconds = text.toDouble(&ok);
            if (!ok || !std::isfinite(seconds)) {
                // One unreadable value discards the whole map, and all done or waiting signals
                // then count as unseen. Testing for finite numbers matters because llround() has
                // no defined result for others.
                seen.clear();
                break;
            }
            seen[checkout.toStdString()] = Timestamp::fromMillis(std::llround(seconds * 1000.0));
        }
    }
    setAgentSeen(std::move(seen));
}

bool AgentSignals::hasUnseenSignal(const GitWorktree& worktree) const {
    if (!worktree.signal || worktree.signal->state == AgentSignal::State::Working) return false;
    const auto seen = agentSeen_.find(worktree.id);
    return seen == agentSeen_.end() || seen->second < worktree.signal->at;
}

void AgentSignals::markAgentSeen(const GitWorktree& worktree) {
    if (!worktree.signal) return;
    const auto seen = agentSeen_.find(worktree.id);
    // Marks only move forward, so repeated calls for the same signal neither write the preferences
    // nor emit a change.
    if (seen != agentSeen_.end() && !(seen->second < worktree.signal->at)) return;
    std::map<std::string, Timestamp> next = agentSeen_;
    next[worktree.id] = worktree.signal->at;
    std::map<QString, QString> stored;
    // Three decimals keep full milliseconds: 1500 ms is stored as "1.500" and read back as 1500. A
    // coarser text could restore a mark older than its signal and make that signal unseen again.
    for (const auto& [checkout, at] : next)
        stored[QString::fromStdString(checkout)] = QString::number(double(at.millisSinceEpoch) / 1000.0, 'f', 3);
    prefs_.setStringMap(agentsSeenKey(), stored);
    setAgentSeen(std::move(next));
}

void AgentSignals::noticeAgentSignals(const std::vector<GitWorktree>& before, const std::vector<GitWorktree>& after) {
    // The notifier is optional; without one the marks and the queue still work.
    if (!notifier_) return;
    // The list before is passed as present even when it is empty, so signals in worktrees that
    // appear for the first time are told. Each worktree returned has a signal, which makes the
    // dereference below valid.
    for (const GitWorktree& worktree : AgentNotifier::signalsToTell(before, after, agentSeen_))
        notifier_->post(worktree, *worktree.signal);
}

// Compares group, then latest change, then name. A sort must pass the same now for all its
// comparisons, or a worktree could switch groups halfway and break the ordering.
bool AgentSignals::agentQueueOrder(const GitWorktree& a, const GitWorktree& b, Timestamp now) const {
    const int ga = agentSignalsGroup(*this, a, now);
    const int gb = agentSignalsGroup(*this, b, now);
    if (ga != gb) return ga < gb;
    // Without a known change the smallest value stands in, which puts the worktree last in its
    // group.
    const std::int64_t ta = a.lastChange ? a.lastChange->millisSinceEpoch : INT64_MIN;
    const std::int64_t tb = b.lastChange ? b.lastChange->millisSinceEpoch : INT64_MIN;
    if (ta != tb) return ta > tb;
    QCollator names;
    // Digits compare as numbers, so "agent 2" comes before "agent 10".
    names.setNumericMode(true);
    names.setCaseSensitivity(Qt::CaseInsensitive);
    return names.compare(QString::fromStdString(a.name), QString::fromStdString(b.name)) < 0;
}

std::shared_ptr<WorkspaceCard> AgentSignals::reviewWorktree(const GitWorktree& worktree) {
    // Done before the search, so the signal is seen whether a card is reused or a new one opened.
    markAgentSeen(worktree);
    if (CardPreferences::reuseOpen(prefs_)) {
        for (const auto& card : cards_.workspace().cards()) {
            if (!agentSignalsReviewCard(*card, worktree)) continue;
            cards_.workspace().setFocusedId(card->id());
            return card;
        }
    }
    // The worktree's own base is preferred; the repository's default branch serves when none is
    // known.
    const std::string from = worktree.base ? *worktree.base : git_.defaultBranch(worktree.repo);
    return cards_.openers().openDiffCard(worktree.id, from, "WORKTREE", std::nullopt);
}

std::optional<std::pair<int, int>> AgentSignals::reviewProgress(const GitWorktree& worktree) const {
    for (const auto& card : cards_.workspace().cards()) {
        const DiffCardModel* diff = agentSignalsReviewCard(*card, worktree);
        // A review whose summary is absent or lists no files is passed over, so another card can
        // still answer and the total is never zero.
        if (!diff || !diff->result().summary() || diff->result().summary()->files.empty()) continue;
        int viewed = 0;
        // Counts along the summary's files rather than taking the size of the viewed set, so marks
        // on files the diff no longer lists cannot push the count above the total.
        for (const auto& file : diff->result().summary()->files)
            viewed += diff->list().viewed().contains(file.path) ? 1 : 0;
        return std::pair{viewed, int(diff->result().summary()->files.size())};
    }
    return std::nullopt;
}

}  // namespace tolvan::ui
