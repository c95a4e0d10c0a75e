#pragma once
// The box's Git services, built together over one set of checkouts: the
// reads (GitService), the checkouts' statuses and worktree lists
// (GitCheckouts), and one service per kind of action. A caller takes the
// service that does its work; nothing here forwards a call.
//
// Thread-safe as each service is; the services are built once and never
// replaced.

#include <filesystem>

#include "TolvanDaemon/base/LogSink.h"
#include "TolvanDaemon/git/GitCheckouts.h"
#include "TolvanDaemon/git/actions/GitBranchActions.h"
#include "TolvanDaemon/git/actions/GitCommitActions.h"
#include "TolvanDaemon/git/actions/GitIgnoredActions.h"
#include "TolvanDaemon/git/actions/GitPickActions.h"
#include "TolvanDaemon/git/actions/GitRemoteActions.h"
#include "TolvanDaemon/git/actions/GitStageActions.h"
#include "TolvanDaemon/git/actions/GitStashActions.h"
#include "TolvanDaemon/git/reads/GitService.h"

namespace tolvan {

class Clock;

class GitServices {
public:
    // Loads the registered repositories from `dataDir`; throws the store's
    // error (an unreadable repos.json), which fails the box's start.
    GitServices(const std::filesystem::path& dataDir, const Clock& clock, const LogSink& log = standardErrorSink());
    explicit GitServices(const std::filesystem::path& dataDir);
    GitServices(const GitServices&) = delete;
    GitServices& operator=(const GitServices&) = delete;

    GitCheckouts& checkouts() { return checkouts_; }
    GitService& reads() { return reads_; }
    GitRemoteActions& remote() { return remote_; }
    GitBranchActions& branches() { return branches_; }
    GitStashActions& stashes() { return stashes_; }
    GitStageActions& staging() { return staging_; }
    GitCommitActions& commits() { return commits_; }
    GitPickActions& picks() { return picks_; }
    GitIgnoredActions& ignored() { return ignored_; }

private:
    // First: every other service holds it.
    GitCheckouts checkouts_;
    GitService reads_;
    GitRemoteActions remote_;
    GitBranchActions branches_;
    GitStashActions stashes_;
    GitStageActions staging_;
    GitCommitActions commits_;  // after remote_, which it pushes through
    GitPickActions picks_;
    GitIgnoredActions ignored_;
};

}  // namespace tolvan
