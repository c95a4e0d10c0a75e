#include "TolvanUI/views/shell/AppKeyFilter.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

#include "TolvanUI/models/runtime/KeyText.h"
#include "TolvanUI/models/shell/AppShortcuts.h"
#include "TolvanUI/views/definitions/DefinitionLinker.h"

namespace tolvan::ui {
namespace {

// With Shift held, Qt names the shifted character ("}" for Shift+]), while
// chords name the key by its unshifted one. Without the layout's own table
// at hand, the US layout's pairs stand in: the keymap's defaults are written
// for it.
constexpr struct {
    char16_t shifted;
    char16_t unshifted;
} kShiftedPunctuation[] = {
    {u'{', u'['}, {u'}', u']'}, {u'_', u'-'}, {u'+', u'='}, {u'?', u'/'}, {u'~', u'`'},
    {u':', u';'}, {u'"', u'\''}, {u'<', u','}, {u'>', u'.'}, {u'|', u'\\'}, {u'!', u'1'},
    {u'@', u'2'}, {u'#', u'3'}, {u'$', u'4'}, {u'%', u'5'}, {u'^', u'6'}, {u'&', u'7'},
    {u'*', u'8'}, {u'(', u'9'}, {u')', u'0'},
};

QChar unshiftedOf(QChar c) {
    for (const auto& pair : kShiftedPunctuation)
        if (c == QChar(pair.shifted)) return QChar(pair.unshifted);
    return c;
}

}  // namespace

AppKeyFilter::AppKeyFilter(Dispatch dispatch, QObject* parent) : QObject(parent), dispatch_(std::move(dispatch)) {}

std::optional<KeyChord> AppKeyFilter::chordOf(const QKeyEvent& event) {
    // With Ctrl held, text() is a control character: the key code names the
    // character instead (Qt gives letters upper-case).
    const int key = event.key();
    QString unshifted;
    if (key > 0 && key < 0x01000000) {
        QChar c = QChar(key).toLower();
        if (event.modifiers() & Qt::ShiftModifier) c = unshiftedOf(c);
        unshifted = QString(c);
    }
    return KeyText::chordFromKey(key, event.modifiers() & ~Qt::KeypadModifier, unshifted);
}

bool AppKeyFilter::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress) return QObject::eventFilter(watched, event);
    const auto* press = static_cast<const QKeyEvent*>(event);
    const auto chord = chordOf(*press);
    // The key of a panel or card not built yet: no field may take it either.
    if (chord && AppShortcuts::isHeldBack(*chord)) return true;
    // Go to definition belongs to the code view with the focus (a file
    // card's editor, a patch pane); anywhere else the key does nothing.
    if (chord && DefinitionLinker::isGoChord(*chord)) {
        QWidget* focus = QApplication::focusWidget();
        if (!focus) focus = qobject_cast<QWidget*>(watched);
        if (auto* linker = DefinitionLinker::servingKeys(focus); linker && !press->isAutoRepeat()) linker->goAtCaret();
        return true;
    }
    const auto command = chord ? AppShortcuts::commandFor(*chord) : std::nullopt;
    if (!command) return QObject::eventFilter(watched, event);
    // A held key repeats: the command runs once, the repeats are swallowed.
    if (press->isAutoRepeat() || !dispatch_) return true;
    return dispatch_(*command) || QObject::eventFilter(watched, event);
}

}  // namespace tolvan::ui
