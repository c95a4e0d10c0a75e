#pragma once
// Which card of a window is active, from what the user does: a click inside
// a card activates it, a click on the workspace outside every card clears
// it (the menu bar is no part of the workspace), moving the key focus into
// a card activates it, Escape clears it, and when the active card changes a
// view in another card loses the key focus. A card's view that the deck
// takes down gives the keys to nobody rather than to a neighbour's part.
// Card frames carry the dynamic property "cardId", overlay panels "noCard";
// the innermost marker under a point wins and an overlay hides every card
// beneath it. One application event filter serves every window. GUI thread
// only.

#include <optional>
#include <vector>

#include <QObject>
#include <QPoint>
#include <QPointer>

#include "TolvanCore/json/Uuid.h"
#include "TolvanUI/models/runtime/CoalescedCall.h"

class QKeyEvent;
class QWidget;

namespace tolvan::ui {

class ActiveCardHost;
class OpenCards;
class WorkspaceDeck;

class ActiveCard : public QObject {
    Q_OBJECT
public:
    // Installs the application filter on first use.
    static ActiveCard& instance();

    static void markCard(QWidget* frame, const Uuid& id);
    static void markOverlay(QWidget* overlay);

    struct Hit {
        std::optional<Uuid> card;
        bool blocked = false;  // an overlay panel lies at the point
    };
    // The marker at a point of a top-level window (in its coordinates).
    static Hit hitAt(QWidget* window, const QPoint& windowPos);
    // The card under the centre of the visible part of `view`, none when the
    // view is not visible at all.
    static std::optional<Uuid> cardOf(const QWidget* view);

    // The window shows the workspace behind `host`; `owner` is the object
    // whose lifetime bounds the host's.
    void watch(QWidget* window, ActiveCardHost& host, QObject* owner);
    ActiveCardHost* hostFor(const QWidget* window) const;
    // Watches the window for `workspace` through `deck` and installs the
    // workspace's active handler (replacing any earlier one), so a new
    // active card forgets the wheel memory and takes the focus from others.
    void watchWorkspace(QWidget* window, OpenCards& workspace, WorkspaceDeck& deck);

    // Called by the workspace wiring whenever the active card changes.
    void activeDidChange(const ActiveCardHost& host, const std::optional<Uuid>& id);
    // Escape in `window`: true when it cleared the active card (the key is
    // then consumed).
    bool escape(QWidget* window);
    // A key about to be matched to shortcuts in `window`: while no card is
    // active and the keys are in no view, a card command's chord makes the
    // focused card active again, so the command reaches the card the keys
    // were in before Escape instead of going nowhere.
    void cardKeyComing(QWidget* window, const QKeyEvent& key);
    // Takes the key focus from a view in a card other than `keeping`.
    static void resignFocus(QWidget* window, const std::optional<Uuid>& keeping);
    // Takes the key focus from a view inside `leaving`, which is about to be
    // hidden or deleted: hiding it would hand the keys to the next widget in
    // the focus chain, often a part of another card, and the keys moving
    // there would make that card the active one.
    static void releaseKeys(QWidget* leaving);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    ActiveCard();
    void responderMoved();
    void prune();

    struct Watched {
        QPointer<QWidget> window;
        ActiveCardHost* host = nullptr;
        QPointer<QObject> owner;
    };
    std::vector<Watched> watched_;
    CoalescedCall responderOnce_{this, [this] { responderMoved(); }};
    std::optional<std::pair<quint64, QPoint>> lastPress_;  // timestamp and place of the press acted on
};

}  // namespace tolvan::ui
