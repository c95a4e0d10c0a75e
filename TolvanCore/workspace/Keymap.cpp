/*
 * Works out which chords a command has and which commands hold a chord. Lookups by chord walk the
 * catalogue and ask chords() for each command of the wanted scope, so user changes and preset
 * defaults are weighed in one place. Nothing is cached, so an edit to the preset or the changes
 * shows in the next call.
 */
#include "TolvanCore/workspace/Keymap.h"

#include <algorithm>

#include "TolvanCore/json/RecordCoding.h"
#include "TolvanCore/workspace/KeyCommands.h"

namespace tolvan {
namespace {

constexpr std::array<std::pair<std::string_view, std::string_view>, 2> kSharedPairs{{
    {"sql.run", "changes.commit"},
    {"sql.cancel", "shell.cancel"},
}};

// Tests both orders, since conflicts() may be asked from either side of a pair.
bool isSharedPair(std::string_view a, std::string_view b) {
    return std::any_of(kSharedPairs.begin(), kSharedPairs.end(), [&](const auto& pair) {
        return (pair.first == a && pair.second == b) || (pair.first == b && pair.second == a);
    });
}

bool holds(const std::vector<KeyChord>& chords, const KeyChord& chord) {
    return std::find(chords.begin(), chords.end(), chord) != chords.end();
}

constexpr auto kKeymapFields = [](auto& v, auto& field) {
    field("preset", v.preset);
    field("changes", v.changes);
};

}  // namespace

const std::array<std::pair<std::string_view, std::string_view>, 2>& Keymap::sharedPairs() { return kSharedPairs; }

std::vector<KeyChord> Keymap::chords(std::string_view commandId) const {
    // The test is for an entry, not for a filled list: an empty one returns here, so a command
    // whose keys were removed does not regain its defaults.
    if (const auto it = changes.find(commandId); it != changes.end()) return it->second;
    const KeyDefaults& defaults = keymapPresetDefaults(preset);
    if (const auto it = defaults.find(commandId); it != defaults.end()) return it->second;
    return {};
}

bool Keymap::isChanged(std::string_view commandId) const {
    const auto entry = changes.find(commandId);
    if (entry == changes.end()) return false;
    const KeyDefaults& defaults = keymapPresetDefaults(preset);
    const auto it = defaults.find(commandId);
    // An entry equal to the default is no change. List order counts, so the same two chords
    // swapped are a change.
    return it == defaults.end() || it->second != entry->second;
}

std::optional<std::string> Keymap::command(const KeyChord& chord, KeyScope scope) const {
    for (const KeyCommand& c : KeyCommands::all())
        if (c.scope == scope && holds(chords(c.id), chord)) return c.id;
    return std::nullopt;
}

std::vector<std::string> Keymap::conflicts(const KeyChord& chord, std::string_view commandId) const {
    const auto& byID = KeyCommands::byID();
    const auto target = byID.find(commandId);
    // An unknown id has no scope to compare against, so it reports no conflicts.
    if (target == byID.end()) return {};
    std::vector<std::string> out;
    for (const KeyCommand& c : KeyCommands::all()) {
        if (c.id == commandId || c.scope != target->second.scope) continue;
        if (isSharedPair(c.id, commandId)) continue;
        if (holds(chords(c.id), chord)) out.push_back(c.id);
    }
    return out;
}

void to_json(Json& j, const Keymap& v) { encodeRecord(j, v, kKeymapFields); }
void from_json(const Json& j, Keymap& v) { decodeRecord(j, v, kKeymapFields, "Keymap"); }

}  // namespace tolvan
