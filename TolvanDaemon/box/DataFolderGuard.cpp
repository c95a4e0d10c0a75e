/*
 * Compares two folders by their resolved paths, component by component, and words what there is to
 * say about the data folder. checked() drives the rest: it takes the first candidate resource
 * folder, lets refusal() judge the pair, and only then lets leftovers() look inside. A refused
 * folder therefore keeps its mode, since the one change made here, the chmod, sits in leftovers().
 */
#include "TolvanDaemon/box/DataFolderGuard.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <iterator>
#include <stdexcept>
#include <system_error>
#include <vector>

#include "TolvanSymbols/packs/SymbolResources.h"

namespace tolvan::DataFolderGuard {
namespace {

namespace fs = std::filesystem;

// A folder's real path where it is there, else its normal form.
fs::path comparable(const fs::path& path) {
    std::error_code error;
    const fs::path real = fs::weakly_canonical(fs::absolute(path, error), error);
    return error ? path.lexically_normal() : real;
}

bool isWithin(const fs::path& inner, const fs::path& outer) {
    // Whole components are compared, so /opt/ab is not within /opt/a. An outer path written
    // /opt/a/ ends in an empty component: against /opt/a the walk stops there, and the second test
    // below still answers true.
    const auto [end, rest] = std::mismatch(outer.begin(), outer.end(), inner.begin(), inner.end());
    return end == outer.end() || (std::next(end) == outer.end() && end->empty());
}

}  // namespace

std::optional<std::string> refusal(const fs::path& data, const fs::path& resources) {
    if (data.empty() || resources.empty()) return std::nullopt;
    const fs::path ours = comparable(data);
    const fs::path installed = comparable(resources);
    if (!isWithin(ours, installed) && !isWithin(installed, ours)) return std::nullopt;
    return "the data folder " + data.string() + " shares its place with the program's own files in " +
           resources.string() + ", which an uninstall removes: choose another folder (XDG_DATA_HOME or --data)";
}

std::optional<std::string> leftovers(const fs::path& data) {
    std::error_code error;
    if (!fs::is_directory(data / SymbolResources::kBundleName, error)) return std::nullopt;
    std::string line = "tolvand: " + data.string() + " holds the packs and queries an older install put there (" +
                       SymbolResources::kBundleName +
                       " and the site folders in packs/); they are no longer read and can be removed, the box's "
                       "own files stay";
    struct stat st {};
    // 0755 & 077 is 055, so such a folder is changed; 0700 gives 0 and is left alone. A failed
    // chmod only leaves the note out of the line.
    if (::stat(data.c_str(), &st) == 0 && (st.st_mode & 077) != 0 && ::chmod(data.c_str(), 0700) == 0)
        line += "; the folder is made 0700 again";
    return line;
}

fs::path checked(const fs::path& data, const std::function<void(const std::string&)>& log) {
    const std::vector<fs::path> folders = SymbolResources::candidates(SymbolResources::runningExecutable());
    if (!folders.empty())
        if (auto refused = refusal(data, folders.front())) throw std::runtime_error(*refused);
    if (auto line = leftovers(data)) {
        // A given log gets the bare line; standard error needs the newline added.
        if (log) {
            log(*line);
        } else {
            *line += '\n';
            [[maybe_unused]] const auto written = ::write(STDERR_FILENO, line->data(), line->size());
        }
    }
    return data;
}

}  // namespace tolvan::DataFolderGuard
