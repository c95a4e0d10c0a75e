#pragma once
// Staging, unstaging and discarding whole paths or single hunks, over the
// checkouts.
// Thread-safe and not serialised, like the checkouts it stands on; no lock
// of this object is held while git runs.

#include <string>
#include <vector>

#include "TolvanDaemon/git/GitRunner.h"

namespace tolvan {

class GitCheckouts;
struct GitActionResult;
struct GitHunkRange;
struct GitStageRequest;
enum class GitStageCommand;

class GitStageActions {
public:
    explicit GitStageActions(GitCheckouts& checkouts) : checkouts_(checkouts) {}
    GitStageActions(const GitStageActions&) = delete;
    GitStageActions& operator=(const GitStageActions&) = delete;

    GitActionResult stage(const std::string& checkout, const GitStageRequest& request);

private:
    // Runs `args`, "--" and the paths in batches that keep the command line bounded.
    void runInBatches(const GitRunner& write, const std::vector<std::string>& args,
                      const std::vector<std::string>& paths);
    GitActionResult stageHunk(const std::string& checkout, const GitRunner& runner, const std::string& path,
                              GitStageCommand command, const GitHunkRange& hunk);

    GitCheckouts& checkouts_;
};

}  // namespace tolvan
