/*
 * Turns a command's chords into Qt key sequences: the chord's key name is resolved to a Qt key
 * code, then joined with the translated modifiers. A chord that cannot be resolved becomes an
 * empty sequence, which the list builder drops, so a command without a usable chord yields an
 * empty list.
 */
#include "TolvanUI/views/design/commands/CommandKeys.h"

#include <optional>
#include <string>

#include "TolvanCore/workspace/KeyChord.h"
#include "TolvanUI/models/runtime/keys/KeymapStore.h"

namespace tolvan::ui {
namespace {

// The keys chords name by a word. Return is the keypad's Enter first, as
// its label reads; the main key is added beside it below.
constexpr struct {
    std::string_view name;
    Qt::Key key;
} kCommandNamedKeys[] = {
    {"return", Qt::Key_Enter},
    {"escape", Qt::Key_Escape},
    {"delete", Qt::Key_Backspace},
    {"forwarddelete", Qt::Key_Delete},
    {"tab", Qt::Key_Tab},
    {"space", Qt::Key_Space},
    {"left", Qt::Key_Left},
    {"right", Qt::Key_Right},
    {"up", Qt::Key_Up},
    {"down", Qt::Key_Down},
    {"print", Qt::Key_Print},
};

// Named keys are tried first, then function keys, and what is left must be a single character.
std::optional<int> commandQtKey(const KeyChord& chord) {
    for (const auto& named : kCommandNamedKeys)
        if (chord.key == named.name) return named.key;
    if (chord.isFunctionKey()) {
        // At most two digits reach stoi, so it cannot overflow. "f12" gives 12 and Qt::Key_F1 +
        // 11, which is Qt::Key_F12; "f36" lies past Qt's last function key and gives nothing.
        if (chord.key.size() > 3) return std::nullopt;
        const int number = std::stoi(chord.key.substr(1));
        if (number >= 1 && number <= 35) return Qt::Key_F1 + number - 1;
        return std::nullopt;
    }
    // A character key: Qt names it by its upper-case character.
    const QList<uint> scalars = QString::fromStdString(chord.key).toUcs4();
    // Counted in code points, so a character that needs a surrogate pair in UTF-16 still counts as
    // one.
    if (scalars.size() != 1) return std::nullopt;
    return static_cast<int>(QChar::toUpper(scalars.front()));
}

}  // namespace

QKeySequence chordKeySequence(const KeyChord& chord) {
    if (chord == KeyChord::doubleShift()) return {};
    const std::optional<int> key = commandQtKey(chord);
    if (!key) return {};
    Qt::KeyboardModifiers modifiers;
    // The names cross over here: Control becomes Qt's Meta flag and Command becomes Qt's Control
    // flag. Command with Shift on "a" is therefore Qt's Ctrl+Shift+A.
    if (chord.modifiers.contains(KeyModifier::Control)) modifiers |= Qt::MetaModifier;
    if (chord.modifiers.contains(KeyModifier::Command)) modifiers |= Qt::ControlModifier;
    if (chord.modifiers.contains(KeyModifier::Option)) modifiers |= Qt::AltModifier;
    if (chord.modifiers.contains(KeyModifier::Shift)) modifiers |= Qt::ShiftModifier;
    return QKeySequence(QKeyCombination(modifiers, static_cast<Qt::Key>(*key)));
}

QList<QKeySequence> commandKeySequences(std::string_view commandId) {
    QList<QKeySequence> keys;
    for (const KeyChord& chord : KeymapStore::shared().chords(commandId)) {
        const QKeySequence sequence = chordKeySequence(chord);
        // This check also guards sequence[0] below, which needs at least one combination.
        if (sequence.isEmpty()) continue;
        keys.append(sequence);
        const QKeyCombination combination = sequence[0];
        // Qt has separate codes for the two keys, and a shortcut on one does not answer the other.
        // The twin keeps the same modifiers and directly follows its original in the list.
        if (combination.key() == Qt::Key_Enter)
            keys.append(QKeySequence(QKeyCombination(combination.keyboardModifiers(), Qt::Key_Return)));
        else if (combination.key() == Qt::Key_Return)
            keys.append(QKeySequence(QKeyCombination(combination.keyboardModifiers(), Qt::Key_Enter)));
    }
    return keys;
}

}  // namespace tolvan::ui
