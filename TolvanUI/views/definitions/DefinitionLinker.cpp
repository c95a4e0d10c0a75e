/*
 * Turns mouse and key events of a text view into definition lookups and shows their outcome.
 * eventFilter feeds hover, which draws or removes the link, and starts go from a click or, through
 * goAtCaret, from the key. go runs the lookup as a cancellable task whose result ends in apply,
 * which opens a hit, shows the picker or says a message. These paths need a source, set through
 * setSource, and stop once detach has cleared attached_.
 */
#include "TolvanUI/views/definitions/DefinitionLinker.h"

#include <QApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTimer>
#include <QWidget>

#include "TolvanCore/workspace/KeymapPreset.h"
#include "TolvanUI/models/runtime/keys/KeymapStore.h"
#include "TolvanUI/views/definitions/DefinitionPicker.h"
#include "TolvanUI/views/definitions/DefinitionTextHost.h"
#include "TolvanUI/views/keys/KeyPress.h"

namespace tolvan::ui {
namespace {

// The property of a key widget that names the linker serving it.
constexpr const char* kDefinitionLinkerProperty = "tolvanDefinitionLinker";

}  // namespace

DefinitionLinker::DefinitionLinker(std::unique_ptr<DefinitionTextHost> host, QObject* parent)
    : QObject(parent), host_(std::move(host)), picker_(std::make_unique<DefinitionPicker>()) {
    pointer_ = host_->pointerWidget();
    keys_ = host_->keyWidget();
    if (pointer_) {
        // Without tracking, Qt sends mouse moves only while a button is down, and hover needs them
        // with none pressed.
        pointer_->setMouseTracking(true);
        pointer_->installEventFilter(this);
    }
    if (keys_ && keys_ != pointer_) keys_->installEventFilter(this);
    // Stored as a plain QObject pointer, which servingKeys reads back and casts.
    if (keys_) keys_->setProperty(kDefinitionLinkerProperty, QVariant::fromValue(static_cast<QObject*>(this)));
}

DefinitionLinker::~DefinitionLinker() { detach(); }

void DefinitionLinker::detach() {
    if (!attached_) return;
    // Cleared before the rest, so a second call returns at once and eventFilter, hover and a late
    // lookup result all find the linker detached.
    attached_ = false;
    if (pointer_) pointer_->removeEventFilter(this);
    if (keys_) {
        keys_->removeEventFilter(this);
        keys_->setProperty(kDefinitionLinkerProperty, QVariant());
    }
    if (task_) task_->cancel();
    task_.reset();
    picker_->close();
    endHover();
}

// The mask drops other flags such as the keypad's before the comparison. Ctrl with the keypad flag
// passes; Ctrl+Shift does not.
bool DefinitionLinker::isCtrlAlone(Qt::KeyboardModifiers modifiers) {
    const auto held = modifiers & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier | Qt::MetaModifier);
    return held == Qt::ControlModifier;
}

bool DefinitionLinker::isGoKey(const QKeyEvent& event) {
    const auto chord = KeyPress::chordOf(event);
    return chord && isGoChord(*chord);
}

// The keymap is asked on each call and no chord is kept here. Several chords may be bound, and one
// match is enough.
bool DefinitionLinker::isGoChord(const KeyChord& chord) {
    const auto bound = KeymapStore::shared().chords("go.definition");
    return std::find(bound.begin(), bound.end(), chord) != bound.end();
}

// Null also for a linker that is detached or has no source, so the caller can leave the key to its
// usual handling.
DefinitionLinker* DefinitionLinker::servingKeys(const QWidget* widget) {
    if (!widget) return nullptr;
    auto* linker = qobject_cast<DefinitionLinker*>(widget->property(kDefinitionLinkerProperty).value<QObject*>());
    return linker && linker->attached_ && linker->source_ ? linker : nullptr;
}

