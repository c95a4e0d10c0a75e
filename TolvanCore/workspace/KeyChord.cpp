/*
 * Turns key chords into label text and back, reads and writes them as JSON, and defines when two
 * are equal. Parsing strips modifier names from the front of a label and then matches what is left
 * as a named key, a single character or a function key; writing goes through the same two glyph
 * tables, so a table edit changes both directions. Equality and hashing both treat canonically
 * equivalent key texts as one, so they have to change together.
 */
#include "TolvanCore/workspace/KeyChord.h"

#include <array>
#include <charconv>
#include <utility>

#include "TolvanCore/json/RecordCoding.h"
#include "TolvanCore/text/UnicodeCompare.h"
#include "TolvanCore/text/UnicodeText.h"
#include "TolvanCore/text/Utf16.h"

namespace tolvan {
namespace {

// Named keys as a Linux desktop labels them. "print" is here because the
// desktop reserves the Print key and its label should read as users know it.
constexpr std::array<std::pair<std::string_view, std::string_view>, 11> kKeyGlyphs{{
    {"return", "Enter"},
    {"escape", "Esc"},
    {"delete", "Backspace"},
    {"forwarddelete", "Delete"},
    {"tab", "Tab"},
    {"space", "Space"},
    {"left", "Left"},
    {"right", "Right"},
    {"up", "Up"},
    {"down", "Down"},
    {"print", "Print"},
}};

// The order labels write modifiers in, the one Qt and KDE use on Linux.
constexpr std::array<std::pair<std::string_view, KeyModifier>, 4> kModifierGlyphs{{
    {"Super", KeyModifier::Control},
    {"Ctrl", KeyModifier::Command},
    {"Alt", KeyModifier::Option},
    {"Shift", KeyModifier::Shift},
}};

constexpr std::string_view kDoubleShiftLabel = "Double Shift";

// One user-perceived character (a grapheme cluster), as a key that types text is.
bool isSingleCharacter(std::string_view s) { return !s.empty() && firstGraphemes(s, 1).size() == s.size(); }

// An optional sign and decimal digits that fit a signed 64-bit integer.
bool isDecimalInteger(std::string_view s) {
    // std::from_chars takes a minus sign but no plus, so the plus is removed by hand. The check
    // after it keeps "+-5" from being read as -5.
    if (!s.empty() && s.front() == '+') {
        s.remove_prefix(1);
        if (!s.empty() && s.front() == '-') return false;
    }
    if (s.empty()) return false;
    std::int64_t value = 0;
    // Parsing stops quietly at the first character that is not a digit, so "12x" is rejected by
    // the end test, while a number too large for 64 bits is rejected through `ec`.
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    return ec == std::errc() && end == s.data() + s.size();
}

bool isFunctionKeyName(std::string_view lowerKey) {
    // Expects a key already in lower case: "f12" passes with "12" as its number, "F12" does not. A
    // lone "f" is too short and stays a letter key.
    return lowerKey.size() >= 2 && lowerKey.front() == 'f' && isDecimalInteger(lowerKey.substr(1));
}

// One field list serves both encoding and decoding, so these names are the stored format.
constexpr auto kChordFields = [](auto& v, auto& field) {
    field("key", v.key);
    field("modifiers", v.modifiers);
};

}  // namespace

KeyChord::KeyChord(std::string_view key, Modifiers modifiers) : key(lowercased(key)), modifiers(modifiers) {}

const KeyChord& KeyChord::doubleShift() {
    // This key name is absent from the glyph table, which is why label() and fromLabel() both
    // handle the chord before anything else.
    static const KeyChord chord("shiftshift", {});
    return chord;
}

std::span<const std::pair<std::string_view, std::string_view>> KeyChord::keyGlyphs() { return kKeyGlyphs; }

std::span<const std::pair<std::string_view, KeyModifier>> KeyChord::modifierGlyphs() { return kModifierGlyphs; }

std::optional<KeyChord> KeyChord::fromLabel(std::string_view label) {
    if (label == kDoubleShiftLabel) return doubleShift();
    Modifiers modifiers;
    // A modifier name counts only with "+" and something after it, so "+" and
    // "Ctrl++" read as the plus key.
    for (bool stripped = true; stripped;) {
        // Passes repeat until one removes nothing, so modifiers may come in any order:
        // "Shift+Ctrl+T" loses "Shift+" in the first pass and "Ctrl+" in the second.
        stripped = false;
        for (const auto& [name, modifier] : kModifierGlyphs) {
            // The size test demands text after the plus, so "Ctrl+" alone is left whole and later
            // matches no key.
            if (label.size() > name.size() + 1 && label.starts_with(name) && label[name.size()] == '+') {
                label.remove_prefix(name.size() + 1);
                modifiers.insert(modifier);
                stripped = true;
            }
        }
    }
    // Only an empty input ends here, because stripping leaves at least one character.
    if (label.empty()) return std::nullopt;
    // Named keys match by exact case: "Enter" reads as return, "enter" does not read at all.
    for (const auto& [name, shown] : kKeyGlyphs)
        if (label == shown) return KeyChord(name, modifiers);
    if (isSingleCharacter(label)) return KeyChord(label, modifiers);
    const std::string lower = lowercased(label);
    if (isFunctionKeyName(lower)) return KeyChord(lower, modifiers);
    return std::nullopt;
}

std::string KeyChord::label() const {
    if (*this == doubleShift()) return std::string(kDoubleShiftLabel);
    std::string out;
    for (const auto& [name, modifier] : kModifierGlyphs) {
        if (modifiers.contains(modifier)) {
            out += name;
            out += '+';
        }
    }
    for (const auto& [name, shown] : kKeyGlyphs) {
        if (key == name) {
            out += shown;
            return out;
        }
    }
    // Keys without a glyph are shown in capitals: "t" gives "T" and "f12" gives "F12".
    out += uppercased(key);
    return out;
}

bool KeyChord::isFunctionKey() const { return isFunctionKeyName(key); }

bool KeyChord::isShortcut() const {
    // Alt or Shift alone is not enough: "Alt+T" fails, while "Alt+F12" passes because of its key.
    return *this == doubleShift() || isFunctionKey() || modifiers.contains(KeyModifier::Command) ||
           modifiers.contains(KeyModifier::Control);
}

bool KeyChord::operator==(const KeyChord& other) const {
    return modifiers == other.modifiers && canonicallyEqual(key, other.key);
}

void to_json(Json& j, const KeyModifiers& v) { j = v.rawValue; }
void from_json(const Json& j, KeyModifiers& v) { coding::decodeInteger(j, v.rawValue); }
void to_json(Json& j, const KeyChord& v) { encodeRecord(j, v, kChordFields); }
void from_json(const Json& j, KeyChord& v) { decodeRecord(j, v, kChordFields, "KeyChord"); }

}  // namespace tolvan

std::size_t std::hash<tolvan::KeyChord>::operator()(const tolvan::KeyChord& chord) const noexcept {
    // Hashing the key as spelled could put two equal chords in different buckets, and lookups
    // would miss.
    return std::hash<std::string>{}(tolvan::canonicalForm(chord.key)) * 31 + chord.modifiers.rawValue;
}
