#pragma once
// The data folder holds the user's own files alone. An install never writes
// into it (the program's packs and queries are in <prefix>/lib/tolvanbox), but
// an older layout put them in <prefix>/share/tolvanbox, which under the prefix
// ~/.local is the data folder itself: such a folder is used as it is, its
// leftovers named once at start and kept, with everything of the user's; and
// a data folder that is, holds or lies in the program's own resource folder
// is refused, since the box's files would mix with what an uninstall removes.
// Any thread; plain calls on the file system.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace tolvan::DataFolderGuard {

// Why `data` may not be the data folder of a program whose resource folder is
// `resources`, or none.
std::optional<std::string> refusal(const std::filesystem::path& data, const std::filesystem::path& resources);

// The line for a data folder that holds what an older install put there,
// none when it holds nothing of the kind. Such a folder, which that install
// made 0755, is made 0700 again, as the box makes its folders.
std::optional<std::string> leftovers(const std::filesystem::path& data);

// Both, for this program: throws the refusal, writes the leftovers' line to
// `log` (standard error when none is given). Answers `data`.
std::filesystem::path checked(const std::filesystem::path& data,
                              const std::function<void(const std::string&)>& log = {});

}  // namespace tolvan::DataFolderGuard
