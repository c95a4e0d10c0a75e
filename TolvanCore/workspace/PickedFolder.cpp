#include "TolvanCore/workspace/PickedFolder.h"

#include <filesystem>

#include "TolvanCore/io/CanonicalPath.h"

namespace tolvan {

PickedFolder PickedFolder::classify(const std::string& picked, const std::string& stopAt,
                                    const std::function<bool(const std::string&)>& isRepo) {
    const std::string path = canonicalPath(picked);
    if (isRepo(path)) return repo(path);
    const std::string stop = canonicalPath(stopAt);
    // Only an exact match of the stop folder ends the walk early; a folder
    // beside or above it walks up to "/".
    for (std::string above = std::filesystem::path(path).parent_path().string();
         !above.empty() && above != "/" && above != stop; above = std::filesystem::path(above).parent_path().string()) {
        if (isRepo(above)) return inside(path, above);
    }
    return folder(path);
}

}  // namespace tolvan
