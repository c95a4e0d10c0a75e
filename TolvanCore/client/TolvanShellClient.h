#pragma once
// Shell runs and the recent commands of file roots.
// One area of TolvanClient: its contract (blocking calls that throw
// APIError, thread-safe) holds for every operation here.

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

namespace tolvan {

struct Uuid;
struct ShellRunRequest;
struct ShellStatus;
struct ShellPoll;
struct ShellRecentEntry;

class TolvanShellClient {
public:
    virtual ~TolvanShellClient() = default;

    virtual ShellStatus startShellRun(const ShellRunRequest& request) = 0;
    // Output from line `after` on. The box holds the call until there is some,
    // the run ended or `wait` passed (it caps the wait at 2 s); poll again
    // with the answer's `next`.
    virtual ShellPoll pollShellRun(const Uuid& runId, std::int64_t after, std::chrono::milliseconds wait) = 0;
    virtual void stopShellRun(const Uuid& runId) = 0;
    virtual std::vector<ShellRecentEntry> shellRecent(const std::vector<std::string>& rootIds) = 0;
};

}  // namespace tolvan
