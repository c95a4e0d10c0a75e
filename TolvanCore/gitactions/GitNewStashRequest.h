/*
 * Declares the request as a plain value; nlohmann/json finds its two conversion functions by
 * argument-dependent lookup, so they belong in the struct's namespace.
 */
#pragma once
// Body of a new stash.

#include <optional>
#include <string>

#include <nlohmann/json_fwd.hpp>

namespace tolvan {

struct GitNewStashRequest {
    std::optional<std::string> message;
    bool includeUntracked = false;

    bool operator==(const GitNewStashRequest&) const = default;
};

void to_json(nlohmann::json& j, const GitNewStashRequest& v);
void from_json(const nlohmann::json& j, GitNewStashRequest& v);

}  // namespace tolvan
