#pragma once
// Which compose files a folder's stack is read from: one base file and at
// most one override file, each the first present of its names in a fixed
// order. Pure; any thread.

#include <set>
#include <string>
#include <vector>

namespace tolvan {

struct ComposeFiles {
    static constexpr const char* kBaseNames[] = {"compose.yaml", "compose.yml", "docker-compose.yaml",
                                                 "docker-compose.yml"};
    static constexpr const char* kOverrideNames[] = {"compose.override.yaml", "compose.override.yml",
                                                     "docker-compose.override.yaml", "docker-compose.override.yml"};

    // All eight names, built once.
    static const std::set<std::string>& allNames();
    // Of the names present in a folder: the base file, then the override
    // file when there is one. No base file: none at all.
    static std::vector<std::string> find(const std::set<std::string>& present);
};

}  // namespace tolvan
