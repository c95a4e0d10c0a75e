#include "TolvanUI/views/design/CommandKeys.h"

#include <string>

#include "TolvanCore/workspace/KeymapPreset.h"
#include "TolvanUI/models/runtime/KeyText.h"

namespace tolvan::ui {

QList<QKeySequence> commandKeySequences(std::string_view commandId) {
    QList<QKeySequence> keys;
    const KeyDefaults& defaults = keymapPresetDefaults(KeymapPreset::Tolvanbox);
    const auto it = defaults.find(std::string(commandId));
    if (it == defaults.end()) return keys;
    for (const KeyChord& chord : it->second) {
        const QKeySequence sequence(KeyText::chord(chord));
        if (sequence.isEmpty()) continue;
        keys.append(sequence);
        const QKeyCombination combination = sequence[0];
        if (combination.key() == Qt::Key_Enter)
            keys.append(QKeySequence(QKeyCombination(combination.keyboardModifiers(), Qt::Key_Return)));
        else if (combination.key() == Qt::Key_Return)
            keys.append(QKeySequence(QKeyCombination(combination.keyboardModifiers(), Qt::Key_Enter)));
    }
    return keys;
}

}  // namespace tolvan::ui
