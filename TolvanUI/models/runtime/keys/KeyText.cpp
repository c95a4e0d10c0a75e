#include "TolvanUI/models/runtime/keys/KeyText.h"

#include "TolvanUI/models/runtime/keys/KeymapStore.h"

namespace tolvan::ui {
namespace {

// Keys that type no character, by the names chords use.
constexpr struct {
    int qtKey;
    std::string_view name;
} kNamedKeys[] = {
    {Qt::Key_Return, "return"},
    {Qt::Key_Enter, "return"},
    {Qt::Key_Escape, "escape"},
    {Qt::Key_Backspace, "delete"},
    {Qt::Key_Delete, "forwarddelete"},
    {Qt::Key_Tab, "tab"},
    {Qt::Key_Backtab, "tab"},
    {Qt::Key_Space, "space"},
    {Qt::Key_Left, "left"},
    {Qt::Key_Right, "right"},
    {Qt::Key_Up, "up"},
    {Qt::Key_Down, "down"},
    {Qt::Key_Print, "print"},
};

// With Shift held, Qt names the shifted character ("}" for Shift+]), while
// chords name the key by its unshifted one. Without the layout's own table
// at hand, the US layout's pairs stand in: the keymap's defaults are written
// for it.
constexpr struct {
    char16_t shifted;
    char16_t unshifted;
} kShiftedPunctuation[] = {
    {u'{', u'['},  {u'}', u']'}, {u'_', u'-'}, {u'+', u'='},  {u'?', u'/'}, {u'~', u'`'}, {u':', u';'},
    {u'"', u'\''}, {u'<', u','}, {u'>', u'.'}, {u'|', u'\\'}, {u'!', u'1'}, {u'@', u'2'}, {u'#', u'3'},
    {u'$', u'4'},  {u'%', u'5'}, {u'^', u'6'}, {u'&', u'7'},  {u'*', u'8'}, {u'(', u'9'}, {u')', u'0'},
};

QChar keyTextUnshifted(QChar c) {
    for (const auto& pair : kShiftedPunctuation)
        if (c == QChar(pair.shifted)) return QChar(pair.unshifted);
    return c;
}

}  // namespace

// The keymap's own label, apart from double Shift: the desktop names keys
// by what is pressed, so it reads "Shift Shift" there.
QString KeyText::chord(const KeyChord& chord) {
    if (chord == KeyChord::doubleShift()) return QStringLiteral("Shift Shift");
    return QString::fromStdString(chord.label());
}

QString KeyText::command(std::string_view commandId) { return KeymapStore::shared().keyText(commandId); }

QString KeyText::shortcutSuffix(const QString& keyText) {
    return keyText.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(keyText);
}

QString KeyText::menuTitle(const QString& title, const QString& keyText) {
    if (keyText.isEmpty()) return title;
    return title + u'\t' + keyText;
}

std::optional<KeyChord> KeyText::chordFromKey(int qtKey, Qt::KeyboardModifiers modifiers,
                                              const QString& unshiftedText) {
    KeyModifiers chordModifiers;
    if (modifiers & Qt::MetaModifier) chordModifiers.insert(KeyModifier::Control);
    if (modifiers & Qt::ControlModifier) chordModifiers.insert(KeyModifier::Command);
    if (modifiers & Qt::AltModifier) chordModifiers.insert(KeyModifier::Option);
    if (modifiers & Qt::ShiftModifier) chordModifiers.insert(KeyModifier::Shift);

    for (const auto& named : kNamedKeys)
        if (named.qtKey == qtKey) return KeyChord(named.name, chordModifiers);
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
        case Qt::Key_CapsLock: return std::nullopt;
        default: break;
    }
    const QString text = unshiftedText.trimmed();
    if (text.isEmpty() || text.front().isNonCharacter() || text.front().category() == QChar::Other_Control)
        return std::nullopt;
    return KeyChord(text.toStdString(), chordModifiers);
}

std::optional<KeyChord> KeyText::chordFromKeyPress(int qtKey, Qt::KeyboardModifiers modifiers) {
    // With Ctrl held, the typed text is a control character: the key code
    // names the character instead (Qt gives letters upper-case).
    QString unshifted;
    if (qtKey > 0 && qtKey <= 0xFFFF) {
        QChar c = QChar(qtKey).toLower();
        if (modifiers & Qt::ShiftModifier) c = keyTextUnshifted(c);
        unshifted = QString(c);
    } else if (qtKey > 0xFFFF && qtKey < 0x01000000) {
        // A character beyond the first plane (an emoji typed with an input
        // method) does not fit one QChar; no shifted pair holds one either.
        const char32_t scalar = static_cast<char32_t>(qtKey);
        unshifted = QString::fromUcs4(&scalar, 1).toLower();
    }
    return chordFromKey(qtKey, modifiers & ~Qt::KeypadModifier, unshifted);
}

}  // namespace tolvan::ui
