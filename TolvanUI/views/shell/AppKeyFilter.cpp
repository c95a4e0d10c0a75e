#include "TolvanUI/views/shell/AppKeyFilter.h"

#include <QKeyEvent>

#include "TolvanUI/models/runtime/KeyText.h"
#include "TolvanUI/models/shell/AppShortcuts.h"

namespace tolvan::ui {

AppKeyFilter::AppKeyFilter(Dispatch dispatch, QObject* parent) : QObject(parent), dispatch_(std::move(dispatch)) {}

std::optional<KeyChord> AppKeyFilter::chordOf(const QKeyEvent& event) {
    // With Ctrl held, text() is a control character: the key code names the
    // character instead (Qt gives letters upper-case).
    const int key = event.key();
    QString unshifted;
    if (key > 0 && key < 0x01000000) unshifted = QString(QChar(key)).toLower();
    return KeyText::chordFromKey(key, event.modifiers() & ~Qt::KeypadModifier, unshifted);
}

bool AppKeyFilter::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress) return QObject::eventFilter(watched, event);
    const auto* press = static_cast<const QKeyEvent*>(event);
    const auto chord = chordOf(*press);
    const auto command = chord ? AppShortcuts::commandFor(*chord) : std::nullopt;
    if (!command) return QObject::eventFilter(watched, event);
    // A held key repeats: the command runs once, the repeats are swallowed.
    if (!press->isAutoRepeat() && dispatch_) dispatch_(*command);
    return true;
}

}  // namespace tolvan::ui
