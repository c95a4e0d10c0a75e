#pragma once

// What callers other than this computer may do. The admin socket answers only
// the box's own user and so counts as this computer; a paired device, an
// agent, or a request without a principal is someone else, and its changes
// pass the project switches that only this computer can turn on. The agent
// socket's read-only rule itself is a middleware in front of every route.

#include <optional>
#include <set>
#include <string>
#include <string_view>

namespace tolvan {

class ProjectStore;
struct Investigation;
struct Principal;

// True for the admin socket only.
bool isThisComputer(const std::optional<Principal>& principal);

// Throws forbidden with `message` unless the caller is this computer.
void requireThisComputer(const std::optional<Principal>& principal, std::string_view message);

// The id under which projects hold `root`. A worktree checkout id (repo,
// "--", worktree) belongs to its repository's project once the box can
// resolve worktrees; until then, and for any other id, the id itself.
std::string projectRoot(std::string_view root);

// The file roots of `sent` whose unsaved drafts the caller may not change:
// none for this computer; for anyone else each file card's root whose
// project does not take file edits from other devices.
std::set<std::string> lockedFileRoots(const Investigation& sent, const std::optional<Principal>& principal,
                                      ProjectStore& projects);

}  // namespace tolvan
