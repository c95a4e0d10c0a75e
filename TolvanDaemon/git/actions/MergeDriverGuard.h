#pragma once
// A merge that a device this computer does not trust asked for (a pull that
// merges or rebases, a cherry-pick, a revert, a stash applied) runs without
// the repository's own merge drivers: git then stops on the first path such
// a driver merges with "cannot run", part way through. The guard refuses
// the merge before git starts when a path of the checkout is merged by one.

#include <string_view>

namespace tolvan {

struct GitRunner;

// Does nothing unless the thread runs an untrusted device's Git write
// (GitRunner::isolatedWrite). `what` names the action in the refusal ("a
// cherry-pick"). Throws DaemonError::forbidden to refuse; a failing git read
// fails the call.
void refuseMergeWithoutDrivers(const GitRunner& read, std::string_view what);

}  // namespace tolvan
