#pragma once
// The server's own creating text of one table or view (MySQL and MariaDB
// answer SHOW CREATE TABLE); absent where the engine keeps no such text, and
// the client then builds one from the schema record.

#include <optional>
#include <string>

#include <nlohmann/json_fwd.hpp>

namespace tolvan {

struct TableDDL {
    std::optional<std::string> text;
    bool operator==(const TableDDL&) const = default;
};

void to_json(nlohmann::json& j, const TableDDL& v);
void from_json(const nlohmann::json& j, TableDDL& v);

}  // namespace tolvan
