#pragma once
// Where the box keeps its files: $XDG_DATA_HOME/tolvanbox, else
// ~/.local/share/tolvanbox.

#include <filesystem>

namespace tolvan {

std::filesystem::path defaultDataFolder();

}  // namespace tolvan
