#pragma once
// A saved piece of SQL, which may hold {{name}} placeholders. The snippet
// store keeps these in "snippets.json". Plain value.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

namespace tolvan {

struct Snippet {
    std::string id;  // slug: lower-case ASCII letters, digits and "-"
    std::string name;
    std::optional<std::string> connection;  // absent: usable on any connection
    std::string sql;

    // The default id for a name: lower-cased, split at every character that is
    // not an ASCII letter or digit, joined with "-", cut to 60 characters;
    // "snippet" when nothing remains.
    static std::string slug(std::string_view name);

    bool operator==(const Snippet&) const = default;
};

void to_json(nlohmann::json& j, const Snippet& v);
void from_json(const nlohmann::json& j, Snippet& v);

}  // namespace tolvan

template <>
struct std::hash<tolvan::Snippet> {
    std::size_t operator()(const tolvan::Snippet& s) const noexcept {
        return std::hash<std::string>()(s.id) ^ (std::hash<std::string>()(s.sql) << 1);
    }
};
