#pragma once
// The shell runs on the wire (see WireOp.h).

#include <vector>

#include "TolvanCore/client/WireOp.h"

namespace tolvan {

struct ShellRunRequest;
struct ShellStatus;
struct ShellPoll;
struct ShellRecentEntry;

namespace wire {

inline constexpr WireOp<ShellRunRequest, ShellStatus> startShellRun{{"startShellRun", "POST", "/shell/runs"}};
// Query: "after" (the first line wanted) and "wait" (milliseconds).
inline constexpr WireOp<void, ShellPoll> pollShellRun{{"pollShellRun", "GET", "/shell/runs/:id"}};
inline constexpr WireOp<void, void> stopShellRun{{"stopShellRun", "DELETE", "/shell/runs/:id"}};
// Query: "roots", the root ids joined by commas.
inline constexpr WireOp<void, std::vector<ShellRecentEntry>> shellRecent{{"shellRecent", "GET", "/shell/recent"}};

}  // namespace wire
}  // namespace tolvan