std::optional<DefinitionQuery> DefinitionLinker::queryAt(qsizetype index) const {
    if (!source_) return std::nullopt;
    return DefinitionLookup::queryAt(host_->text(), index, source_->path, accepts_, locate_);
}

void DefinitionLinker::underline(const std::optional<TextRange>& range) {
    // hover runs on each mouse move; the host is told only when the range changes.
    if (range == underlined_) return;
    underlined_ = range;
    host_->setLink(range);
}

// Does nothing without a link, which leaves a cursor set by the view alone. The I-beam is restored
// only while the pointer is inside the widget.
void DefinitionLinker::endHover() {
    if (!underlined_) return;
    underline(std::nullopt);
    if (pointer_ && pointer_->rect().contains(pointer_->mapFromGlobal(QCursor::pos())))
        pointer_->setCursor(Qt::IBeamCursor);
}

// Each way of not finding a link, from a missing source to a point without text or query, ends in
// endHover, so an old link never stays behind.
void DefinitionLinker::hover(bool ctrlAlone, const QPoint& point) {
    if (ctrlAlone && source_ && pointer_ && attached_) {
        if (const auto index = host_->indexAt(point)) {
            if (const auto query = queryAt(*index)) {
                const auto range = DefinitionLookup::linkRange(*query, source_->searchable);
                if (!range) {
                    endHover();
                    return;
                }
                underline(range);
                pointer_->setCursor(Qt::PointingHandCursor);
                // The view sets its own cursor after this event has passed
                // the filter: the hand is set again once it has.
                QTimer::singleShot(0, this, [self = QPointer<DefinitionLinker>(this)] {
                    if (self && self->underlined_ && self->pointer_) self->pointer_->setCursor(Qt::PointingHandCursor);
                });
                return;
            }
        }
    }
    endHover();
}

void DefinitionLinker::goAtCaret() {
    if (const auto query = queryAt(host_->caret())) {
        go(*query);
        return;
    }
    // With no query there is no word to point at, so the message is anchored to an empty range at
    // the caret.
    if (const auto rect = host_->globalRect(TextRange{std::int64_t(host_->caret()), 0}))
        picker_->say(QString::fromLatin1(DefinitionLookup::kNoSymbolText), *rect);
}

// One lookup at a time: a new one cancels the last and closes its picker. The task works on copies
// of source and query, so a later setSource does not change a lookup under way.
void DefinitionLinker::go(const DefinitionQuery& query) {
    if (!source_) return;
    if (task_) task_->cancel();
    picker_->close();
    task_ = TaskHandle<>::start(
        [self = QPointer<DefinitionLinker>(this), source = *source_, query](CancelToken token) -> QCoro::Task<> {
            auto outcome = co_await DefinitionLookup::resolve(source, query, token);
            // The linker may have been destroyed, detached or given a newer lookup during the
            // wait. In each case the outcome is dropped.
            if (!self || token.isCancelled() || !self->attached_) co_return;
            self->apply(outcome, source, query);
        });
}

void DefinitionLinker::apply(const DefinitionLookup::Outcome& outcome, const DefinitionSource& source,
                             const DefinitionQuery& query) {
    using Kind = DefinitionLookup::Outcome::Kind;
    // Only what the picker shows needs a visible view to sit on. Opening a single hit and speaking
    // through the source go ahead even if the view was hidden meanwhile.
    const bool onScreen = pointer_ && pointer_->isVisible();
    switch (outcome.kind) {
        case Kind::Nothing: return;
        case Kind::Open:
            if (source.open) source.open(outcome.hits.front());
            return;
        case Kind::SayThroughSource:
            if (source.say) source.say(outcome.message);
            return;
        case Kind::Say:
            if (!onScreen) return;
            if (const auto rect = host_->globalRect(query.range)) picker_->say(outcome.message, *rect);
            return;
        case Kind::Choose: {
            if (!onScreen) return;
            const auto rect = host_->globalRect(query.range);
            // The word has no place on screen to hang the picker on, so the first hit opens
            // instead.
            if (!rect) {
                if (source.open) source.open(outcome.hits.front());
                return;
            }
            picker_->show(QString::fromStdString(query.name), outcome.hits, source.open, *rect);
            return;
        }
    }
}

