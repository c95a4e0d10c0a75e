/*
 * Tables of chords and labels check how a key chord prints, how a label is read back, what counts
 * as a shortcut, how chords compare and hash, and how they pass through JSON. The two ways in
 * treat the key differently: the constructor turns "T" into "t", while JSON decoding keeps the
 * text it was given. Modifiers are a set of bits, and bits without a name are kept and compared
 * although no label shows them. A label can therefore say less than the chord holds.
 */
#include "TolvanCore/workspace/KeyChord.h"

#include <gtest/gtest.h>

#include "TolvanCore/json/RecordCoding.h"

namespace tolvan {
namespace {

// Command is bit 1 and prints as Ctrl, while Control is the Super key. Writing
// KeyModifier::Control where Ctrl is meant gives a different chord that still compiles.
constexpr KeyModifier kCtrl = KeyModifier::Command;
constexpr KeyModifier kShift = KeyModifier::Shift;
constexpr KeyModifier kAlt = KeyModifier::Option;
constexpr KeyModifier kSuper = KeyModifier::Control;

// Named keys have labels of their own: "return" prints Enter, and "delete" prints Backspace
// because "forwarddelete" is the one that prints Delete. Other keys are upper-cased, accented
// letters included.
TEST(KeyChord, PrintsLinuxLabels) {
    const struct {
        KeyChord chord;
        const char* label;
    } cases[] = {
        {KeyChord::doubleShift(), "Double Shift"},
        {KeyChord("space", {kCtrl}), "Ctrl+Space"},
        {KeyChord("[", {kShift, kCtrl}), "Ctrl+Shift+["},
        {KeyChord("f5", {}), "F5"},
        {KeyChord("t", {kCtrl, kShift}), "Ctrl+Shift+T"},
        {KeyChord("return", {kAlt, kCtrl}), "Ctrl+Alt+Enter"},
        {KeyChord("f12", {kAlt}), "Alt+F12"},
        {KeyChord("escape", {}), "Esc"},
        {KeyChord("delete", {}), "Backspace"},
        {KeyChord("forwarddelete", {kCtrl, kAlt}), "Ctrl+Alt+Delete"},
        {KeyChord("left", {kSuper}), "Super+Left"},
        {KeyChord("+", {kCtrl}), "Ctrl++"},
        {KeyChord("é", {kCtrl}), "Ctrl+É"},
        // The order is fixed whatever order the modifiers were given in.
        {KeyChord("k", {kCtrl, kSuper}), "Super+Ctrl+K"},
        {KeyChord("k", {kShift, kAlt, kCtrl, kSuper}), "Super+Ctrl+Alt+Shift+K"},
        // Only the bare double-shift chord is special.
        {KeyChord("shiftshift", {kCtrl}), "Ctrl+SHIFTSHIFT"},
        // Unknown bits are kept but never shown.
        {KeyChord("a", KeyModifiers(16 | 1)), "Ctrl+A"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(c.chord.label(), c.label);
    }
}

// Modifier names must match in case, so "ctrl+T" is refused, but the key part may be in either
// case. A plus sign both separates and serves as a key: in "Ctrl++" the first ends the modifier
// and the second is the key. The long F number does not fit in 64 bits and gives no chord instead
// of a wrapped number.
TEST(KeyChord, ReadsLabelsAndRefusesOtherTexts) {
    const struct {
        const char* label;
        // An empty value means that the label must be refused.
        std::optional<KeyChord> chord;
    } cases[] = {
        {"Double Shift", KeyChord::doubleShift()},
        {"Super+Shift+Tab", KeyChord("tab", {kSuper, kShift})},
        {"Shift+Super+Tab", KeyChord("tab", {kSuper, kShift})},  // any order
        {"Ctrl+F13", KeyChord("f13", {kCtrl})},
        {"Ctrl+Space", KeyChord("space", {kCtrl})},
        {"Ctrl+Alt+Esc", KeyChord("escape", {kAlt, kCtrl})},
        {"Ctrl++", KeyChord("+", {kCtrl})},
        {"+", KeyChord("+", {})},
        {"Ctrl+-", KeyChord("-", {kCtrl})},
        {"T", KeyChord("t", {})},
        {"f7", KeyChord("f7", {})},
        {"F+7", KeyChord("f+7", {})},
        {"Ctrl+É", KeyChord("é", {kCtrl})},
        // A modifier name with nothing after it is read as the key, which is no key.
        {"Ctrl", std::nullopt},
        {"Ctrl+", std::nullopt},
        {"Ctrl+Shift", std::nullopt},
        {"", std::nullopt},
        {"Ctrl+FX", std::nullopt},
        {"Ctrl+AB", std::nullopt},
        {"F", KeyChord("f", {})},  // a letter key, not a function key
        {"F+-1", std::nullopt},
        {"F99999999999999999999", std::nullopt},
        {"ctrl+T", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const std::optional<KeyChord> got = KeyChord::fromLabel(c.label);
        // This has to stop the test on a mismatch, because the block below reads c.chord once got
        // holds a value.
        ASSERT_EQ(got.has_value(), c.chord.has_value());
        if (got) {
            // Key and modifiers are compared apart so that a failure shows which half was misread.
            EXPECT_EQ(got->key, c.chord->key);
            EXPECT_EQ(got->modifiers, c.chord->modifiers);
        }
    }
}

// Ctrl or Super makes a chord a shortcut; Alt or Shift alone does not, since such chords still
// type. Function keys need no modifier, and the double shift counts although its modifiers are
// empty. "f" and "fx" show that a function key needs a number after the letter.
TEST(KeyChord, ShortcutAndFunctionKeyTests) {
    const struct {
        KeyChord chord;
        bool functionKey;
        bool shortcut;
    } cases[] = {
        {KeyChord("a", {}), false, false},       {KeyChord("a", {kAlt}), false, false},
        {KeyChord("a", {kShift}), false, false}, {KeyChord("return", {kShift}), false, false},
        {KeyChord("a", {kCtrl}), false, true},   {KeyChord("a", {kSuper}), false, true},
        {KeyChord("f12", {kAlt}), true, true},   {KeyChord("f1", {}), true, true},
        {KeyChord("f", {}), false, false},       {KeyChord("fx", {}), false, false},
        {KeyChord::doubleShift(), false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.chord.label());
        EXPECT_EQ(c.chord.isFunctionKey(), c.functionKey);
        EXPECT_EQ(c.chord.isShortcut(), c.shortcut);
    }
}

TEST(KeyChord, EqualityAndCase) {
    EXPECT_EQ(KeyChord("T", {kCtrl}).key, "t");
    EXPECT_EQ(KeyChord("T", {kCtrl}), KeyChord("t", {kCtrl}));
    EXPECT_NE(KeyChord("t", {kCtrl}), KeyChord("t", {kSuper}));
    // Both chords print Ctrl+T, yet the extra bit 16 keeps them unequal, so equal labels do not
    // prove equal chords.
    EXPECT_NE(KeyChord("t", KeyModifiers(1 | 16)), KeyChord("t", {kCtrl}));
    // A decomposed accented letter is the same key as the precomposed one.
    EXPECT_EQ(KeyChord("e\u0301", {kCtrl}), KeyChord("\u00e9", {kCtrl}));
    const std::hash<KeyChord> hash;
    // Equal chords must hash alike, or a hashed container would miss a chord typed with the other
    // form of the accent.
    EXPECT_EQ(hash(KeyChord("e\u0301", {kCtrl})), hash(KeyChord("\u00e9", {kCtrl})));
    // A hash may collide in general; this pair shows that the modifiers take part in it.
    EXPECT_NE(hash(KeyChord("e", {kCtrl})), hash(KeyChord("e", {kSuper})));
}

// Decoding must not tidy what it reads: the capital T and the nameless bit 16 both come back out,
// so reading and writing a stored chord leaves its text unchanged.
TEST(KeyChord, JsonKeepsTheKeyAsReadAndChecksModifiers) {
    const KeyChord read = decodeJson<KeyChord>(R"({"key":"T","modifiers":16})");
    EXPECT_EQ(read.key, "T");
    EXPECT_EQ(read.modifiers.rawValue, 16);
    EXPECT_EQ(read.label(), "T");
    EXPECT_EQ(encodeJson(read), R"({"key":"T","modifiers":16})");

    // Both members are required, the key must be a string and the modifiers a whole number in
    // range. 256 is the first value past eight bits, and a quoted "1" is not converted.
    const char* refused[] = {
        R"({"key":"t"})",
        R"({"modifiers":1})",
        R"({"key":"t","modifiers":256})",
        R"({"key":"t","modifiers":-1})",
        R"({"key":"t","modifiers":1.5})",
        R"({"key":"t","modifiers":"1"})",
        R"({"key":1,"modifiers":1})",
        R"({"key":"t","modifiers":null})",
    };
    for (const char* text : refused) {
        SCOPED_TRACE(text);
        EXPECT_THROW(decodeJson<KeyChord>(text), DecodeError);
    }
}

}  // namespace
}  // namespace tolvan
