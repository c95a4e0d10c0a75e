/*
 * Carries a selection through to a stored diff with its documents. selectFile() uses what is
 * stored or starts loadFileDiff(), which reads the diff, builds the patch source and documents
 * through detach, hands them to the file store and then calls loadHunkSides(). Both loads draw
 * numbers from one counter, and a map for each holds the newest number per path, by which an
 * overtaken answer knows it is late. The card can change during an await, so inputs are copied
 * before it and checked again after.
 */
#include "TolvanUI/models/diff/DiffFileLoads.h"

#include <algorithm>
#include <memory>

#include <QPointer>

#include "TolvanCore/client/TolvanGitClient.h"
#include "TolvanUI/models/changes/ChangedFileTree.h"
#include "TolvanUI/models/diff/DiffBlame.h"
#include "TolvanUI/models/diff/DiffChangeList.h"
#include "TolvanUI/models/diff/DiffContext.h"
#include "TolvanUI/models/diff/DiffFiles.h"
#include "TolvanUI/models/diff/DiffPatch.h"
#include "TolvanUI/models/diff/DiffRangeEnds.h"
#include "TolvanUI/models/diff/DiffResult.h"
#include "TolvanUI/models/diff/DiffStaging.h"
#include "TolvanUI/models/patch/PatchDocument.h"