// Returns true, keeping the event from the view, only for a Ctrl+click that has a query and for
// the go key. Everything else is watched and passed on.
bool DefinitionLinker::eventFilter(QObject* watched, QEvent* event) {
    if (!attached_ || !source_) return false;
    switch (event->type()) {
        case QEvent::MouseButtonPress: {
            if (watched != pointer_) return false;
            auto* mouse = static_cast<QMouseEvent*>(event);
            if (mouse->button() != Qt::LeftButton || !isCtrlAlone(mouse->modifiers())) return false;
            const auto index = host_->indexAt(mouse->position().toPoint());
            if (!index) return false;
            const auto query = queryAt(*index);
            if (!query) return false;
            endHover();
            // The view never sees this press, so focus and caret are set here. The caret goes to
            // the start of the name, not to the clicked letter: for a range at 4 of length 3, a
            // click at 5 puts it at 4.
            if (keys_) keys_->setFocus(Qt::MouseFocusReason);
            host_->placeCaret(qsizetype(query->range.location));
            go(*query);
            return true;
        }
        case QEvent::MouseButtonDblClick: {
            // A double click with Ctrl selects as usual; it starts no lookup.
            return false;
        }
        case QEvent::MouseMove: {
            if (watched != pointer_) return false;
            auto* mouse = static_cast<QMouseEvent*>(event);
            // A held button means a drag, which counts as no hover and removes the link.
            hover(isCtrlAlone(mouse->modifiers()) && mouse->buttons() == Qt::NoButton, mouse->position().toPoint());
            return false;
        }
        case QEvent::Leave:
            if (watched == pointer_) endHover();
            return false;
        case QEvent::ShortcutOverride: {
            auto* key = static_cast<QKeyEvent*>(event);
            if (watched == keys_ && isGoKey(*key)) {
                // Accepting the override makes Qt send the chord as a normal key press instead of
                // firing a shortcut. The lookup itself starts in the KeyPress case.
                event->accept();
                return true;
            }
            return false;
        }
        case QEvent::KeyPress:
        case QEvent::KeyRelease: {
            if (watched != keys_ && watched != pointer_) return false;
            auto* key = static_cast<QKeyEvent*>(event);
            if (event->type() == QEvent::KeyPress && watched == keys_ && isGoKey(*key)) {
                goAtCaret();
                return true;
            }
            // The link must react to a modifier while the mouse rests, so the pointer position is
            // read from the cursor. Qt reports the modifiers as they are after the event: pressing
            // Ctrl can show the link, adding Shift or releasing Ctrl removes it.
            if (pointer_ && (key->key() == Qt::Key_Control || key->key() == Qt::Key_Shift ||
                             key->key() == Qt::Key_Alt || key->key() == Qt::Key_Meta)) {
                const QPoint at = pointer_->mapFromGlobal(QCursor::pos());
                const bool inside = pointer_->rect().contains(at);
                hover(inside && isCtrlAlone(key->modifiers()), at);
            }
            return false;
        }
        case QEvent::Wheel: {
            if (watched != pointer_ || !underlined_) return false;
            // Scrolling moves other text under a resting pointer. The check waits until the view
            // has handled the wheel, and asks for the modifiers anew because Ctrl may be up by
            // then.
            QTimer::singleShot(0, this, [self = QPointer<DefinitionLinker>(this)] {
                if (!self || !self->pointer_) return;
                const QPoint at = self->pointer_->mapFromGlobal(QCursor::pos());
                self->hover(isCtrlAlone(QGuiApplication::queryKeyboardModifiers()), at);
            });
            return false;
        }
        default: return false;
    }
}

}  // namespace tolvan::ui
