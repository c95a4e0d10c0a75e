#pragma once
// The user's keymap: a preset plus per-command changes, and how a command's
// chords are found from it. A plain value; callers that share one between
// threads guard it themselves.

#include <array>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "TolvanCore/workspace/KeyChord.h"
#include "TolvanCore/workspace/KeyCommand.h"
#include "TolvanCore/workspace/KeymapPreset.h"

namespace tolvan {

struct Keymap {
    KeymapPreset preset = KeymapPreset::Tolvanbox;
    // Command id to the chords that replace the preset's defaults entirely; an
    // empty list means no keys. Ids the catalogue does not know are carried along.
    std::map<std::string, std::vector<KeyChord>, std::less<>> changes;

    // The two pairs of commands in one scope that may hold the same chord.
    static const std::array<std::pair<std::string_view, std::string_view>, 2>& sharedPairs();

    std::vector<KeyChord> chords(std::string_view commandId) const;  // the chords in force
    bool isChanged(std::string_view commandId) const;
    // The first command of the scope, in catalogue order, that holds the chord.
    std::optional<std::string> command(const KeyChord& chord, KeyScope scope) const;
    // Ids of the commands of the same scope that would lose the chord if it were
    // given to `commandId`, in catalogue order.
    std::vector<std::string> conflicts(const KeyChord& chord, std::string_view commandId) const;

    bool operator==(const Keymap&) const = default;
};

void to_json(nlohmann::json& j, const Keymap& v);
void from_json(const nlohmann::json& j, Keymap& v);

}  // namespace tolvan
