#pragma once
// One folder the box offers for listing, reading, searching and indexing: a
// registered repository or a plain folder. Plain value; its id is a slug.

#include <string>

#include <nlohmann/json_fwd.hpp>

namespace tolvan {

struct FileRoot {
    std::string id;
    std::string name;
    std::string path;  // absolute, on the box's disk
    bool isRepo = false;

    bool operator==(const FileRoot&) const = default;
};

void to_json(nlohmann::json& j, const FileRoot& v);
void from_json(const nlohmann::json& j, FileRoot& v);

}  // namespace tolvan
