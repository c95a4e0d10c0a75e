#pragma once
// The full message (subject and body) of the last commit. Plain value.

#include <string>

#include <nlohmann/json_fwd.hpp>

namespace tolvan {

struct GitLastMessage {
    std::string message;

    bool operator==(const GitLastMessage&) const = default;
};

void to_json(nlohmann::json& j, const GitLastMessage& v);
void from_json(const nlohmann::json& j, GitLastMessage& v);

}  // namespace tolvan
