#pragma once
// One index of a table as the box reports it, the primary-key index included.

#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace tolvan {

struct DBIndex {
    std::string name;
    std::vector<std::string> columns;  // in index order
    bool unique = false;
    bool primary = false;    // backs the primary key
    std::string definition;  // the creating statement as the database reports it; may be empty
    bool operator==(const DBIndex&) const = default;
};

void to_json(nlohmann::json& j, const DBIndex& v);
void from_json(const nlohmann::json& j, DBIndex& v);

}  // namespace tolvan
