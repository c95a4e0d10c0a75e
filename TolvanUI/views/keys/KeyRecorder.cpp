#include "TolvanUI/views/keys/KeyRecorder.h"

#include <QCoreApplication>
#include <QKeyEvent>

#include "TolvanUI/models/runtime/keys/KeyText.h"
#include "TolvanUI/views/keys/KeyPress.h"

namespace tolvan::ui {

KeyRecorder::KeyRecorder(Take take, QObject* parent) : QObject(parent), take_(std::move(take)) {}

KeyRecorder::~KeyRecorder() { setActive(false); }

void KeyRecorder::setActive(bool active) {
    if (active_ == active) return;
    active_ = active;
    doubleShift_.reset();
    // The filter installed last runs first: ahead of the app-wide keys.
    if (active_) QCoreApplication::instance()->installEventFilter(this);
    else QCoreApplication::instance()->removeEventFilter(this);
}

bool KeyRecorder::eventFilter(QObject* watched, QEvent* event) {
    if (!active_) return QObject::eventFilter(watched, event);
    switch (event->type()) {
        case QEvent::ShortcutOverride:
            // No menu or button shortcut takes a key being recorded.
            event->accept();
            return true;
        case QEvent::KeyPress:
        case QEvent::KeyRelease: {
            const auto* key = static_cast<const QKeyEvent*>(event);
            if (const auto held = KeyPress::heldAfter(*key)) {
                if (!key->isAutoRepeat() && doubleShift_.modifiersChanged(*held, key->timestamp() / 1000.0) && take_)
                    take_(KeyChord::doubleShift());
                return false;
            }
            if (event->type() == QEvent::KeyRelease) return true;
            doubleShift_.reset();
            // A press seen again as it travels to a parent was taken already.
            if (key->isAutoRepeat()) return true;
            if (const auto chord = KeyText::chordFromKeyPress(key->key(), key->modifiers()); chord && take_)
                take_(*chord);
            return true;
        }
        default: return QObject::eventFilter(watched, event);
    }
}

}  // namespace tolvan::ui
