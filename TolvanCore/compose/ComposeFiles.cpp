/*
 * Picks a folder's compose files by walking the fixed name arrays, so their order, not the set's,
 * decides which name wins.
 */
#include "TolvanCore/compose/ComposeFiles.h"

namespace tolvan {

const std::set<std::string>& ComposeFiles::allNames() {
    static const std::set<std::string> names = [] {
        std::set<std::string> all(std::begin(kBaseNames), std::end(kBaseNames));
        all.insert(std::begin(kOverrideNames), std::end(kOverrideNames));
        return all;
    }();
    return names;
}

std::vector<std::string> ComposeFiles::find(const std::set<std::string>& present) {
    std::vector<std::string> files;
    for (const char* base : kBaseNames) {
        if (present.count(base)) {
            files.emplace_back(base);
            break;
        }
    }
    if (files.empty()) return files;
    // The override is chosen independently of the base: docker-compose.yml may be paired with
    // compose.override.yaml.
    for (const char* override : kOverrideNames) {
        if (present.count(override)) {
            files.emplace_back(override);
            break;
        }
    }
    return files;
}

}  // namespace tolvan
