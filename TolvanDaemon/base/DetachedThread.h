#pragma once
// Background work on a thread that nobody joins. The system may refuse the
// thread (no memory for its stack, too many threads in the process): then
// nothing runs and the caller is told, instead of an exception that would
// leave its own state half made. What the body throws ends the body alone,
// never the box: it is written as one `tolvand:` line on standard error.

#include <functional>
#include <string_view>

namespace tolvan {

// Starts `body` on a detached thread; false when no thread could be made,
// and `body` has not run. `what` names the work in the line of a body that
// threw ("the grammar loading").
bool startDetached(std::string_view what, std::function<void()> body) noexcept;

// Runs `body`, catching what it throws into one `tolvand:` line naming
// `what`: for the bodies of threads and tasks whose exception would
// otherwise end the process.
void runGuarded(std::string_view what, const std::function<void()>& body) noexcept;

}  // namespace tolvan
