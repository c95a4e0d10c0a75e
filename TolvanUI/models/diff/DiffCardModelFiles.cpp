// DiffCardModel: selecting files, loading one file's diff with its patch
// source and first documents into the per-file store, and stepping through
// the list. A file diff is applied only while the card's generation and the
// summary's ends are the ones it was asked under and no newer request for
// the same path was made.

#include "TolvanUI/models/diff/DiffCardModel.h"

#include <algorithm>
#include <memory>

#include <QPointer>

#include "TolvanUI/models/changes/ChangedFileTree.h"
#include "TolvanUI/models/patch/PatchDocument.h"
#include "TolvanUI/models/runtime/SetIfChanged.h"

namespace tolvan::ui {

// Brings a file from selection to a stored diff, and finds the next file to select. Each load
// notes the generation, the summary's ends and a serial number, then waits twice, for the client's
// answer and for the worker's build, and checks those notes after each wait. Only a load that
// passes both times reaches the store. The hunk sides of a partly staged file follow once its diff
// is held, since they are of use only together with it.
const GitFileChange* DiffCardModel::change(const std::string& path) const {
    const std::optional<GitDiffSummary>& summary = result_->summary();
    if (!summary) return nullptr;
    for (const GitFileChange& file : summary->files)
        if (file.path == path) return &file;
    return nullptr;
}

DiffCardModel::AskedUnder DiffCardModel::askedNow() const {
    const std::optional<GitDiffSummary>& summary = result_->summary();
    return AskedUnder{files_->generation(), summary ? summary->base : std::string(),
                      summary ? summary->head : std::string()};
}

// The generation is compared as well as the ends, because a reload can bring back the same base
// and head. Without a summary nothing counts as current.
bool DiffCardModel::stillCurrent(const AskedUnder& asked) const {
    const std::optional<GitDiffSummary>& summary = result_->summary();
    return summary && asked.generation == files_->generation() && asked.base == summary->base &&
           asked.head == summary->head;
}

void DiffCardModel::selectFile(const std::string& path) {
    setSelectedPath(path);
    blame_->clearError();
    context_->setError(std::nullopt);
    // A held diff is shown without a new request. Its hunk sides are still asked for, as the file
    // may have become partly staged since the diff was loaded.
    if (files_->diffs().contains(path)) {
        files_->rememberRecent(path);
        auto sides = loadHunkSides(path);
    } else {
        auto started = loadFileDiff(path);
    }
    if (blame_->on()) auto started = blame_->load(path);
}

QCoro::Task<> DiffCardModel::loadFileDiff(std::string path) {
    const GitFileChange* found = change(path);
    if (!found) co_return;
    QPointer<DiffCardModel> self(this);
    // change() returns a pointer into the summary, which a reload may replace during the waits
    // below, so the entry is copied.
    const GitFileChange fileChange = *found;
    files_->setLoadingFile(path);
    const AskedUnder asked = askedNow();
    const std::uint64_t request = ++fileSerial_;
    // A second load of the same path takes over here. If request 5 is followed by 6, the answer to
    // 5 no longer matches: it stores nothing and leaves the loading mark for 6 to clear.
    fileRequests_[path] = request;

    // A late answer ends the path's loading mark only when it is the path's
    // newest request and the mark still names the path.
    const auto finish = [this, &path, request] {
        const auto newest = fileRequests_.find(path);
        if (newest == fileRequests_.end() || newest->second != request) return;
        fileRequests_.erase(newest);
        if (files_->loadingFile() == path) files_->setLoadingFile(std::nullopt);
    };
    const auto current = [this, &path, &asked, request] {
        // Both lambdas reach through this, so they may run only after the check that the model
        // still exists.
        const auto newest = fileRequests_.find(path);
        return newest != fileRequests_.end() && newest->second == request && stillCurrent(asked);
    };

    auto read = [repo = repoID_, base = asked.base, head = asked.head, mergeBase = range_->mergeBase(), path,
                 oldPath = fileChange.oldPath](TolvanClient& c) {
        return c.fileDiff(repo, base, head, mergeBase, path, oldPath);
    };
    auto answer = co_await calls_.run(std::move(read));
    if (!self) co_return;
    if (!current()) {
        // A load can be stale and yet be the newest for its path, after a reload that asked for
        // another file; its mark has to be cleared here too.
        finish();
        co_return;
    }
    if (!answer) {
        files_->fail(path, answer.error());
        finish();
        co_return;
    }

    // Sides read for the file's former diff would name other hunks.
    files_->dropHunkSides(path);
    const PatchLayout layout = patch_->layout();
    const PatchState state = patch_->state(path);
    // The held context is copied, since the model may clear it while the worker is reading.
    const ContextFile* held = context_->find(path);
    const std::optional<ContextFile> context = held ? std::optional<ContextFile>(*held) : std::nullopt;
    // The key is fixed before the build. If the state or layout changes meanwhile, the documents
    // are filed under the old key and the next documents() call builds the new one.
    const DocumentKey key = patch_->keyFor(path, layout, state, context ? &*context : nullptr);

    struct Built {
        PatchSource source;
        Documents documents;
    };
    auto built = std::make_shared<Built>();
    // The diff is copied into the worker because the answer itself is moved into the store
    // afterwards.
    std::function<void()> work = [built, diff = *answer, status = fileChange.status, key,
                                  context = std::move(context)] {
        built->source = PatchSource::make(diff, status);
        built->documents = PatchDocument::build(built->source, key.state, context ? &*context : nullptr, key.layout,
                                                EditorFontChoices{key.fontFamily, key.fontSize});
    };
    co_await detach_(std::move(work));
    if (!self) co_return;
    // Checked again because a reload or a newer request may have come in during the build.
    if (!current()) {
        finish();
        co_return;
    }

    const GitFileDiff& diff =
        files_->take(path, std::move(*answer), std::move(built->source), std::move(built->documents), key);

    // A new file's counts are known once its diff is.
    if (fileChange.untracked && !fileChange.additions) result_->countAdded(path, diff);
    finish();
    auto sides = loadHunkSides(path);
}

// Reads the two halves of a partly staged file, which patchState() uses to narrow the offers of
// each hunk. For other stage states the file-wide offers hold for all hunks, so nothing is read.
QCoro::Task<> DiffCardModel::loadHunkSides(std::string path) {
    if (!staging_->canStage() || staging_->stageState(path) != StageState::Partial ||
        !files_->diffs().contains(path) || files_->hunkSides().contains(path))
        co_return;
    QPointer<DiffCardModel> self(this);
    const std::uint64_t asked = ++fileSerial_;
    // Until an answer is stored, a second call asks again; the later number wins and the earlier
    // answer is dropped.
    hunkSidesAsked_[path] = asked;
    auto read = [repo = repoID_, path](TolvanClient& c) {
        DiffFiles::HunkSides sides;
        // HEAD to INDEX is what has been staged, INDEX to WORKTREE what has not. Both are read in
        // one call and stored as a pair.
        sides.staged = c.fileDiff(repo, "HEAD", "INDEX", false, path, std::nullopt);
        sides.unstaged = c.fileDiff(repo, "INDEX", "WORKTREE", false, path, std::nullopt);
        return sides;
    };
    auto answer = co_await calls_.run(std::move(read));
    if (!self) co_return;
    const auto newest = hunkSidesAsked_.find(path);
    if (newest == hunkSidesAsked_.end() || newest->second != asked) co_return;
    hunkSidesAsked_.erase(newest);
    // Without the sides the file-wide offers stay; the step checks again.
    if (!answer || !files_->diffs().contains(path) || staging_->stageState(path) != StageState::Partial) co_return;
    files_->setHunkSides(path, std::move(*answer));
}

// Before the list has reported an order, this falls back to the tree order that applySummary()
// also uses to pick the first file.
std::vector<std::string> DiffCardModel::listedPaths() const {
    if (!list_->order().empty()) return list_->order();
    if (!result_->summary()) return {};
    return ChangedFileTree::orderedPaths(result_->summary()->files, {});
}

// Moves the selection by delta and stops at the ends. With no selection, or one that is not
// listed, the first file is taken whatever delta is.
void DiffCardModel::stepSelection(int delta) {
    const std::vector<std::string> list = listedPaths();
    if (list.empty()) return;
    std::size_t target = 0;
    if (selectedPath_) {
        const auto at = std::find(list.begin(), list.end(), *selectedPath_);
        if (at != list.end()) {
            // Signed arithmetic is needed, as index 0 with delta -1 gives -1, which is then
            // clamped to 0. In a list of 3, index 2 with delta 1 gives 3 and is clamped back to 2.
            const auto index = static_cast<long long>(at - list.begin()) + delta;
            target = static_cast<std::size_t>(std::clamp<long long>(index, 0, static_cast<long long>(list.size()) - 1));
        }
    }
    // At either end the target is the file already selected, and selecting it again would clear
    // errors and reload blame for nothing.
    if (selectedPath_ == list[target]) return;
    selectFile(list[target]);
}

}  // namespace tolvan::ui
