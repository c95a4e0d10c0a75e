#pragma once
// The shell runs on the wire (see WireOp.h).

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "TolvanCore/client/wire/WireOp.h"

namespace tolvan {

struct Uuid;
struct ShellRunRequest;
struct ShellStatus;
struct ShellPoll;
struct ShellRecentEntry;

// clang-format off
#define TOLVAN_SHELL_WIRE(OP, C)                                                                                     \
    OP(C, plain, ShellStatus, startShellRun, ShellRunRequest, "POST", "/shell/runs", (),                            \
       (const ShellRunRequest& request), (request))                                                                   \
    /* Output from line `after` on. The box holds the call until there is some, the run ended or `wait` passed     \
       (it caps the wait at 2 s); poll again with the answer's `next`. */                                             \
    OP(C, plain, ShellPoll, pollShellRun, void, "GET", "/shell/runs/:id", ("after", "wait"),                        \
       (const Uuid& runId, std::int64_t after, std::chrono::milliseconds wait), (runId, after, wait))                 \
    OP(C, plain, void, stopShellRun, void, "DELETE", "/shell/runs/:id", (), (const Uuid& runId), (runId))            \
    /* The roots go as one item, joined by commas; it is sent even for no roots: an empty list is a question too. */ \
    OP(C, plain, std::vector<ShellRecentEntry>, shellRecent, void, "GET", "/shell/recent", ("roots"),               \
       (const std::vector<std::string>& rootIds), (rootIds))
// clang-format on

namespace wire {
TOLVAN_SHELL_WIRE(TOLVAN_WIRE_ROW, _)
}  // namespace wire

// The route of each row, in TolvanDaemon/routes/ShellRoutes.cpp (see Serves).
namespace routes {
struct Shell;
void startShellRun(const Shell&, Serves<wire::startShellRun>);
void pollShellRun(const Shell&, Serves<wire::pollShellRun>);
void stopShellRun(const Shell&, Serves<wire::stopShellRun>);
void shellRecent(const Shell&, Serves<wire::shellRecent>);
}  // namespace routes
TOLVAN_SHELL_WIRE(TOLVAN_WIRE_SERVED, _)

}  // namespace tolvan
