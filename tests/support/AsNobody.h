#pragma once
// Runs a piece of a test as the user "nobody", for the behaviour of files
// and folders that user may not read or search: the tests run as root, to
// whom every permission is granted. The piece runs in a forked child that
// drops its groups and ids before it starts, so it must build what it uses
// itself (no threads or locks of the parent come along) and tell its
// findings as text. Killed when it has not answered within the deadline.

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>

namespace tolvan::testing {

// The ids of "nobody".
uid_t nobodyUser();
gid_t nobodyGroup();

// Hands `path` and everything below it to nobody.
void giveToNobody(const std::filesystem::path& path);

// What `body` answered, run as nobody; "threw: <what>" when it threw.
// Throws std::runtime_error when the child fails to answer in `deadline`.
std::string runAsNobody(const std::function<std::string()>& body,
                        std::chrono::steady_clock::duration deadline = std::chrono::seconds(30));

}  // namespace tolvan::testing
