#pragma once
// What a client asks the box to run: a command in a root (optionally a folder
// below it, or inside a compose service), with an optional time limit.

#include <cstdint>
#include <optional>
#include <string>

#include <nlohmann/json_fwd.hpp>

namespace tolvan {

struct ShellRunRequest {
    static constexpr std::int64_t kDefaultTimeout = 600;
    static constexpr std::int64_t kMaxTimeout = 3600;
    static constexpr std::int64_t kMaxCommandBytes = 16384;

    std::string root;
    std::optional<std::string> dir;
    std::string command;
    std::optional<std::int64_t> timeout;  // seconds
    std::optional<std::string> service;
    bool operator==(const ShellRunRequest&) const = default;
};

void to_json(nlohmann::json& j, const ShellRunRequest& v);
void from_json(const nlohmann::json& j, ShellRunRequest& v);

}  // namespace tolvan
