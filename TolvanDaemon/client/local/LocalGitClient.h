#pragma once
// The in-process client of the Git reads and the repository registry: the same service calls
// as the Git routes, acting as this computer, with the route's own refusal
// for a query value the route requires.
// A plain value over shared services, like LocalClient.

#include <functional>
#include <memory>
#include <stop_token>

#include "TolvanCore/client/TolvanGitClient.h"

namespace tolvan {

class DaemonServices;
class FileService;
class GitServices;
class ProjectStore;
class WorktreeInsight;

class LocalGitClient : public virtual TolvanGitClient {
public:
    // What ends the change feed's long waits early: asked at every call, so
    // the owner can end the waits of the calls running now and let later
    // ones wait again. None: they wait their time out.
    using WaitStop = std::function<std::stop_token()>;

    explicit LocalGitClient(const DaemonServices& services, WaitStop waitStop = {});

    TOLVAN_GIT_WIRE(TOLVAN_WIRE_OVERRIDE, _)

private:
    WaitStop waitStop_;
    std::shared_ptr<ProjectStore> projectStore_;
    std::shared_ptr<GitServices> git_;
    std::shared_ptr<FileService> files_;
    std::shared_ptr<WorktreeInsight> worktreeInsight_;
};

}  // namespace tolvan
