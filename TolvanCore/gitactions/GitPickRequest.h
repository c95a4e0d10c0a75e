#pragma once
// Body of a cherry-pick or revert of one commit.

#include <string>

#include <nlohmann/json_fwd.hpp>

namespace tolvan {

struct GitPickRequest {
    std::string hash;

    bool operator==(const GitPickRequest&) const = default;
};

void to_json(nlohmann::json& j, const GitPickRequest& v);
void from_json(const nlohmann::json& j, GitPickRequest& v);

}  // namespace tolvan
