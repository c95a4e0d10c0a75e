#pragma once
// The workspace's cards in one vertical column that scrolls as a whole. A
// card's view is built only when its slot comes near the visible area, or
// one at a time while the stack is idle; far hosts are hidden, never
// rebuilt, and dropped only when their card leaves or is replaced by a card
// of the same id. A new focused card is
// scrolled to, after the mouse button is released when it was clicked into.
// The geometry and decisions are StackLayout's. GUI thread only.

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include <QPointer>
#include <QScrollArea>

#include "TolvanCore/json/Uuid.h"

class QTimer;
class QVariantAnimation;

namespace tolvan::ui {

class CardCell;
class WorkspaceCard;

// What the workspace view passes in on every change of its cards, heights,
// width or focus.
struct StackInput {
    std::vector<std::shared_ptr<WorkspaceCard>> cards;  // display order
    std::vector<double> heights;                        // one per card
    double width = 0;                                   // of every card
    std::optional<Uuid> current;                        // the focused card
    std::optional<Uuid> split;                          // shown beside the stack
};

// Builds the view of one card inside its cell (the workspace's card view).
using CardViewFactory = std::function<QWidget*(WorkspaceCard& card, QWidget* parent)>;

class CardStack : public QScrollArea {
    Q_OBJECT
public:
    explicit CardStack(CardViewFactory factory, QWidget* parent = nullptr);
    ~CardStack() override;

    // The workspace's question whether a card was clicked into within the
    // last half second; it consumes the mark. Without it, never.
    void setTakeInPlace(std::function<bool(const Uuid&)> takeInPlace);

    void setInput(const StackInput& input);
    // Lets go of the cards that are no longer open, and of their hosts,
    // while the stack is not shown and gets no input (a card alone in the
    // column): it would hold them, and the models they own, until it showed
    // again. The open cards keep their places and hosts.
    void keepOnly(const std::vector<std::shared_ptr<WorkspaceCard>>& open);
    void scrollToCard(const Uuid& id, bool animated);

    // Where the reader is: the card at the top of the view and how far into
    // it the view starts. Kept across a restart, so the stack opens there.
    struct Place {
        Uuid card;
        int offset = 0;
        bool operator==(const Place&) const = default;
    };
    std::optional<Place> place() const;
    // The first layout opens at `place` when its card is in the stack and is
    // the focused one, or no card is focused yet (else at the focused card,
    // as always). Only before the first input counts.
    void setStartPlace(std::optional<Place> place) { startPlace_ = std::move(place); }

    bool isScrolling() const { return scrolling_; }
    CardCell* host(const Uuid& id) const;
    int hostCount() const { return static_cast<int>(hosts_.size()); }
    // Where a running scroll animation ends, for tests and the bench.
    std::optional<int> animationTarget() const;
    void finishAnimation();
    // Runs the idle build of one missing host now, as the 50 ms timer does.
    void warmUpNow();
    bool warmUpPending() const;

    // The card stack whose document holds `widget`, nearest first.
    static CardStack* stackOf(const QWidget* widget);

Q_SIGNALS:
    void scrollingChanged(bool scrolling);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void configure();
    // The first layout's scroll: the start place, else the focused card.
    void scrollToStart();
    void tilePass(const QRectF& rect);
    QRectF visibleRect() const;
    CardCell* createHost(int index, bool shown);
    void scheduleWarmUp();
    void beginScrolling();
    void endScrolling();
    void awaitRelease(const Uuid& id);
    void cancelAwait();
    void pollRelease();
    void focusStep();

    CardViewFactory factory_;
    std::function<bool(const Uuid&)> takeInPlace_;
    StackInput input_;
    std::vector<QRectF> slots_;
    std::map<Uuid, QPointer<CardCell>> hosts_;
    std::optional<Uuid> acted_;         // the focused card the stack last acted for
    std::optional<Uuid> pendingStart_;  // shown without animation at the first layout
    std::optional<Place> startPlace_;   // where the first layout opens instead, when it can
    bool startPending_ = false;         // the first layout waits for a viewport
    std::optional<Uuid> keptCard_;      // a restored place's card, which a first focus keeps
    std::optional<Uuid> clicked_;       // waiting for the left button's release
    bool configured_ = false;
    bool scrolling_ = false;
    QWidget* document_ = nullptr;
    QTimer* warmTimer_ = nullptr;
    QTimer* settleTimer_ = nullptr;
    QTimer* releaseTimer_ = nullptr;
    QVariantAnimation* animation_ = nullptr;
};

}  // namespace tolvan::ui
