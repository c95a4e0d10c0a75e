/*
 * Turns chords and commands into key texts, and key presses into chords. A command's text comes
 * from the first chord in the preset's defaults, through the same chord() that labels any other. A
 * key press is tried in turn as a named key, a function key and a lone modifier, and only then by
 * the character it types.
 */
#include "TolvanUI/models/runtime/KeyText.h"

#include "TolvanCore/workspace/KeymapPreset.h"

namespace tolvan::ui {
namespace {

// Keys that type no character, by the names chords use.
constexpr struct {
    int qtKey;
    std::string_view name;
} kNamedKeys[] = {
    {Qt::Key_Return, "return"},   {Qt::Key_Enter, "return"},    {Qt::Key_Escape, "escape"},
    {Qt::Key_Backspace, "delete"}, {Qt::Key_Delete, "forwarddelete"}, {Qt::Key_Tab, "tab"},
    {Qt::Key_Backtab, "tab"},     {Qt::Key_Space, "space"},     {Qt::Key_Left, "left"},
    {Qt::Key_Right, "right"},     {Qt::Key_Up, "up"},           {Qt::Key_Down, "down"},
    {Qt::Key_Print, "print"},
};

}  // namespace

// The keymap's own label, apart from double Shift: the desktop names keys
// by what is pressed, so it reads "Shift Shift" there.
QString KeyText::chord(const KeyChord& chord) {
    if (chord == KeyChord::doubleShift()) return QStringLiteral("Shift Shift");
    return QString::fromStdString(chord.label());
}

QString KeyText::command(std::string_view commandId) {
    const KeyDefaults& defaults = keymapPresetDefaults(KeymapPreset::Tolvanbox);
    const auto it = defaults.find(commandId);
    // A command listed with no chords counts as having no key, which also keeps front() off an
    // empty list.
    if (it == defaults.end() || it->second.empty()) return {};
    return chord(it->second.front());
}

QString KeyText::menuTitle(const QString& title, const QString& keyText) {
    if (keyText.isEmpty()) return title;
    return title + u'\t' + keyText;
}

std::optional<KeyChord> KeyText::chordFromKey(int qtKey, Qt::KeyboardModifiers modifiers,
                                              const QString& unshiftedText) {
    KeyModifiers chordModifiers;
    // Qt on Linux reports Super as MetaModifier and Ctrl as ControlModifier, so Ctrl+K gives a
    // chord with Command, not Control.
    if (modifiers & Qt::MetaModifier) chordModifiers.insert(KeyModifier::Control);
    if (modifiers & Qt::ControlModifier) chordModifiers.insert(KeyModifier::Command);
    if (modifiers & Qt::AltModifier) chordModifiers.insert(KeyModifier::Option);
    if (modifiers & Qt::ShiftModifier) chordModifiers.insert(KeyModifier::Shift);

    // Has to come before the text is looked at: Space, Tab and Return type only white space, which
    // the trim below would reduce to nothing.
    for (const auto& named : kNamedKeys)
        if (named.qtKey == qtKey) return KeyChord(named.name, chordModifiers);
    // Key_F5 lies 4 above Key_F1, giving "f5".
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F20)
        return KeyChord("f" + std::to_string(qtKey - Qt::Key_F1 + 1), chordModifiers);
    switch (qtKey) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Meta:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
    case Qt::Key_CapsLock:
        return std::nullopt;
    default:
        break;
    }
    const QString text = unshiftedText.trimmed();
    if (text.isEmpty() || text.front().isNonCharacter() || text.front().category() == QChar::Other_Control)
        return std::nullopt;
    return KeyChord(text.toStdString(), chordModifiers);
}

}  // namespace tolvan::ui
