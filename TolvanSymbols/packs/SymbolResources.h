#pragma once
// Where the program's own resources are: the folder of tags queries
// ("TolvanKit_TolvanSymbols.bundle") and the program's pack folder (the
// grammar objects it ships, laid out like a release download site). Each is
// looked for once per process: in "../lib/tolvanbox" above the executable
// (symbolic links resolved), then beside the executable. Never in a share
// folder: under the prefix ~/.local, share/tolvanbox is the user's data folder. Every program of a
// build lies in a folder right below the build folder, so the build's own
// share folder is the one above it, as an install's is; an installed program
// never looks into the build that made it.

#include <filesystem>
#include <optional>
#include <vector>

namespace tolvan {

class SymbolResources {
public:
    static constexpr const char* kBundleName = "TolvanKit_TolvanSymbols.bundle";

    // The resource root of the query folder: its "Contents/Resources" when it
    // has that layout, else the folder itself. None when no candidate has it.
    static const std::optional<std::filesystem::path>& queryBundle();
    static const std::optional<std::filesystem::path>& programPacks();
    // Where the program's pack folder belongs, whether or not it is there:
    // the first candidate's, so that a missing one is named where it was
    // looked for. Empty when the program cannot name its own file.
    static std::filesystem::path expectedPacks();

    // This process's executable, its links resolved; empty when it cannot tell.
    static std::filesystem::path runningExecutable();
    // The folders tried, in order, for an executable at `executable`.
    static std::vector<std::filesystem::path> candidates(const std::filesystem::path& executable);
    static std::optional<std::filesystem::path> findBundle(const std::vector<std::filesystem::path>& candidates);
};

}  // namespace tolvan
