// DiffCardModel: loading the range (changed files and status), then the
// selected file's diff and the commits. A load is numbered; an answer that
// arrives after a newer load started changes nothing, so a slow load
// overtaken by a reload can never put its older summary back, and only the
// newest load clears `loading`.

#include "TolvanUI/models/diff/DiffCardModel.h"

#include <QPointer>

#include "TolvanCore/gitdiff/GitDiffPart.h"
#include "TolvanUI/models/changes/ChangedFileTree.h"
#include "TolvanUI/models/diff/DiffRange.h"
#include "TolvanUI/models/runtime/SetIfChanged.h"

namespace tolvan::ui {

QCoro::Task<std::optional<GitStatus>> DiffCardModel::fetchStatus(ClientCalls calls, std::string repoID, bool wanted) {
    if (!wanted) co_return std::nullopt;
    auto read = [repoID](TolvanClient& c) { return c.status(repoID); };
    auto answer = co_await calls.run(std::move(read));
    if (!answer) co_return std::nullopt;  // no status, and no word of why
    co_return std::move(*answer);
}

QCoro::Task<> DiffCardModel::load() {
    QPointer<DiffCardModel> self(this);
    const std::uint64_t serial = ++loadSerial_;
    const std::uint64_t taken = statusTaken_;
    wasLoaded_ = true;
    setLoading(true);

    // Both requests are in flight at once; the status task starts here.
    auto statusTask = fetchStatus(calls_, repoID_, DiffRange::isPseudo(range_->to()));
    auto read = [repo = repoID_, from = range_->from(), to = range_->to(), mergeBase = range_->mergeBase()](
                    TolvanClient& c) { return c.diffFiles(repo, from, to, mergeBase, GitDiffPart::Files); };
    auto answer = co_await calls_.run(std::move(read));
    if (!self || serial != loadSerial_) co_return;
    std::optional<GitStatus> status = co_await statusTask;
    if (!self || serial != loadSerial_) co_return;
    // A step's status taken while this load waited is the newer one.
    if (statusTaken_ != taken) status = status_;

    if (!answer) {
        // The status that came is dropped; diffs, selection and status stay.
        result_->fail(answer.error());
        setLoading(false);
        co_return;
    }
    applySummary(std::move(*answer), std::move(status));

    if (selectedPath_) {
        co_await fileLoads_->loadFileDiff(*selectedPath_);
        if (!self || serial != loadSerial_) co_return;
    }
    co_await result_->loadCommits();
    if (!self || serial != loadSerial_) co_return;
    setLoading(false);
}

void DiffCardModel::applySummary(GitDiffSummary next, std::optional<GitStatus> status) {
    const auto lists = [this](const std::string& path) { return fileLoads_->change(path) != nullptr; };

    result_->take(std::move(next), range_->hasNoCommits());
    setStatus(std::move(status));

    blame_->clear();
    context_->forgetError();

    // The shown file's diff stays on screen while its fresh one loads.
    files_->keepOnly(selectedPath_ && lists(*selectedPath_) ? selectedPath_ : std::nullopt);
    files_->clearStates();
    context_->clear();
    files_->clearDocuments();
    patch_->clear();
    conflicts_->clear();

    if (!selectedPath_ || !lists(*selectedPath_)) {
        const std::vector<std::string> ordered = ChangedFileTree::orderedPaths(result_->summary()->files, {});
        setSelectedPath(ordered.empty() ? std::nullopt : std::optional(ordered.front()));
    }
}

}  // namespace tolvan::ui
