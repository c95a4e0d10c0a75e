#include "TolvanDaemon/shell/ComposeShellPlanner.h"

#include <chrono>
#include <utility>

#include "TolvanCore/base/ErrorCodes.h"
#include "TolvanCore/compose/ComposeCommandLine.h"
#include "TolvanDaemon/base/DaemonError.h"
#include "TolvanDaemon/compose/ComposeService.h"
#include "TolvanDaemon/compose/DockerRun.h"

namespace tolvan {
namespace {

// A signal run is a short docker exec; one that hangs must not keep its
// thread for long, and its result is never read.
constexpr std::chrono::milliseconds kSignalTimeLimit{15'000};

}  // namespace

ShellService::ComposeRun composeShellRun(ComposePlan plan) {
    ShellJob::Container container;
    container.pidMarker = [](std::string_view line) { return composeMarkerPID(line); };
    container.signalInside = [docker = plan.docker, directory = plan.directory, environment = plan.environment,
                              service = plan.service](std::int64_t pid, std::string_view signal) {
        DockerRun::run(docker, composeSignalArguments(directory, service, pid, signal), directory, environment,
                       kSignalTimeLimit);
    };
    return ShellService::ComposeRun{.docker = std::move(plan.docker),
                                    .arguments = std::move(plan.arguments),
                                    .directory = std::move(plan.directory),
                                    .environment = std::move(plan.environment),
                                    .display = std::move(plan.display),
                                    .service = std::move(plan.service),
                                    .container = std::move(container)};
}

ShellService::ComposePlanner composeShellPlanner(std::weak_ptr<ComposeService> compose) {
    return [compose = std::move(compose)](const ShellService::ComposeTarget& target) {
        const auto service = compose.lock();
        if (!service)
            throw DaemonError::needs(std::string(serviceDownCode), "docker compose is not available on this box");
        return composeShellRun(
            service->plan(target.root, target.rootFolder, target.folder, target.service, target.command));
    };
}

}  // namespace tolvan
