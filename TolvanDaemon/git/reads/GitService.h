#pragma once
// The box's Git reads: it registers, lists and removes repositories itself,
// and holds one class per kind of read over the same checkouts: refs and
// history (GitHistory), diff summaries (GitDiffs), one file's diff, content
// and blame (GitFileReads), and the repository's own drivers
// (GitDriverTrust). Statuses and worktree lists are the checkouts'
// (GitCheckouts); the actions are services of their own over the same
// checkouts (TolvanDaemon/git/actions).
//
// Thread-safe and not serialised: requests call members concurrently. It
// holds no state of its own besides the checkouts and the reads; no lock is
// held while git runs.

#include <optional>
#include <string>
#include <vector>

#include "TolvanCore/git/GitRepo.h"
#include "TolvanDaemon/git/reads/GitDiffs.h"
#include "TolvanDaemon/git/reads/GitDriverTrust.h"
#include "TolvanDaemon/git/reads/GitFileReads.h"
#include "TolvanDaemon/git/reads/GitHistory.h"

namespace tolvan {

class GitCheckouts;

class GitService {
public:
    explicit GitService(GitCheckouts& checkouts)
        : checkouts_(checkouts), history_(checkouts), diffs_(checkouts), files_(checkouts), drivers_(checkouts) {}
    GitService(const GitService&) = delete;
    GitService& operator=(const GitService&) = delete;

    // Every registered repository by name, in a file browser's order.
    std::vector<GitRepo> repos() const;
    // The registered repository of that id; none when there is none.
    std::optional<GitRepo> findRepo(const std::string& id) const;
    // Registers a folder anywhere inside a working tree as its top level, or
    // the main working tree when given a linked worktree of a repository not
    // registered yet. The trust of the entry already under the id is kept
    // only while the folder stays the same. invalid for an id that is not a
    // slug, a path that is no folder, a folder outside git, or a linked
    // worktree of a repository registered under another id; the store's
    // write error. Answers what was stored.
    GitRepo saveRepo(const GitRepo& request);
    // notFound "no repo <id>", or the store's write error.
    void removeRepo(const std::string& repo);

    GitHistory& history() { return history_; }
    GitDiffs& diffs() { return diffs_; }
    GitFileReads& files() { return files_; }
    GitDriverTrust& drivers() { return drivers_; }

private:
    GitCheckouts& checkouts_;
    GitHistory history_;
    GitDiffs diffs_;
    GitFileReads files_;
    GitDriverTrust drivers_;
};

}  // namespace tolvan
