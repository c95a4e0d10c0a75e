// DiffCardModel: the patch documents of the files shown, built off the GUI
// thread on demand and kept per path and layout for at most 12 paths; the
// patch state edits the patch view makes; its hunk actions. One build per
// path runs at a time; what is wanted meanwhile is built when it ends.

#include "TolvanUI/models/diff/DiffCardModel.h"

#include <algorithm>
#include <memory>

#include <QPointer>

#include "TolvanUI/models/git/steps/GitActions.h"
#include "TolvanUI/models/patch/PatchDocument.h"
#include "TolvanUI/models/runtime/SetIfChanged.h"

namespace tolvan::ui {

// Serves the patch view its documents and applies the edits the view sends back. A request becomes
// a key; a cached match is returned at once, otherwise the wish is recorded and a worker builds
// it. The finished build is stored and announced only if its key is still the wanted one. State
// edits go through the file store and so into the next key, which is how an edit leads to a fresh
// document.
DiffCardModel::DocumentKey DiffCardModel::keyFor(const std::string& path, PatchLayout layout,
                                                 const PatchState& state, const ContextFile* context) const {
    const EditorFontChoices font = patchFont();
    // The line count stands in for the context, with -1 for none, so a held context of 0 lines
    // still gets a key of its own.
    return DocumentKey{path, layout, state, context ? static_cast<int>(context->lines.size()) : -1, font.family,
                       font.size};
}

// Adds the stage offers to a copy of the stored state. They are worked out on each call and become
// part of the document key, so a changed stage state also leads to a new document.
PatchState DiffCardModel::patchState(const std::string& path) const {
    PatchState state = files_->state(path);
    const std::optional<StageState> stage = staging_->stageState(path);
    if (!stage || *stage == StageState::Conflicted || !staging_->canStage()) return state;
    std::vector<GitStageCommand> actions;
    // Unstaged gives Stage, Staged gives Unstage, and Partial passes both tests and gives the two
    // of them.
    if (*stage != StageState::Staged) actions.push_back(GitStageCommand::Stage);
    if (*stage != StageState::Unstaged) actions.push_back(GitStageCommand::Unstage);
    if (staging_->canDiscard()) actions.push_back(GitStageCommand::Discard);
    const auto sides = files_->hunkSides().find(path);
    const auto diff = files_->diffs().find(path);
    // Until loadHunkSides() has stored the sides, a partial file keeps the file-wide offers for
    // its hunks.
    if (*stage == StageState::Partial && sides != files_->hunkSides().end() && diff != files_->diffs().end()) {
        // Each hunk by itself: a staged one has nothing left to stage or
        // roll back, an unstaged one nothing to unstage.
        const auto& hunks = diff->second.hunks;
        for (std::size_t i = 0; i < hunks.size(); ++i) {
            std::vector<GitStageCommand> offers;
            for (const GitStageCommand command : actions) {
                // Unstage is checked against what is in the index; Stage and Discard against what
                // is still only in the working tree.
                const GitFileDiff& side =
                    command == GitStageCommand::Unstage ? sides->second.staged : sides->second.unstaged;
                if (GitActions::hunkApplies(command, hunks[i], side)) offers.push_back(command);
            }
            // Only exceptions are stored. With Stage, Unstage and Discard offered file-wide, a
            // hunk at index 1 that fails the Unstage check gets the entry 1 with Stage and
            // Discard; a hunk passing all three gets none.
            if (offers != actions) state.hunkOffers[static_cast<int>(i)] = std::move(offers);
        }
    }
    // The move must come after the loop, which compares each hunk's offers with this list.
    state.hunkActions = std::move(actions);
    return state;
}

// Returns the documents when they are cached. Otherwise it returns nothing and calls onReady
// later, except for a path with no source yet, where the callback is not kept and the caller has
// to ask again.
std::optional<DiffCardModel::Documents> DiffCardModel::documents(const std::string& path, DocumentsReady onReady) {
    if (!files_->sources().contains(path)) return std::nullopt;
    const ContextFile* context = context_->find(path);
    const DocumentKey key = keyFor(path, layout_, patchState(path), context);
    if (const Documents* cached = files_->cached(key)) {
        // Dropping the wish makes a build still running for this path discard its result, as after
        // switching the layout there and back.
        wantedDocuments_.erase(path);
        return *cached;
    }
    documentsReady_ = std::move(onReady);
    // A newer wish replaces the older one, so several quick changes during one build lead to a
    // single further build. The context is copied because the worker reads it while the model may
    // clear its own.
    wantedDocuments_[path] = WantedDocuments{key, context ? std::optional<ContextFile>(*context) : std::nullopt};
    if (!buildingDocuments_.contains(path)) buildDocuments(path);
    return std::nullopt;
}

void DiffCardModel::buildDocuments(const std::string& path) {
    const auto wanted = wantedDocuments_.find(path);
    const auto source = files_->sources().find(path);
    if (wanted == wantedDocuments_.end() || source == files_->sources().end()) return;
    buildingDocuments_.insert(path);
    auto started = runDocumentBuild(path, wanted->second, source->second, files_->generation());
}

// The arguments are taken by value because the coroutine outlives the caller's references and the
// map entries they came from.
QCoro::Task<> DiffCardModel::runDocumentBuild(std::string path, WantedDocuments wanted, PatchSource source,
                                              std::uint64_t generation) {
    QPointer<DiffCardModel> self(this);
    auto built = std::make_shared<Documents>();
    // Layout, state and font come from the key and not from the model, so the result matches the
    // key it is stored under even if the font changes meanwhile.
    std::function<void()> work = [built, source = std::move(source), key = wanted.key, context = wanted.context] {
        *built = PatchDocument::build(source, key.state, context ? &*context : nullptr, key.layout,
                                      EditorFontChoices{key.fontFamily, key.fontSize});
    };
    co_await detach_(std::move(work));
    if (!self) co_return;
    // The mark has to go before the checks below: an early return would otherwise block later
    // builds of this path, and buildDocuments() sets it anew.
    buildingDocuments_.erase(path);
    const auto now = wantedDocuments_.find(path);
    if (generation != files_->generation() || !files_->sources().contains(path) || now == wantedDocuments_.end())
        co_return;
    if (now->second.key != wanted.key) {
        // Something changed while it was built (a hunk, the layout, the
        // context, the font): build what is wanted now instead.
        buildDocuments(path);
        co_return;
    }
    wantedDocuments_.erase(now);
    files_->storeDocuments(*built, wanted.key);
    if (documentsReady_) {
        // The callback is copied first because it may call documents(), which replaces
        // documentsReady_ while the call is still running.
        const DocumentsReady ready = documentsReady_;
        ready(path, *built);
    }
}

void DiffCardModel::toggleHunk(const std::string& path, int hunk) {
    PatchState state = files_->state(path);
    // erase() returns 0 when the hunk was not collapsed, and only then is it inserted.
    if (!state.collapsed.erase(hunk)) state.collapsed.insert(hunk);
    files_->writeState(path, std::move(state));
}

namespace {

std::set<int> diffDocumentsAllHunks(const GitFileDiff& diff) {
    std::set<int> all;
    for (int i = 0; i < static_cast<int>(diff.hunks.size()); ++i) all.insert(i);
    return all;
}

}  // namespace

// The given hunk decides for the whole file: if it is collapsed, all hunks open, otherwise all
// collapse.
void DiffCardModel::collapseAll(const std::string& path, int hunk) {
    const auto diff = files_->diffs().find(path);
    if (diff == files_->diffs().end()) return;
    PatchState state = files_->state(path);
    state.collapsed = state.collapsed.contains(hunk) ? std::set<int>{} : diffDocumentsAllHunks(diff->second);
    files_->writeState(path, std::move(state));
}

void DiffCardModel::toggleAllHunks(const std::string& path) {
    const auto diff = files_->diffs().find(path);
    if (diff == files_->diffs().end()) return;
    PatchState state = files_->state(path);
    // Only the sizes are compared, which relies on the set holding no index outside the diff. With
    // 2 of 3 hunks collapsed the sizes differ and all three collapse.
    const bool allCollapsed = state.collapsed.size() == diff->second.hunks.size();
    state.collapsed = allCollapsed ? std::set<int>{} : diffDocumentsAllHunks(diff->second);
    files_->writeState(path, std::move(state));
}

void DiffCardModel::perform(const PatchAction& action, const std::string& path) {
    switch (action.kind) {
        case PatchAction::Kind::Toggle: toggleHunk(path, action.hunk); return;
        case PatchAction::Kind::Reveal: {
            PatchState state = files_->state(path);
            // Reveals add up per gap: 20 lines down asked for twice make 40.
            state.down[action.gap] += action.down;
            state.up[action.gap] += action.up;
            files_->writeState(path, std::move(state));
            // Revealed lines come from the file's whole text.
            if (!context_->find(path)) auto started = context_->load(path);
            return;
        }
        case PatchAction::Kind::Hunk: {
            const auto diff = files_->diffs().find(path);
            // The index comes from a document that may be older than the diff now held, so it is
            // checked before use.
            if (diff == files_->diffs().end() || action.hunk < 0 ||
                action.hunk >= static_cast<int>(diff->second.hunks.size()) || !staging_->onStage())
                return;
            const GitHunk& hunk = diff->second.hunks[static_cast<std::size_t>(action.hunk)];
            DiffStageRequest request;
            request.request.command = action.command;
            request.request.paths = {path};
            request.request.hunk = GitHunkRange{hunk.oldStart, hunk.oldCount, hunk.newStart, hunk.newCount};
            request.hunk = hunk;
            staging_->onStage()(request);
            return;
        }
        case PatchAction::Kind::Menu: return;
    }
}

}  // namespace tolvan::ui
