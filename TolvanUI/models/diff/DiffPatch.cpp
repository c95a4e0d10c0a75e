/*
 * Turns a file's stored patch state into finished documents and writes the reader's folds and
 * reveals back to that state. A request first looks in the per-file store by key; on a miss it
 * records what is wanted and starts a build through the card's detach function. When the build
 * ends, its key is compared with the wanted one, and the result is either stored and announced or
 * built again. The wanted and building maps are touched only before and after the await, never
 * inside the detached work.
 */
#include "TolvanUI/models/diff/DiffPatch.h"

#include <algorithm>
#include <memory>

#include <QPointer>

#include "TolvanUI/models/git/steps/GitActions.h"
#include "TolvanUI/models/patch/PatchDocument.h"
#include "TolvanUI/models/runtime/SetIfChanged.h"

namespace tolvan::ui {

DiffPatch::DiffPatch(Card card, QObject* parent) : QObject(parent), card_(std::move(card)) {}

void DiffPatch::setLayout(PatchLayout layout) { setIfChanged(this, layout_, layout, &DiffPatch::layoutChanged); }

void DiffPatch::requestFocus() {
    ++focusRequest_;
    Q_EMIT focusRequested();
}

EditorFontChoices DiffPatch::font() const { return card_.font().adjusted(kFontDifference); }

// The key holds everything that shapes a document, so any change leads to a store miss. Context
// enters by its line count, with -1 for none, so an empty file (0) still differs from a missing
// one.
DiffPatch::DocumentKey DiffPatch::keyFor(const std::string& path, PatchLayout layout, const PatchState& state,
                                         const ContextFile* context) const {
    const EditorFontChoices font = this->font();
    return DocumentKey{path,        layout,   state, context ? static_cast<int>(context->lines.size()) : -1,
                       font.family, font.size};
}

// Adds the hunk actions to a copy of the stored state; nothing is written back. A file without a
// stage state, a conflicted one, or a card that may not stage gets the stored state unchanged.
// Partial passes both inequality tests, so such a file offers Stage and Unstage, plus Discard
// where allowed.
PatchState DiffPatch::state(const std::string& path) const {
    PatchState state = card_.files.state(path);
    const std::optional<StageState> stage = card_.staging.stageState(path);
    if (!stage || *stage == StageState::Conflicted || !card_.staging.canStage()) return state;
    std::vector<GitStageCommand> actions;
    if (*stage != StageState::Staged) actions.push_back(GitStageCommand::Stage);
    if (*stage != StageState::Unstaged) actions.push_back(GitStageCommand::Unstage);
    if (card_.staging.canDiscard()) actions.push_back(GitStageCommand::Discard);
    const auto sides = card_.files.hunkSides().find(path);
    const auto diff = card_.files.diffs().find(path);
    // Without both the sides and the diff, the hunks can't be told apart and each keeps the file's
    // actions.
    if (*stage == StageState::Partial && sides != card_.files.hunkSides().end() && diff != card_.files.diffs().end()) {
        // Each hunk by itself: a staged one has nothing left to stage or
        // roll back, an unstaged one nothing to unstage.
        const auto& hunks = diff->second.hunks;
        for (std::size_t i = 0; i < hunks.size(); ++i) {
            std::vector<GitStageCommand> offers;
            for (const GitStageCommand command : actions) {
                const GitFileDiff& side =
                    command == GitStageCommand::Unstage ? sides->second.staged : sides->second.unstaged;
                if (GitActions::hunkApplies(command, hunks[i], side)) offers.push_back(command);
            }
            // Only exceptions are recorded: a hunk missing from hunkOffers has the full
            // hunkActions. With Stage, Unstage and Discard on the file, a fully staged hunk gets
            // an entry holding just Unstage.
            if (offers != actions) state.hunkOffers[static_cast<int>(i)] = std::move(offers);
        }
    }
    state.hunkActions = std::move(actions);
    return state;
}

// Returns at once in every case. A path without a source gives none and starts nothing, and its
// callback is dropped.
std::optional<DiffPatch::Documents> DiffPatch::documents(const std::string& path, DocumentsReady onReady) {
    if (!card_.files.sources().contains(path)) return std::nullopt;
    const ContextFile* context = card_.context.find(path);
    const DocumentKey key = keyFor(path, layout_, state(path), context);
    if (const Documents* cached = card_.files.cached(key)) {
        // A hit also withdraws an older wish, so a build still running for this path finds nothing
        // wanted and stores nothing.
        wanted_.erase(path);
        return *cached;
    }
    // There is one callback slot for all paths: the latest one given hears of every build that
    // ends from now on.
    ready_ = std::move(onReady);
    // The context is copied, since the detached work may not read the card. If a build is already
    // running, replacing this entry is enough, as runBuild compares keys when it ends.
    wanted_[path] = Wanted{key, context ? std::optional<ContextFile>(*context) : std::nullopt};
    if (!building_.contains(path)) build(path);
    return std::nullopt;
}

void DiffPatch::build(const std::string& path) {
    const auto wanted = wanted_.find(path);
    const auto source = card_.files.sources().find(path);
    if (wanted == wanted_.end() || source == card_.files.sources().end()) return;
    building_.insert(path);
    // A QCoro task starts at once and keeps running after its handle is dropped.
    auto started = runBuild(path, wanted->second, source->second, card_.files.generation());
}

// Parameters are taken by value because the coroutine outlives the caller's references and map
// iterators.
QCoro::Task<> DiffPatch::runBuild(std::string path, Wanted wanted, PatchSource source, std::uint64_t generation) {
    QPointer<DiffPatch> self(this);
    // The result is shared by the work and the coroutine, so the work has somewhere to write even
    // if this object goes away meanwhile.
    auto built = std::make_shared<Documents>();
    std::function<void()> work = [built, source = std::move(source), key = wanted.key, context = wanted.context] {
        *built = PatchDocument::build(source, key.state, context ? &*context : nullptr, key.layout,
                                      EditorFontChoices{key.fontFamily, key.fontSize});
    };
    co_await card_.detach(std::move(work));
    if (!self) co_return;
    // Cleared before any of the returns below; otherwise the path would count as building for good
    // and documents() would start no further build.
    building_.erase(path);
    const auto now = wanted_.find(path);
    if (generation != card_.files.generation() || !card_.files.sources().contains(path) || now == wanted_.end())
        co_return;
    if (now->second.key != wanted.key) {
        // Something changed while it was built (a hunk, the layout, the
        // context, the font): build what is wanted now instead.
        build(path);
        co_return;
    }
    wanted_.erase(now);
    // Stored before the callback runs, so a documents() call from inside it finds the result.
    card_.files.storeDocuments(*built, wanted.key);
    if (ready_) {
        // Called through a copy, because the callback may call documents(), which replaces ready_
        // while it is running.
        const DocumentsReady ready = ready_;
        ready(path, *built);
    }
}

void DiffPatch::toggleHunk(const std::string& path, int hunk) {
    // Edits start from the stored state rather than state(), so computed hunk actions don't end up
    // in the store.
    PatchState state = card_.files.state(path);
    if (!state.collapsed.erase(hunk)) state.collapsed.insert(hunk);
    card_.files.writeState(path, std::move(state));
}

namespace {

std::set<int> diffPatchAllHunks(const GitFileDiff& diff) {
    std::set<int> all;
    for (int i = 0; i < static_cast<int>(diff.hunks.size()); ++i) all.insert(i);
    return all;
}

}  // namespace

// The given hunk decides for all. With three hunks and only hunk 1 collapsed, hunk 0 collapses all
// three, while hunk 1 opens them all.
void DiffPatch::collapseAll(const std::string& path, int hunk) {
    const auto diff = card_.files.diffs().find(path);
    if (diff == card_.files.diffs().end()) return;
    PatchState state = card_.files.state(path);
    state.collapsed = state.collapsed.contains(hunk) ? std::set<int>{} : diffPatchAllHunks(diff->second);
    card_.files.writeState(path, std::move(state));
}

void DiffPatch::toggleAllHunks(const std::string& path) {
    const auto diff = card_.files.diffs().find(path);
    if (diff == card_.files.diffs().end()) return;
    PatchState state = card_.files.state(path);
    // Decided by count: two of three collapsed folds the rest, three of three opens all.
    const bool allCollapsed = state.collapsed.size() == diff->second.hunks.size();
    state.collapsed = allCollapsed ? std::set<int>{} : diffPatchAllHunks(diff->second);
    card_.files.writeState(path, std::move(state));
}

void DiffPatch::perform(const PatchAction& action, const std::string& path) {
    switch (action.kind) {
        case PatchAction::Kind::Toggle: toggleHunk(path, action.hunk); return;
        case PatchAction::Kind::Reveal: {
            PatchState state = card_.files.state(path);
            // Reveals add up per gap, starting from zero: 20 lines down twice makes 40.
            state.down[action.gap] += action.down;
            state.up[action.gap] += action.up;
            card_.files.writeState(path, std::move(state));
            // Revealed lines come from the file's whole text.
            if (!card_.context.find(path)) auto started = card_.context.load(path);
            return;
        }
        case PatchAction::Kind::Hunk: {
            const auto diff = card_.files.diffs().find(path);
            // The index comes from the view, so it is checked against the diff held now before it
            // is used.
            if (diff == card_.files.diffs().end() || action.hunk < 0 ||
                action.hunk >= static_cast<int>(diff->second.hunks.size()) || !card_.staging.onStage())
                return;
            const GitHunk& hunk = diff->second.hunks[static_cast<std::size_t>(action.hunk)];
            DiffStageRequest request;
            request.request.command = action.command;
            request.request.paths = {path};
            request.request.hunk = GitHunkRange{hunk.oldStart, hunk.oldCount, hunk.newStart, hunk.newCount};
            request.hunk = hunk;
            card_.staging.onStage()(request);
            return;
        }
        case PatchAction::Kind::Menu: return;
    }
}

}  // namespace tolvan::ui
