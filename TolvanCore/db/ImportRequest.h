#pragma once
// Pasted text (a connection URL or a .env file) to search for a connection.

#include <string>

#include <nlohmann/json_fwd.hpp>

namespace tolvan {

struct ImportRequest {
    std::string text;
    bool operator==(const ImportRequest&) const = default;
};

void to_json(nlohmann::json& j, const ImportRequest& v);
void from_json(const nlohmann::json& j, ImportRequest& v);

}  // namespace tolvan
