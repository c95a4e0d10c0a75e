#include "tests/support/client/FakeShellClient.h"

#include "TolvanCore/client/wire/ShellWire.h"
#include "TolvanCore/json/Uuid.h"
#include "TolvanCore/shell/ShellPoll.h"
#include "TolvanCore/shell/ShellRecentEntry.h"
#include "TolvanCore/shell/ShellRunRequest.h"
#include "TolvanCore/shell/ShellStatus.h"

namespace tolvan::testing {

ShellStatus FakeShellClient::startShellRun(const ShellRunRequest& request) {
    return respond(wire::startShellRun, argList(request));
}

ShellPoll FakeShellClient::pollShellRun(const Uuid& runId, std::int64_t after, std::chrono::milliseconds wait) {
    return respond(wire::pollShellRun, argList(runId, after, wait));
}

void FakeShellClient::stopShellRun(const Uuid& runId) { respond(wire::stopShellRun, argList(runId)); }

std::vector<ShellRecentEntry> FakeShellClient::shellRecent(const std::vector<std::string>& rootIds) {
    return respond(wire::shellRecent, argList(rootIds));
}

}  // namespace tolvan::testing
