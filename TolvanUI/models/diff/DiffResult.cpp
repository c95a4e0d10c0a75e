/*
 * Holds the outcome of a card's load, either a summary or an error, and fetches the commit list
 * separately. take() decides whether the commits at hand count as loaded or are only kept for
 * display, and loadCommits() does nothing once they are loaded. State changes are announced
 * through one shared signal.
 */
#include "TolvanUI/models/diff/DiffResult.h"

#include <QPointer>

#include "TolvanCore/client/TolvanGitClient.h"
#include "TolvanCore/gitdiff/GitDiffPart.h"
#include "TolvanCore/gitdiff/GitHunk.h"
#include "TolvanUI/models/runtime/SetIfChanged.h"

namespace tolvan::ui {

DiffResult::DiffResult(ClientCalls calls, const std::string& repoID, QObject* parent)
    : QObject(parent), calls_(std::move(calls)), repoID_(repoID) {}

bool DiffResult::setLoading(bool loading) { return setIfChanged(this, loading_, loading, &DiffResult::changed); }

void DiffResult::fail(APIError error) {
    error_ = std::move(error);
    summary_.reset();
    Q_EMIT changed();
}

// A summary arriving without commits inherits the previous list, so the display doesn't go blank.
// If commits were loaded for a..b and the next summary is a..c with none, the old list stays,
// marked as kept, until loadCommits() replaces it.
void DiffResult::take(GitDiffSummary next, bool noCommits) {
    const bool had = commitsLoaded_ || commitsKept_;
    bool fresh = false;
    if (had) {
        const bool own = !next.commits.empty();
        if (!own && summary_) next.commits = summary_->commits;
        // Has to run before summary_ is overwritten, as it compares the old ends with the new
        // ones.
        fresh = own || (summary_ && summary_->base == next.base && summary_->head == next.head);
    } else {
        fresh = !next.commits.empty();
    }
    summary_ = std::move(next);
    // A range without commits counts as loaded, so no request is sent for it.
    commitsLoaded_ = noCommits || fresh;
    commitsKept_ = had && !commitsLoaded_;
    commitsError_.reset();
    error_.reset();
    Q_EMIT changed();
}

// Fills in a file's counts from its diff: added lines are counted and deletions become 0. An
// unknown path changes nothing and emits nothing.
void DiffResult::countAdded(const std::string& path, const GitFileDiff& diff) {
    if (!summary_) return;
    for (GitFileChange& file : summary_->files) {
        if (file.path != path) continue;
        std::int64_t added = 0;
        for (const GitHunk& hunk : diff.hunks)
            for (const GitDiffLine& line : hunk.lines)
                if (line.kind == GitDiffLine::Kind::Added) ++added;
        file.additions = added;
        file.deletions = 0;
        Q_EMIT changed();
        return;
    }
}

QCoro::Task<> DiffResult::retryCommits() {
    if (commitsError_) {
        commitsError_.reset();
        Q_EMIT changed();
    }
    co_await loadCommits();
}

QCoro::Task<> DiffResult::loadCommits() {
    if (commitsLoaded_ || !summary_) co_return;
    QPointer<DiffResult> self(this);
    // Copied because summary_ may be replaced or reset during the await; the copies then show
    // whether the answer still fits.
    const std::string base = summary_->base;
    const std::string head = summary_->head;
    // One request per range in flight: a second ask for the same range
    // waits for nothing and sends nothing.
    const std::pair<std::string, std::string> range{base, head};
    if (commitsAsked_ == range) co_return;
    commitsAsked_ = range;
    auto read = [repo = repoID_, base, head](TolvanGitClient& c) {
        return c.diffFiles(repo, base, head, false, GitDiffPart::Commits);
    };
    auto answer = co_await calls_.run(std::move(read));
    // Cleared only if it still names this range; a later request for another range may have taken
    // the marker over.
    if (self && commitsAsked_ == range) commitsAsked_.reset();
    // The card moved to another range meanwhile: the answer is not for it.
    if (!self || !summary_ || summary_->base != base || summary_->head != head) co_return;
    if (answer) {
        summary_->commits = std::move(answer->commits);
        commitsLoaded_ = true;
        commitsKept_ = false;
        commitsError_.reset();
    } else {
        // Kept commits belong to an earlier range, so they are removed rather than shown beside
        // the error.
        if (commitsKept_) {
            summary_->commits.clear();
            commitsKept_ = false;
        }
        commitsError_ = answer.error();
    }
    Q_EMIT changed();
}

}  // namespace tolvan::ui
