#pragma once
// Body of a stash action (apply, pop, drop): optionally the hash of the stash
// the user chose, so the box can check that the index still names it.

#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

namespace tolvan {

// A stash action body the strict reader refuses. Carries no message: the
// caller words the refusal with the body it expects.
struct StashBodyError {};

struct GitStashRequest {
    std::optional<std::string> hash;

    // The strict reader the box uses on a stash action's raw body: an empty
    // or blank body and an empty object carry no hash; otherwise the body
    // must be an object whose single member "hash" holds 40 or 64 lower-case
    // hexadecimal digits. Anything else throws StashBodyError.
    static std::optional<std::string> hashFromBody(std::string_view body);
};

void to_json(nlohmann::json& j, const GitStashRequest& v);
void from_json(const nlohmann::json& j, GitStashRequest& v);

}  // namespace tolvan
