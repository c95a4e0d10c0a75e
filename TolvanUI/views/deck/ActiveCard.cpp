/*
 * Translates application-wide mouse, key and focus events into calls on the ActiveCardHost
 * registered for the window concerned; windows without one are left alone. Presses go through
 * hitAt, while focus moves go through responderMoved and cardOf. In the other direction, a change
 * reported by the workspace reaches activeDidChange, which takes the focus out of cards that are
 * no longer active. The two directions settle because the focus is kept when it already lies in
 * the new active card. Of all events seen, only an Escape that escape() acted on is consumed.
 */
#include "TolvanUI/views/deck/ActiveCard.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenuBar>
#include <QMouseEvent>
#include <QTableView>
#include <QWidget>

#include "TolvanUI/models/deck/WorkspaceDeck.h"
#include "TolvanUI/models/runtime/keys/KeyText.h"
#include "TolvanUI/models/runtime/keys/KeymapStore.h"
#include "TolvanUI/models/scope/ActiveCardHost.h"
#include "TolvanUI/models/scope/OpenCards.h"
#include "TolvanUI/views/deck/WheelRouter.h"

namespace tolvan::ui {
namespace {

const char* const kCardIdProperty = "cardId";
const char* const kNoCardProperty = "noCard";

// Views that handle Escape themselves: a text field being edited, the grid.
bool takesEscapeItself(const QWidget* widget) {
    if (widget->property("takesEscape").toBool()) return true;  // marked by its view, as the grid's cell editor
    if (qobject_cast<const QLineEdit*>(widget) || qobject_cast<const QAbstractSpinBox*>(widget)) return true;
    // A combo box without a text field does not hold on to Escape, so the key may clear the card
    // around it.
    if (const auto* combo = qobject_cast<const QComboBox*>(widget)) return combo->isEditable();
    return qobject_cast<const QTableView*>(widget) != nullptr;
}

// A popup, dialog or other window of this window's is showing.
bool hasVisibleChildWindow(const QWidget* window) {
    // An open popup counts whichever window it belongs to.
    if (QApplication::activePopupWidget()) return true;
    for (const QWidget* top : QApplication::topLevelWidgets()) {
        if (top != window && top->isVisible() && top->parentWidget() && top->parentWidget()->window() == window)
            return true;
    }
    return false;
}

// The window's menu bar is no part of its workspace: opening a menu keeps
// the active card, so the menu's commands can act on it.
bool inMenuBar(const QWidget* widget) {
    // Stops after the first window. An opened menu is a window itself, so it yields false here,
    // and its presses are dropped later unless a host is watched for it.
    for (const QWidget* w = widget; w; w = w->isWindow() ? nullptr : w->parentWidget())
        if (qobject_cast<const QMenuBar*>(w)) return true;
    return false;
}

}  // namespace

ActiveCard& ActiveCard::instance() {
    // The initializer runs once, so there is one filter and one focus connection however often
    // this is called. The QApplication must already exist.
    static ActiveCard* card = [] {
        auto* created = new ActiveCard;
        qApp->installEventFilter(created);
        QObject::connect(qApp, &QApplication::focusChanged, created, [created] {
            // After Qt has finished moving the focus and after the click that moved it.
            created->responderOnce_.request();
        });
        return created;
    }();
    return *card;
}

ActiveCard::ActiveCard() : QObject(qApp) {}

void ActiveCard::markCard(QWidget* frame, const Uuid& id) {
    frame->setProperty(kCardIdProperty, QString::fromStdString(id.text()));
}

void ActiveCard::markOverlay(QWidget* overlay) { overlay->setProperty(kNoCardProperty, true); }

ActiveCard::Hit ActiveCard::hitAt(QWidget* window, const QPoint& windowPos) {
    Hit hit;
    if (!window) return hit;
    // Null where no child lies at the point; the loop is then skipped and the empty hit means bare
    // workspace.
    QWidget* widget = window->childAt(windowPos);
    std::optional<Uuid> innermost;
    for (QWidget* w = widget; w; w = w->parentWidget()) {
        if (w->property(kNoCardProperty).toBool()) {
            hit.blocked = true;
            return hit;
        }
        // The walk goes on after a card is found, because an overlay further out still blocks it:
        // a card inside a "noCard" panel gives blocked, not the card.
        if (!innermost) {
            const QVariant id = w->property(kCardIdProperty);
            if (id.isValid()) innermost = Uuid::parse(id.toString().toStdString());
        }
        if (w == window) break;
    }
    hit.card = innermost;
    return hit;
}

std::optional<Uuid> ActiveCard::cardOf(const QWidget* view) {
    if (!view || !view->isVisible()) return std::nullopt;
    // The innermost marked ancestor, not a hit test inside the view: a scroll
    // area without a frame is all viewport and has no visible region of its
    // own, yet its card is the one that holds it.
    for (const QWidget* w = view; w; w = w->parentWidget()) {
        // Unlike hitAt, the first marker met decides: a view in a card that itself sits in an
        // overlay still belongs to that card.
        if (w->property(kNoCardProperty).toBool()) return std::nullopt;
        const QVariant id = w->property(kCardIdProperty);
        if (id.isValid()) return Uuid::parse(id.toString().toStdString());
        if (w->isWindow()) break;
    }
    return std::nullopt;
}

void ActiveCard::prune() {
    // Both pointers turn null when their objects are destroyed. The raw host pointer must not be
    // used once the owner is gone, so such entries are dropped.
    std::erase_if(watched_, [](const Watched& w) { return !w.window || !w.owner; });
}

void ActiveCard::watch(QWidget* window, ActiveCardHost& host, QObject* owner) {
    prune();
    // Watching a window again replaces its entry, which keeps one host per window for hostFor to
    // find.
    std::erase_if(watched_, [window](const Watched& w) { return w.window == window; });
    watched_.push_back({window, &host, owner});
}

void ActiveCard::watchWorkspace(QWidget* window, OpenCards& workspace, WorkspaceDeck& deck) {
    watch(window, deck, &workspace);
    QPointer<OpenCards> alive(&workspace);
    workspace.setActiveChanged([this, alive, &deck](const std::optional<Uuid>& id) {
        // The deck is captured by reference and touched only while the workspace lives, so it must
        // last at least as long as the workspace.
        if (alive) activeDidChange(deck, id);
        else WheelRouter::instance().forgetWheel();
    });
}

ActiveCardHost* ActiveCard::hostFor(const QWidget* window) const {
    for (const Watched& w : watched_) {
        // Entries are not pruned here, so the owner is checked before the host is handed out.
        if (w.window == window && w.owner) return w.host;
    }
    return nullptr;
}

void ActiveCard::activeDidChange(const ActiveCardHost& host, const std::optional<Uuid>& id) {
    WheelRouter::instance().forgetWheel();
    for (const Watched& w : watched_) {
        // Compares hosts by address, so several windows showing the same host all give up a focus
        // that lies in another card.
        if (w.host == &host && w.window && w.owner) resignFocus(w.window, id);
    }
}

void ActiveCard::resignFocus(QWidget* window, const std::optional<Uuid>& keeping) {
    QWidget* focus = QApplication::focusWidget();
    if (!focus || focus->window() != window) return;
    const auto card = cardOf(focus);
    // With the focus in card A, keeping B clears it and keeping A leaves it; keeping nothing
    // clears it from whichever card has it.
    if (card && card != keeping) focus->clearFocus();  // a view outside the cards keeps it
}

void ActiveCard::releaseKeys(QWidget* leaving) {
    QWidget* focus = QApplication::focusWidget();
    // isAncestorOf is false for the widget itself, so that case is tested separately.
    if (leaving && focus && (focus == leaving || leaving->isAncestorOf(focus))) focus->clearFocus();
}

bool ActiveCard::escape(QWidget* window) {
    ActiveCardHost* host = hostFor(window);
    if (!host || hasVisibleChildWindow(window)) return false;
    if (QWidget* focus = QApplication::focusWidget(); focus && focus->window() == window) {
        // Leaves Escape to a view outside the cards or to one that uses the key itself, such as a
        // text field cancelling its edit.
        if (!cardOf(focus) || takesEscapeItself(focus)) return false;
    }
    host->clearActive();
    // Does not rely on the host reporting a change. A focus left in the card could make it active
    // again through responderMoved.
    resignFocus(window, std::nullopt);
    return true;
}

void ActiveCard::cardKeyComing(QWidget* window, const QKeyEvent& key) {
    ActiveCardHost* host = hostFor(window);
    if (!host || host->activeId()) return;
    // Goes on only when nothing has the focus or the window itself does; a focused view gets its
    // keys undisturbed.
    if (QWidget* focus = QApplication::focusWidget(); focus && focus != window) return;
    const std::optional<KeyChord> chord = KeyText::chordFromKeyPress(key.key(), key.modifiers());
    // Only chords bound to a card command pass, so other keys do not bring a card back after
    // Escape.
    if (!chord || !KeymapStore::shared().command(*chord, KeyScope::Card)) return;
    if (const std::optional<Uuid> focused = host->focusedId()) host->setActive(*focused);
}

void ActiveCard::responderMoved() {
    prune();
    QWidget* focus = QApplication::focusWidget();
    // clearFocus also leads here, with no focus widget; the active card must then stay as it is.
    if (!focus) return;
    for (const Watched& w : watched_) {
        if (focus->window() != w.window) continue;
        const auto card = cardOf(focus);
        // Skipping the card that is already active avoids a needless round through the host's
        // change handler.
        if (card && card != w.host->activeId()) w.host->setActive(*card);
    }
}

bool ActiveCard::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonPress) {
        auto* widget = qobject_cast<QWidget*>(watched);
        auto* mouse = static_cast<QMouseEvent*>(event);
        // Only presses from the window system count; ones sent by code do not change the active
        // card.
        if (!widget || !mouse->spontaneous() || inMenuBar(widget)) return false;
        QWidget* window = widget->window();
        ActiveCardHost* host = hostFor(window);
        if (!host) return false;
        // A press reaches the filter once per widget it propagates to; act on the first.
        const auto stamp = std::make_pair(mouse->timestamp(), mouse->globalPosition().toPoint());
        if (lastPress_ && *lastPress_ == stamp) return false;
        // Stored before the hit test, so a blocked press is settled too. A press ignored by a
        // label and passed to its frame arrives twice with the same time and global point, and the
        // second is dropped.
        lastPress_ = stamp;
        const QPoint at = widget->mapTo(window, mouse->position().toPoint());
        const Hit hit = hitAt(window, at);
        if (hit.blocked) return false;
        if (hit.card) host->activateInPlace(*hit.card);
        else host->clearActive();
        // The press is never consumed, so the widget under it still reacts to the same click.
        return false;
    }
    if (event->type() == QEvent::ShortcutOverride) {
        // Sent to the focus widget, or to the window when no view has the keys.
        auto* widget = qobject_cast<QWidget*>(watched);
        // An override can also climb from a focused view up to the window; cardKeyComing then sees
        // that focus and does nothing.
        if (widget && widget == widget->window()) cardKeyComing(widget, *static_cast<QKeyEvent*>(event));
        return false;
    }
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() != Qt::Key_Escape || key->isAutoRepeat()) return false;
        const auto mods = key->modifiers() & ~Qt::KeypadModifier;
        // Together the two tests admit Escape only with no modifier at all, the keypad flag
        // included.
        if (mods != Qt::NoModifier || key->modifiers().testFlag(Qt::KeypadModifier)) return false;
        auto* widget = qobject_cast<QWidget*>(watched);
        // An unhandled key press climbs through the parents; those between the focus widget and
        // the window are skipped.
        if (!widget || (widget != QApplication::focusWidget() && widget != widget->window())) return false;
        return escape(widget->window());
    }
    return false;
}

}  // namespace tolvan::ui
