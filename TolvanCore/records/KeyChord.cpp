#include "TolvanCore/records/KeyChord.h"

#include <array>
#include <charconv>
#include <memory>

#include <unicode/brkiter.h>
#include <unicode/locid.h>
#include <unicode/normalizer2.h>
#include <unicode/unistr.h>

#include "TolvanCore/json/RecordCoding.h"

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

bool isAscii(std::string_view s) {
    for (unsigned char c : s)
        if (c >= 0x80) return false;
    return true;
}

std::string changeCase(std::string_view s, bool upper) {
    if (isAscii(s)) {
        std::string out(s);
        for (char& c : out) {
            if (upper && c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
            if (!upper && c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        }
        return out;
    }
    icu::UnicodeString u = icu::UnicodeString::fromUTF8(icu::StringPiece(s.data(), static_cast<int32_t>(s.size())));
    if (upper)
        u.toUpper(icu::Locale::getRoot());
    else
        u.toLower(icu::Locale::getRoot());
    std::string out;
    u.toUTF8String(out);
    return out;
}

// One user-perceived character (a grapheme cluster), as a key that types text is.
bool isSingleCharacter(std::string_view s) {
    if (s.empty()) return false;
    if (isAscii(s)) return s.size() == 1 || s == "\r\n";
    const icu::UnicodeString u =
        icu::UnicodeString::fromUTF8(icu::StringPiece(s.data(), static_cast<int32_t>(s.size())));
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::BreakIterator> it(icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
    if (U_FAILURE(status)) return false;
    it->setText(u);
    it->first();
    return it->next() == u.length();
}

// An optional sign and decimal digits that fit a signed 64-bit integer.
bool isDecimalInteger(std::string_view s) {
    if (!s.empty() && s.front() == '+') {
        s.remove_prefix(1);
        if (!s.empty() && s.front() == '-') return false;
    }
    if (s.empty()) return false;
    std::int64_t value = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    return ec == std::errc() && end == s.data() + s.size();
}

bool isFunctionKeyName(std::string_view lowerKey) {
    return lowerKey.size() >= 2 && lowerKey.front() == 'f' && isDecimalInteger(lowerKey.substr(1));
}

// The key in NFC, so that canonically equivalent keys compare and hash alike.
std::string normalizedKey(std::string_view key) {
    if (isAscii(key)) return std::string(key);
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* nfc = icu::Normalizer2::getNFCInstance(status);
    if (U_FAILURE(status)) return std::string(key);
    const icu::UnicodeString u = nfc->normalize(
        icu::UnicodeString::fromUTF8(icu::StringPiece(key.data(), static_cast<int32_t>(key.size()))), status);
    if (U_FAILURE(status)) return std::string(key);
    std::string out;
    u.toUTF8String(out);
    return out;
}

bool keysEqual(std::string_view a, std::string_view b) {
    if (a == b) return true;
    if (isAscii(a) && isAscii(b)) return false;
    return normalizedKey(a) == normalizedKey(b);
}

constexpr auto kChordFields = [](auto& v, auto& field) {
    field("key", v.key);
    field("modifiers", v.modifiers);
};

}  // namespace

KeyChord::KeyChord(std::string_view key, Modifiers modifiers) : key(changeCase(key, false)), modifiers(modifiers) {}

const KeyChord& KeyChord::doubleShift() {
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
        stripped = false;
        for (const auto& [name, modifier] : kModifierGlyphs) {
            if (label.size() > name.size() + 1 && label.starts_with(name) && label[name.size()] == '+') {
                label.remove_prefix(name.size() + 1);
                modifiers.insert(modifier);
                stripped = true;
            }
        }
    }
    if (label.empty()) return std::nullopt;
    for (const auto& [name, shown] : kKeyGlyphs)
        if (label == shown) return KeyChord(name, modifiers);
    if (isSingleCharacter(label)) return KeyChord(label, modifiers);
    const std::string lower = changeCase(label, false);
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
    out += changeCase(key, true);
    return out;
}

bool KeyChord::isFunctionKey() const { return isFunctionKeyName(key); }

bool KeyChord::isShortcut() const {
    return *this == doubleShift() || isFunctionKey() || modifiers.contains(KeyModifier::Command) ||
           modifiers.contains(KeyModifier::Control);
}

bool KeyChord::operator==(const KeyChord& other) const {
    return modifiers == other.modifiers && keysEqual(key, other.key);
}

void to_json(Json& j, const KeyModifiers& v) { j = v.rawValue; }
void from_json(const Json& j, KeyModifiers& v) { coding::decodeInteger(j, v.rawValue); }
void to_json(Json& j, const KeyChord& v) { encodeRecord(j, v, kChordFields); }
void from_json(const Json& j, KeyChord& v) { decodeRecord(j, v, kChordFields, "KeyChord"); }

}  // namespace tolvan

std::size_t std::hash<tolvan::KeyChord>::operator()(const tolvan::KeyChord& chord) const noexcept {
    return std::hash<std::string>{}(tolvan::normalizedKey(chord.key)) * 31 + chord.modifiers.rawValue;
}
