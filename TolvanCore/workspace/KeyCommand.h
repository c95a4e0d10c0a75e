#pragma once
// A command that can have keys, and the scope that acts on its chords. Plain
// values, safe to copy between threads.

#include <string>

#include <nlohmann/json_fwd.hpp>

namespace tolvan {

// Who acts on a chord: the whole window, the focused text editor, or the
// focused card that owns the command. One chord may serve several scopes.
enum class KeyScope { App, Editor, Card };

struct KeyCommand {
    std::string id;     // dotted lowerCamelCase: "card.newSQL"
    std::string title;  // shown to the user
    std::string group;  // display group: "Cards", "Go", ...
    KeyScope scope = KeyScope::App;

    bool operator==(const KeyCommand&) const = default;
};

void to_json(nlohmann::json& j, const KeyScope& v);
void from_json(const nlohmann::json& j, KeyScope& v);

}  // namespace tolvan