namespace tolvan::ui {

DiffFileLoads::DiffFileLoads(Card card) : card_(std::move(card)) {}

// The pointer leads into the current summary and must not be held across an await; loadFileDiff()
// copies the entry for that reason.
const GitFileChange* DiffFileLoads::change(const std::string& path) const {
    const std::optional<GitDiffSummary>& summary = card_.result.summary();
    if (!summary) return nullptr;
    for (const GitFileChange& file : summary->files)
        if (file.path == path) return &file;
    return nullptr;
}

DiffFileLoads::AskedUnder DiffFileLoads::askedNow() const {
    const std::optional<GitDiffSummary>& summary = card_.result.summary();
    return AskedUnder{card_.files.generation(), summary ? summary->base : std::string(),
                      summary ? summary->head : std::string()};
}

// Without a summary no answer is current, even one asked when askedNow() had only empty ends to
// give. Equal ends are not enough either: an answer asked at generation 4 is stale at generation
// 5.
bool DiffFileLoads::stillCurrent(const AskedUnder& asked) const {
    const std::optional<GitDiffSummary>& summary = card_.result.summary();
    return summary && asked.generation == card_.files.generation() && asked.base == summary->base &&
           asked.head == summary->head;
}

void DiffFileLoads::selectFile(const std::string& path) {
    // The selection moves first, so that an eviction inside rememberRecent() goes by the new one:
    // the file left behind may be forgotten, `path` may not.
    card_.setSelected(path);
    card_.blame.clearError();
    card_.context.setError(std::nullopt);
    if (card_.files.diffs().contains(path)) {
        card_.files.rememberRecent(path);
        // A QCoro task starts at once and runs on without its handle, so this load and those below
        // outlast the call.
        auto sides = loadHunkSides(path);
    } else {
        auto started = loadFileDiff(path);
    }
    if (card_.blame.on()) auto started = card_.blame.load(path);
}

QCoro::Task<> DiffFileLoads::loadFileDiff(std::string path) {
    const GitFileChange* found = change(path);
    if (!found) co_return;
    QPointer<DiffFileLoads> self(this);
    const GitFileChange fileChange = *found;
    card_.files.setLoadingFile(path);
    const AskedUnder asked = askedNow();
    const std::uint64_t request = ++fileSerial_;
    fileRequests_[path] = request;

    // A late answer ends the path's loading mark only when it is the path's
    // newest request and the mark still names the path.
    const auto finish = [this, &path, request] {
        const auto newest = fileRequests_.find(path);
        if (newest == fileRequests_.end() || newest->second != request) return;
        fileRequests_.erase(newest);
        // With a.cpp as request 1 and b.cpp as request 2, the mark names b.cpp when a.cpp is
        // answered: a.cpp removes its own number and leaves the mark.
        if (card_.files.loadingFile() == path) card_.files.setLoadingFile(std::nullopt);
    };
    // Has to be asked before finish(), which erases the number it looks for.
    const auto current = [this, &path, &asked, request] {
        const auto newest = fileRequests_.find(path);
        return newest != fileRequests_.end() && newest->second == request && stillCurrent(asked);
    };

    auto read = [repo = card_.repoID, base = asked.base, head = asked.head, mergeBase = card_.range.mergeBase(), path,
                 oldPath = fileChange.oldPath](TolvanGitClient& c) {
        return c.fileDiff(repo, base, head, mergeBase, path, oldPath);
    };
    auto answer = co_await card_.calls.run(std::move(read));
    if (!self) co_return;
    if (!current()) {
        finish();
        co_return;
    }
    if (!answer) {
        card_.files.fail(path, answer.error());
        finish();
        co_return;
    }

    // Sides read for the file's former diff would name other hunks.
    card_.files.dropHunkSides(path);
    // Layout, state and key are taken once, before the build, so that the documents are filed
    // under the inputs they were made from, whatever the card switches to meanwhile.
    const PatchLayout layout = card_.patch.layout();
    const PatchState state = card_.patch.state(path);
    // `held` points into the context store, which may drop the file during the build, so the work
    // gets its own copy.
    const ContextFile* held = card_.context.find(path);
    const std::optional<ContextFile> context = held ? std::optional<ContextFile>(*held) : std::nullopt;
    const DiffFiles::DocumentKey key = card_.patch.keyFor(path, layout, state, context ? &*context : nullptr);

    struct Built {
        PatchSource source;
        DiffFiles::Documents documents;
    };
    auto built = std::make_shared<Built>();
    std::function<void()> work = [built, diff = *answer, status = fileChange.status, key,
                                  context = std::move(context)] {
        built->source = PatchSource::make(diff, status);
        built->documents = PatchDocument::build(built->source, key.state, context ? &*context : nullptr, key.layout,
                                                EditorFontChoices{key.fontFamily, key.fontSize});
    };
    co_await card_.detach(std::move(work));
    if (!self) co_return;
    // Covers the time spent building, in which a newer request or a new summary may have overtaken
    // this one.
    if (!current()) {
        finish();
        co_return;
    }

    const GitFileDiff& diff =
        card_.files.take(path, std::move(*answer), std::move(built->source), std::move(built->documents), key);

    // A new file's counts are known once its diff is.
    if (fileChange.untracked && !fileChange.additions) card_.result.countAdded(path, diff);
    finish();
    // Comes after take(), because loadHunkSides() turns away a path without a stored diff, and
    // relies on the old sides being dropped above, because it also turns away a path that has
    // sides.
    auto sides = loadHunkSides(path);
}

QCoro::Task<> DiffFileLoads::loadHunkSides(std::string path) {
    if (!card_.staging.canStage() || card_.staging.stageState(path) != StageState::Partial ||
        !card_.files.diffs().contains(path) || card_.files.hunkSides().contains(path))
        co_return;
    QPointer<DiffFileLoads> self(this);
    const std::uint64_t asked = ++fileSerial_;
    hunkSidesAsked_[path] = asked;
    auto read = [repo = card_.repoID, path](TolvanGitClient& c) {
        DiffFiles::HunkSides sides;
        sides.staged = c.fileDiff(repo, "HEAD", "INDEX", false, path, std::nullopt);
        sides.unstaged = c.fileDiff(repo, "INDEX", "WORKTREE", false, path, std::nullopt);
        return sides;
    };
    auto answer = co_await card_.calls.run(std::move(read));
    if (!self) co_return;
    // If the path was asked for as 5 and again as 6, the answer to 5 finds 6 here and leaves the
    // entry to the later one.
    const auto newest = hunkSidesAsked_.find(path);
    if (newest == hunkSidesAsked_.end() || newest->second != asked) co_return;
    hunkSidesAsked_.erase(newest);
    // Without the sides the file-wide offers stay; the step checks again.
    if (!answer || !card_.files.diffs().contains(path) || card_.staging.stageState(path) != StageState::Partial)
        co_return;
    card_.files.setHunkSides(path, std::move(*answer));
}

std::vector<std::string> DiffFileLoads::listedPaths() const {
    if (!card_.list.order().empty()) return card_.list.order();
    if (!card_.result.summary()) return {};
    return ChangedFileTree::orderedPaths(card_.result.summary()->files, {});
}

void DiffFileLoads::stepSelection(int delta) {
    const std::vector<std::string> list = listedPaths();
    if (list.empty()) return;
    // Stays 0, the first row, when nothing is selected or the selected file is not listed,
    // whatever `delta` is.
    std::size_t target = 0;
    if (card_.selected) {
        const auto at = std::find(list.begin(), list.end(), *card_.selected);
        if (at != list.end()) {
            // Signed, so that a step above the first row gives -1 and clamps to 0 instead of
            // wrapping to a huge index. In a list of 5, index 4 with delta 1 gives 5 and clamps to
            // 4.
            const auto index = static_cast<long long>(at - list.begin()) + delta;
            target = static_cast<std::size_t>(std::clamp<long long>(index, 0, static_cast<long long>(list.size()) - 1));
        }
    }
    // At either end the clamp gives back the selected file; returning here avoids clearing its
    // errors and loading it again.
    if (card_.selected == list[target]) return;
    selectFile(list[target]);
}

}  // namespace tolvan::ui
