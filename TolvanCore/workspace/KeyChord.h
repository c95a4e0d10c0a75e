#pragma once
// One keyboard shortcut: a key name and a set of modifier keys. A plain value,
// safe to copy between threads.
//
// The four modifier bits keep their stored values; on this desktop `command`
// is the Ctrl key, `option` Alt, `shift` Shift and `control` the Super key, and
// labels are written the Linux way ("Ctrl+Shift+T").

#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include <nlohmann/json_fwd.hpp>

namespace tolvan {

enum class KeyModifier : std::uint8_t {
    Command = 1,  // Ctrl
    Shift = 2,
    Option = 4,   // Alt
    Control = 8,  // Super
};

// A set of modifier keys in one byte. Bits other than the four named ones are
// kept as read and take no part in labels or tests.
struct KeyModifiers {
    std::uint8_t rawValue = 0;

    constexpr KeyModifiers() = default;
    constexpr explicit KeyModifiers(std::uint8_t raw) : rawValue(raw) {}
    constexpr KeyModifiers(std::initializer_list<KeyModifier> members) {
        for (KeyModifier m : members) rawValue = static_cast<std::uint8_t>(rawValue | static_cast<std::uint8_t>(m));
    }

    constexpr bool contains(KeyModifier m) const { return (rawValue & static_cast<std::uint8_t>(m)) != 0; }
    constexpr void insert(KeyModifier m) {
        rawValue = static_cast<std::uint8_t>(rawValue | static_cast<std::uint8_t>(m));
    }
    constexpr bool operator==(const KeyModifiers&) const = default;
};

struct KeyChord {
    using Modifiers = KeyModifiers;

    std::string key;  // lower case: "t", "[", "return", "f12", "shiftshift"
    Modifiers modifiers;

    KeyChord() = default;
    // Lower-cases the key; a chord read from JSON keeps its key as read.
    KeyChord(std::string_view key, Modifiers modifiers);

    // Shift pressed twice; the only chord whose label is not modifiers plus key.
    static const KeyChord& doubleShift();
    // Key names and the texts labels show for them.
    static std::span<const std::pair<std::string_view, std::string_view>> keyGlyphs();
    // Modifier names in label order, each with the bit it stands for.
    static std::span<const std::pair<std::string_view, KeyModifier>> modifierGlyphs();

    // The chord a label reads as, or none when the text is not a label.
    static std::optional<KeyChord> fromLabel(std::string_view label);

    std::string label() const;   // "Ctrl+Shift+T", "Alt+F12", "Double Shift"
    bool isFunctionKey() const;  // "f" followed by a decimal number
    bool isShortcut() const;     // can serve without typing a character

    // Keys compare as texts (canonically equivalent texts are equal), modifiers
    // by their whole byte.
    bool operator==(const KeyChord& other) const;
};

void to_json(nlohmann::json& j, const KeyModifiers& v);
void from_json(const nlohmann::json& j, KeyModifiers& v);
void to_json(nlohmann::json& j, const KeyChord& v);
void from_json(const nlohmann::json& j, KeyChord& v);

}  // namespace tolvan

// Agrees with KeyChord's equality: canonically equivalent keys hash alike.
template <>
struct std::hash<tolvan::KeyChord> {
    std::size_t operator()(const tolvan::KeyChord& chord) const noexcept;
};
