#pragma once
// Asks the box to start, stop or restart one compose service. The verb is
// strict: an unknown verb fails the whole request, so nothing is acted on.

#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

namespace tolvan {

enum class ComposeVerb { Start, Stop, Restart };

inline constexpr ComposeVerb kAllComposeVerbs[] = {ComposeVerb::Start, ComposeVerb::Stop, ComposeVerb::Restart};

std::string_view composeVerbName(ComposeVerb verb);
// Exact and case-sensitive; none for any other text.
std::optional<ComposeVerb> composeVerbFromName(std::string_view name);

struct ComposeActionRequest {
    std::string root;     // as GET compose takes it
    std::string service;  // as the compose file declares it
    ComposeVerb verb = ComposeVerb::Start;

    bool operator==(const ComposeActionRequest&) const = default;
};

void to_json(nlohmann::json& j, ComposeVerb v);
void from_json(const nlohmann::json& j, ComposeVerb& v);
void to_json(nlohmann::json& j, const ComposeActionRequest& v);
void from_json(const nlohmann::json& j, ComposeActionRequest& v);

}  // namespace tolvan
