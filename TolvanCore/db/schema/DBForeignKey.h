#pragma once
// One foreign-key constraint of a table as the box reports it.

#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace tolvan {

struct DBForeignKey {
    std::string name;
    std::vector<std::string> columns;  // the referencing columns
    std::string referencedSchema;
    std::string referencedTable;
    std::vector<std::string> referencedColumns;  // paired with `columns` by position

    bool operator==(const DBForeignKey&) const = default;
};

void to_json(nlohmann::json& j, const DBForeignKey& v);
void from_json(const nlohmann::json& j, DBForeignKey& v);

}  // namespace tolvan
