#pragma once
// After git deleted untracked files, the folders that held them may be left
// empty; a discarded new folder should go as a whole. Removes, deepest first,
// every folder of the removed paths that is empty now, then the parents that
// this emptied in turn, and never a folder that still holds anything, nor the
// checkout's own folder. Never fails: a folder that cannot go stays.

#include <filesystem>
#include <string>
#include <vector>

namespace tolvan {

// `removed`: the deleted files' paths relative to `root`, "/"-separated.
void removeEmptiedFolders(const std::vector<std::string>& removed, const std::filesystem::path& root);

}  // namespace tolvan
