#pragma once
// Whether git is usable on the box: its version text and, when it is not,
// the sentence that says why. Plain value.

#include <optional>
#include <string>

#include <nlohmann/json_fwd.hpp>

namespace tolvan {

struct GitEnvironment {
    std::string version;  // empty when git is missing
    bool supported = false;
    std::optional<std::string> problem;
    std::optional<bool> quietFetch;  // a box always sends true
    std::optional<bool> missing;     // absent from older boxes

    // An older box leaves `missing` out; that reads as git being present.
    bool isMissing() const { return missing.value_or(false); }

    bool operator==(const GitEnvironment&) const = default;
};

void to_json(nlohmann::json& j, const GitEnvironment& v);
void from_json(const nlohmann::json& j, GitEnvironment& v);

}  // namespace tolvan
