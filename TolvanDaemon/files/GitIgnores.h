#pragma once
// What git ignores in a checkout, asked through the box's git runner as a
// read (configuration scan, guards, the per-checkout gate). Paths travel
// NUL-separated both ways (-z), so names with non-ASCII bytes, quotes or
// line feeds come back exactly as they went in. Never fails: any failure of
// git counts as nothing ignored. Blocks while git runs; any thread.

#include <set>
#include <string>
#include <vector>

namespace tolvan {

// The subset of root-relative `paths` that git ignores in the checkout
// `repo`, asked in chunks of kCheckIgnoreChunk; ".git" and paths below it are
// never asked.
inline constexpr std::size_t kCheckIgnoreChunk = 500;
std::set<std::string> ignoredPaths(const std::vector<std::string>& paths, const std::string& repo);

// The folders git ignores in the checkout (untracked, as whole folders),
// root-relative without a trailing "/". Single ignored files are not named.
std::set<std::string> gitIgnoredFolders(const std::string& repo);

// The pieces of NUL-separated output, empty pieces dropped.
std::vector<std::string> splitNulTerminated(std::string_view output);

}  // namespace tolvan
