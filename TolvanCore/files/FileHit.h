#pragma once
// One answer of the file finder: a file of a root.

#include <string>

#include <nlohmann/json_fwd.hpp>

namespace tolvan {

struct FileHit {
    std::string root;
    std::string path;  // relative to the root

    bool operator==(const FileHit&) const = default;
};

void to_json(nlohmann::json& j, const FileHit& v);
void from_json(const nlohmann::json& j, FileHit& v);

}  // namespace tolvan
