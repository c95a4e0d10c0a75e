// RemoteClient's calls on shell runs.

#include <string>
#include <vector>

#include "TolvanCore/client/RemoteClient.h"
#include "TolvanCore/client/RemoteClientExchange.h"
#include "TolvanCore/json/Uuid.h"
#include "TolvanCore/shell/ShellPoll.h"
#include "TolvanCore/shell/ShellRecentEntry.h"
#include "TolvanCore/shell/ShellRunRequest.h"
#include "TolvanCore/shell/ShellStatus.h"

namespace tolvan {

// send() repeats a request after status 429 but not after a lost connection. A caller that tries
// again after such a loss may start a second run, as the first request may have arrived.
ShellStatus RemoteClient::startShellRun(const ShellRunRequest& request) {
    return this->request<ShellStatus>("POST", "v1/shell/runs", request);
}

// The position and the wait are sent on each poll, zero included; a wait of 1.5 seconds goes out
// as "1500".
ShellPoll RemoteClient::pollShellRun(const Uuid& runId, std::int64_t after, std::chrono::milliseconds wait) {
    const QueryItems query{{"after", std::to_string(after)}, {"wait", std::to_string(wait.count())}};
    return request<ShellPoll>("GET", "v1/shell/runs/" + runId.text() + queryString(query));
}

void RemoteClient::stopShellRun(const Uuid& runId) { sendNothing("DELETE", "v1/shell/runs/" + runId.text()); }

std::vector<ShellRecentEntry> RemoteClient::shellRecent(const std::vector<std::string>& rootIds) {
    std::string roots;
    for (const std::string& id : rootIds) {
        // Separates the ids with commas: "a" and "b" become "a,b".
        if (!roots.empty()) roots += ',';
        roots += id;
    }
    // The item is sent even for no roots: an empty list is a question too.
    return request<std::vector<ShellRecentEntry>>("GET", "v1/shell/recent" + queryString({{"roots", roots}}));
}

}  // namespace tolvan
