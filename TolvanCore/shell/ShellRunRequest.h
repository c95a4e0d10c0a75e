#pragma once
// What a client asks the box to run: a command in a root (optionally a folder
// below it, or inside a compose service), with an optional time limit.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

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

    // An empty folder or service becomes an absent one; decoding keeps an
    // empty text as given.
    static ShellRunRequest make(std::string root, std::optional<std::string> dir, std::string command,
                                std::optional<std::int64_t> timeout, std::optional<std::string> service);

    // Where a run happens, as one text: the root, "/" and the folder when
    // there is one, then a NUL, "@" and the service when there is one. The
    // NUL keeps a service apart from any folder name.
    static std::string target(std::string_view root, const std::optional<std::string>& dir,
                              const std::optional<std::string>& service);

    bool operator==(const ShellRunRequest&) const = default;
};

void to_json(nlohmann::json& j, const ShellRunRequest& v);
void from_json(const nlohmann::json& j, ShellRunRequest& v);

}  // namespace tolvan
