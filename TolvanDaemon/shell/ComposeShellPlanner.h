#pragma once
// Runs inside compose services for the shell runs: the compose service plans
// the docker invocation, and this adds what stopping such a run needs, the
// container pid from the run's first output line and a docker run that
// signals it inside the container. Stateless; any thread.

#include <memory>

#include "TolvanDaemon/compose/ComposePlan.h"
#include "TolvanDaemon/shell/ShellService.h"

namespace tolvan {

class ComposeService;

// The shell run of a planned command.
ShellService::ComposeRun composeShellRun(ComposePlan plan);

// Plans through `compose`, held weakly; its refusals pass through unchanged.
// Once the compose service is gone, runs in a service are refused as with no
// docker compose at all.
ShellService::ComposePlanner composeShellPlanner(std::weak_ptr<ComposeService> compose);

}  // namespace tolvan
