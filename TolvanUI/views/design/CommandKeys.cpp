/*
 * Turns the chords the keymap store holds for a command into Qt key sequences, in the store's
 * order.
 */
#include "TolvanUI/views/design/CommandKeys.h"

#include <string>

#include "TolvanUI/models/runtime/KeyText.h"
#include "TolvanUI/models/runtime/KeymapStore.h"

namespace tolvan::ui {

QList<QKeySequence> commandKeySequences(std::string_view commandId) {
    QList<QKeySequence> keys;
    for (const KeyChord& chord : KeymapStore::shared().chords(commandId)) {
        const QKeySequence sequence(KeyText::chord(chord));
        // A chord Qt cannot read gives an empty sequence, which has no first key to look at below.
        if (sequence.isEmpty()) continue;
        keys.append(sequence);
        const QKeyCombination combination = sequence[0];
        // Qt has separate codes for these keys, so Ctrl+Return yields two sequences.
        if (combination.key() == Qt::Key_Enter)
            keys.append(QKeySequence(QKeyCombination(combination.keyboardModifiers(), Qt::Key_Return)));
        else if (combination.key() == Qt::Key_Return)
            keys.append(QKeySequence(QKeyCombination(combination.keyboardModifiers(), Qt::Key_Enter)));
    }
    return keys;
}

}  // namespace tolvan::ui
