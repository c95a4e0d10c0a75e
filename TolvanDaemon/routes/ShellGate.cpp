#include "TolvanDaemon/routes/ShellGate.h"

#include "TolvanDaemon/base/DaemonError.h"
#include "TolvanDaemon/routes/Gates.h"
#include "TolvanDaemon/routes/RemoteGate.h"
#include "TolvanDaemon/workspace/ProjectStore.h"

namespace tolvan {

bool allowsRemoteShell(ProjectStore& projects, std::string_view root) {
    return projects.allowsRemoteShell(projectRoot(root));
}

void requireRemoteShell(ProjectStore& projects, std::string_view root) {
    if (!allowsRemoteShell(projects, root)) throw RemoteGate::Refusal(kShellCommandsOff);
}

void refuseWithoutRemoteShell(ProjectStore& projects, std::string_view root) {
    if (!allowsRemoteShell(projects, root)) throw DaemonError::forbidden(kShellCommandsOff);
}

}  // namespace tolvan
