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

DiffCardModel::DocumentKey DiffCardModel::keyFor(const std::string& path, PatchLayout layout,
                                                 const PatchState& state, const ContextFile* context) const {
    const EditorFontChoices font = patchFont();
    return DocumentKey{path, layout, state, context ? static_cast<int>(context->lines.size()) : -1, font.family,
                       font.size};
}

PatchState DiffCardModel::patchState(const std::string& path) const {
    const auto stored = states_.find(path);
    PatchState state = stored == states_.end() ? PatchState{} : stored->second;
    const std::optional<StageState> stage = staging_->stageState(path);
    if (!stage || *stage == StageState::Conflicted || !staging_->canStage()) return state;
    std::vector<GitStageCommand> actions;
    if (*stage != StageState::Staged) actions.push_back(GitStageCommand::Stage);
    if (*stage != StageState::Unstaged) actions.push_back(GitStageCommand::Unstage);
    if (staging_->canDiscard()) actions.push_back(GitStageCommand::Discard);
    const auto sides = hunkSides_.find(path);
    const auto diff = files_.find(path);
    if (*stage == StageState::Partial && sides != hunkSides_.end() && diff != files_.end()) {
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
            if (offers != actions) state.hunkOffers[static_cast<int>(i)] = std::move(offers);
        }
    }
    state.hunkActions = std::move(actions);
    return state;
}

std::optional<DiffCardModel::Documents> DiffCardModel::documents(const std::string& path, DocumentsReady onReady) {
    if (!sources_.contains(path)) return std::nullopt;
    const ContextFile* context = context_->find(path);
    const DocumentKey key = keyFor(path, layout_, patchState(path), context);
    for (const auto& [cachedKey, documents] : documentCache_) {
        if (cachedKey != key) continue;
        wantedDocuments_.erase(path);
        return documents;
    }
    documentsReady_ = std::move(onReady);
    wantedDocuments_[path] = WantedDocuments{key, context ? std::optional<ContextFile>(*context) : std::nullopt};
    if (!buildingDocuments_.contains(path)) buildDocuments(path);
    return std::nullopt;
}

void DiffCardModel::buildDocuments(const std::string& path) {
    const auto wanted = wantedDocuments_.find(path);
    const auto source = sources_.find(path);
    if (wanted == wantedDocuments_.end() || source == sources_.end()) return;
    buildingDocuments_.insert(path);
    auto started = runDocumentBuild(path, wanted->second, source->second, documentGeneration_);
}

QCoro::Task<> DiffCardModel::runDocumentBuild(std::string path, WantedDocuments wanted, PatchSource source,
                                              std::uint64_t generation) {
    QPointer<DiffCardModel> self(this);
    auto built = std::make_shared<Documents>();
    std::function<void()> work = [built, source = std::move(source), key = wanted.key, context = wanted.context] {
        *built = PatchDocument::build(source, key.state, context ? &*context : nullptr, key.layout,
                                      EditorFontChoices{key.fontFamily, key.fontSize});
    };
    co_await detach_(std::move(work));
    if (!self) co_return;
    buildingDocuments_.erase(path);
    const auto now = wantedDocuments_.find(path);
    if (generation != documentGeneration_ || !sources_.contains(path) || now == wantedDocuments_.end()) co_return;
    if (now->second.key != wanted.key) {
        // Something changed while it was built (a hunk, the layout, the
        // context, the font): build what is wanted now instead.
        buildDocuments(path);
        co_return;
    }
    wantedDocuments_.erase(now);
    storeDocuments(*built, wanted.key);
    if (documentsReady_) {
        const DocumentsReady ready = documentsReady_;
        ready(path, *built);
    }
}

void DiffCardModel::storeDocuments(Documents documents, const DocumentKey& key) {
    std::erase_if(documentCache_, [&key](const auto& entry) {
        return entry.first.path == key.path && entry.first.layout == key.layout;
    });
    documentCache_.emplace_back(key, std::move(documents));
    std::erase(documentPaths_, key.path);
    documentPaths_.push_back(key.path);
    while (documentPaths_.size() > kDocumentPaths) {
        const std::string oldest = documentPaths_.front();
        documentPaths_.erase(documentPaths_.begin());
        std::erase_if(documentCache_, [&oldest](const auto& entry) { return entry.first.path == oldest; });
    }
}

void DiffCardModel::writeState(const std::string& path, PatchState state) {
    const auto stored = states_.find(path);
    if (stored != states_.end() && stored->second == state) return;
    states_[path] = std::move(state);
    Q_EMIT statesChanged();
}

void DiffCardModel::toggleHunk(const std::string& path, int hunk) {
    PatchState state = states_.contains(path) ? states_.at(path) : PatchState{};
    if (!state.collapsed.erase(hunk)) state.collapsed.insert(hunk);
    writeState(path, std::move(state));
}

namespace {

std::set<int> diffDocumentsAllHunks(const GitFileDiff& diff) {
    std::set<int> all;
    for (int i = 0; i < static_cast<int>(diff.hunks.size()); ++i) all.insert(i);
    return all;
}

}  // namespace

void DiffCardModel::collapseAll(const std::string& path, int hunk) {
    const auto diff = files_.find(path);
    if (diff == files_.end()) return;
    PatchState state = states_.contains(path) ? states_.at(path) : PatchState{};
    state.collapsed = state.collapsed.contains(hunk) ? std::set<int>{} : diffDocumentsAllHunks(diff->second);
    writeState(path, std::move(state));
}

void DiffCardModel::toggleAllHunks(const std::string& path) {
    const auto diff = files_.find(path);
    if (diff == files_.end()) return;
    PatchState state = states_.contains(path) ? states_.at(path) : PatchState{};
    const bool allCollapsed = state.collapsed.size() == diff->second.hunks.size();
    state.collapsed = allCollapsed ? std::set<int>{} : diffDocumentsAllHunks(diff->second);
    writeState(path, std::move(state));
}

void DiffCardModel::perform(const PatchAction& action, const std::string& path) {
    switch (action.kind) {
        case PatchAction::Kind::Toggle: toggleHunk(path, action.hunk); return;
        case PatchAction::Kind::Reveal: {
            PatchState state = states_.contains(path) ? states_.at(path) : PatchState{};
            state.down[action.gap] += action.down;
            state.up[action.gap] += action.up;
            writeState(path, std::move(state));
            // Revealed lines come from the file's whole text.
            if (!context_->find(path)) auto started = context_->load(path);
            return;
        }
        case PatchAction::Kind::Hunk: {
            const auto diff = files_.find(path);
            if (diff == files_.end() || action.hunk < 0 ||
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
