#pragma once
// What the box answered for a diff card's range at its last load: the
// summary (the changed files, and the commits, which load apart), whether a
// load is in flight and how the last one failed, and the commit list's own
// state. The card runs the load and hands the answer over; the commits load
// here, one request per range in flight, and an answer for a range the card
// has left changes nothing. GUI thread only; after its await the result
// checks itself.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include <QCoroTask>
#include <QObject>

#include "TolvanCore/base/APIError.h"
#include "TolvanCore/gitdiff/GitDiffSummary.h"
#include "TolvanCore/gitdiff/GitFileDiff.h"
#include "TolvanUI/models/runtime/ClientCalls.h"

namespace tolvan::ui {

class DiffResult : public QObject {
    Q_OBJECT
public:
    // `repoID` is the card's checkout, read by reference: the card owns
    // this part and outlives it.
    DiffResult(ClientCalls calls, const std::string& repoID, QObject* parent = nullptr);

    const std::optional<GitDiffSummary>& summary() const { return summary_; }
    bool loading() const { return loading_; }
    const std::optional<APIError>& error() const { return error_; }
    bool commitsLoaded() const { return commitsLoaded_; }
    const std::optional<APIError>& commitsError() const { return commitsError_; }
    // The former range's commits still show while the new range's load.
    bool commitsKept() const { return commitsKept_; }

    // A load started or ended; true when that changed anything.
    bool setLoading(bool loading);
    // The load failed: the summary goes and the error shows.
    void fail(APIError error);
    // A load's new summary. Commits it came without are the former ones,
    // kept while they belong to the same ends; `noCommits` is a range
    // without commits of its own, whose list is complete at once.
    void take(GitDiffSummary next, bool noCommits);
    // A new file's counts, known once its diff is: every line of it added.
    void countAdded(const std::string& path, const GitFileDiff& diff);

    QCoro::Task<> loadCommits();
    // The commit list's Retry: the error goes first, so the list shows its
    // progress while the commits load again.
    QCoro::Task<> retryCommits();

Q_SIGNALS:
    void changed();  // summary, loading, error, commitsLoaded, commitsKept, commitsError

private:
    ClientCalls calls_;
    const std::string& repoID_;
    std::optional<GitDiffSummary> summary_;
    bool loading_ = false;
    std::optional<APIError> error_;
    bool commitsLoaded_ = false;
    std::optional<APIError> commitsError_;
    bool commitsKept_ = false;
    std::optional<std::pair<std::string, std::string>> commitsAsked_;  // base and head of the commits in flight
};

}  // namespace tolvan::ui
