/*
 * Turns the workspace's input into slots and keeps a map of hosts in step with them as the scroll
 * bar moves. setInput and keepOnly run configure, which recomputes slots_, drops stale hosts and
 * ends in tilePass. A move of the scroll bar, by hand, by the animation or by a call, runs
 * tilePass again and marks the stack as scrolling. Slots still without a host are left to the
 * warm-up timer. The first input prepares a start scroll that may wait for a viewport; later
 * inputs go through focusStep. slots_ and input_.cards share their indices, so they must change
 * together.
 */
#include "TolvanUI/views/deck/CardStack.h"

#include <algorithm>
#include <utility>

#include <QApplication>
#include <QEasingCurve>
#include <QResizeEvent>
#include <QScrollBar>
#include <QTimer>
#include <QToolTip>
#include <QVariantAnimation>

#include "TolvanUI/models/cards/WorkspaceCard.h"
#include "TolvanUI/models/deck/StackLayout.h"
#include "TolvanUI/views/deck/ActiveCard.h"
#include "TolvanUI/views/deck/CardCell.h"
#include "TolvanUI/views/deck/StackToolTips.h"
#include "TolvanUI/views/deck/WheelRouter.h"

namespace tolvan::ui {
namespace {

constexpr int kWarmUpMs = 50;
constexpr int kSettleMs = 100;
constexpr int kScrollMs = 250;
constexpr int kReleasePollMs = 30;

}  // namespace

CardStack::CardStack(CardViewFactory factory, QWidget* parent) : QScrollArea(parent), factory_(std::move(factory)) {
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(false);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    viewport()->setAutoFillBackground(false);
    document_ = new QWidget;
    document_->setObjectName(QStringLiteral("stackDocument"));
    document_->setAutoFillBackground(false);
    document_->resize(0, static_cast<int>(StackLayout::documentHeight({})));
    setWidget(document_);

    warmTimer_ = new QTimer(this);
    warmTimer_->setSingleShot(true);
    warmTimer_->setInterval(kWarmUpMs);
    connect(warmTimer_, &QTimer::timeout, this, &CardStack::warmUpNow);
    settleTimer_ = new QTimer(this);
    settleTimer_->setSingleShot(true);
    settleTimer_->setInterval(kSettleMs);
    connect(settleTimer_, &QTimer::timeout, this, &CardStack::endScrolling);
    releaseTimer_ = new QTimer(this);
    releaseTimer_->setInterval(kReleasePollMs);
    connect(releaseTimer_, &QTimer::timeout, this, &CardStack::pollRelease);
    animation_ = new QVariantAnimation(this);
    animation_->setDuration(kScrollMs);
    animation_->setEasingCurve(QEasingCurve::OutCubic);
    // The animation only moves the scroll bar; tiling and the scrolling state follow from the
    // valueChanged connection below.
    connect(animation_, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& value) { verticalScrollBar()->setValue(value.toInt()); });

    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this] {
        tilePass(visibleRect());
        beginScrolling();
    });
    StackToolTips::install();
    WheelRouter::instance().registerStack(this);
}

CardStack::~CardStack() { WheelRouter::instance().unregisterStack(this); }

void CardStack::setTakeInPlace(std::function<bool(const Uuid&)> takeInPlace) { takeInPlace_ = std::move(takeInPlace); }

void CardStack::setInput(const StackInput& input) {
    input_ = input;
    configure();
    if (!configured_) {
        // A new stack shows the focused card at its first layout, unanimated.
        configured_ = true;
        pendingStart_ = input_.current;
        startPending_ = input_.current.has_value() || startPlace_.has_value();
        // Recorded as handled, so a second input with the same focused card does not start an
        // animated scroll over the start scroll.
        acted_ = input_.current;
        // Without a height there is no view to place, so resizeEvent does this scroll once the
        // viewport has one.
        if (viewport()->height() > 0 && startPending_) scrollToStart();
        return;
    }
    focusStep();
}

void CardStack::keepOnly(const std::vector<std::shared_ptr<WorkspaceCard>>& open) {
    StackInput kept = input_;
    kept.cards.clear();
    kept.heights.clear();
    for (std::size_t i = 0; i < input_.cards.size(); ++i) {
        // Cards are compared by pointer, so a replaced card of the same id counts as closed.
        // Heights move with their cards to keep the indices aligned.
        if (std::find(open.begin(), open.end(), input_.cards[i]) == open.end()) continue;
        kept.cards.push_back(input_.cards[i]);
        if (i < input_.heights.size()) kept.heights.push_back(input_.heights[i]);
    }
    if (kept.cards.size() == input_.cards.size()) return;
    input_ = std::move(kept);
    configure();
}

void CardStack::configure() {
    // Surplus cards or heights are left out: 5 cards with 4 heights pass 4 heights to the layout,
    // which keeps slot indices within input_.cards.
    const std::size_t count = std::min(input_.cards.size(), input_.heights.size());
    std::vector<double> heights(input_.heights.begin(), input_.heights.begin() + static_cast<std::ptrdiff_t>(count));
    slots_ = StackLayout::slots(heights, input_.width);

    for (auto it = hosts_.begin(); it != hosts_.end();) {
        // A card the sync built anew keeps its id: the host built for the
        // card it replaced goes too, and the next pass builds one for it.
        const bool open = std::any_of(input_.cards.begin(), input_.cards.end(), [&](const auto& card) {
            // A null host, whose cell was destroyed elsewhere, keeps its entry while its card is
            // open; host() then reports none and createHost overwrites it.
            return card && card->id() == it->first && (!it->second || &it->second->card() == card.get());
        });
        if (open) {
            ++it;
            continue;
        }
        if (it->second) {
            // The card may live on elsewhere (the split column): its keys stay
            // out of the other cards meanwhile.
            ActiveCard::releaseKeys(it->second.data());
            it->second->hide();
            it->second->setParent(nullptr);
            // Erasing the entry alone would leave the cell alive, as the map holds only QPointers.
            delete it->second.data();
        }
        it = hosts_.erase(it);
    }
    document_->resize(viewport()->width(), static_cast<int>(StackLayout::documentHeight(heights)));
    tilePass(visibleRect());
}

QRectF CardStack::visibleRect() const {
    return QRectF(0, verticalScrollBar()->value(), viewport()->width(), viewport()->height());
}

CardCell* CardStack::host(const Uuid& id) const {
    const auto it = hosts_.find(id);
    return it == hosts_.end() ? nullptr : it->second.data();
}

// Brings the hosts in line with `rect`, which is the visible area or a scroll's destination. A
// slot with a host gets its geometry and visibility updated; one without gets a host only if
// shouldShow accepts it, and otherwise the warm-up is scheduled.
void CardStack::tilePass(const QRectF& rect) {
    if (input_.width <= 0 || slots_.empty()) return;
    const QWidget* focus = QApplication::focusWidget();
    bool skipped = false;
    for (std::size_t i = 0; i < slots_.size(); ++i) {
        const QRectF& slot = slots_[i];
        const Uuid& id = input_.cards[i]->id();
        const double cardHeight = slot.height() - StackLayout::kBelowCard;
        CardCell* cell = host(id);
        if (!cell) {
            if (StackLayout::shouldShow(false, false, slot, rect)) createHost(static_cast<int>(i), true);
            else skipped = true;
            continue;
        }
        if (cell->geometry() != slot.toRect()) cell->setGeometry(slot.toRect());
        cell->setCardSize(slot.width(), cardHeight);
        const bool holdsFocus = focus && cell->isAncestorOf(focus);
        // isHidden() is the cell's own flag; isVisible() would also be false while the stack
        // itself is not shown, and each cell would then look hidden.
        const bool show = StackLayout::shouldShow(!cell->isHidden(), holdsFocus, slot, rect);
        if (show != !cell->isHidden()) cell->setVisible(show);
    }
    if (skipped) scheduleWarmUp();
}

CardCell* CardStack::createHost(int index, bool shown) {
    WorkspaceCard& card = *input_.cards[static_cast<std::size_t>(index)];
    const QRectF& slot = slots_[static_cast<std::size_t>(index)];
    auto* cell = new CardCell(card, factory_, document_);
    // Geometry and card size are set before the cell is shown, so it does not appear at a default
    // size first.
    cell->setGeometry(slot.toRect());
    cell->setCardSize(slot.width(), slot.height() - StackLayout::kBelowCard);
    cell->setVisible(shown);
    hosts_[card.id()] = cell;
    return cell;
}

void CardStack::scheduleWarmUp() {
    // A running timer is left alone: restarting it on each pass would put the build off for as
    // long as passes keep coming.
    if (!warmTimer_->isActive()) warmTimer_->start();
}

bool CardStack::warmUpPending() const { return warmTimer_->isActive(); }

void CardStack::warmUpNow() {
    warmTimer_->stop();
    if (input_.width <= 0 || slots_.empty()) return;
    if (scrolling_) {
        scheduleWarmUp();  // nothing is built while the user scrolls
        return;
    }
    const QRectF visible = visibleRect();
    std::vector<bool> hasHost;
    hasHost.reserve(slots_.size());
    for (std::size_t i = 0; i < slots_.size(); ++i) hasHost.push_back(host(input_.cards[i]->id()) != nullptr);
    const auto next = StackLayout::nextWarmUp(slots_, hasHost, visible);
    if (!next) return;
    const QRectF& slot = slots_[static_cast<std::size_t>(*next)];
    // The host is built shown only if its slot overlaps the far band. With a band from 0 to 1000,
    // a slot from 900 to 1200 overlaps and one from 1000 to 1300 does not.
    createHost(*next, slot.top() < StackLayout::farBand(visible).bottom() &&
                          StackLayout::farBand(visible).top() < slot.bottom());
    hasHost[static_cast<std::size_t>(*next)] = true;
    // Each run builds one host and re-arms the timer until no slot lacks one.
    if (std::find(hasHost.begin(), hasHost.end(), false) != hasHost.end()) scheduleWarmUp();
}

void CardStack::scrollToCard(const Uuid& id, bool animated) {
    std::optional<std::size_t> index;
    for (std::size_t i = 0; i < slots_.size(); ++i) {
        if (input_.cards[i]->id() == id) {
            index = i;
            break;
        }
    }
    if (!index) return;
    const double target = StackLayout::scrollTarget(slots_[*index].top(), document_->height(), viewport()->height());
    // Hosts at the destination exist before the view moves there.
    tilePass(QRectF(0, target, viewport()->width(), viewport()->height()));
    // A running animation would otherwise keep setting the bar to its own values after this
    // scroll.
    animation_->stop();
    // A stack not shown yet has not taken the document's height into its
    // scroll range, which would clamp the target to the top.
    const int bottom = std::max(0, static_cast<int>(document_->height()) - viewport()->height());
    // With a document of 3000 and a viewport of 800 the bottom is 2200. For a target of 1500 and a
    // maximum still at 0, the range becomes 0 to 2200; a target past the bottom is compared as
    // 2200.
    if (verticalScrollBar()->maximum() < std::min(bottom, static_cast<int>(target)))
        verticalScrollBar()->setRange(0, bottom);
    if (!animated) {
        verticalScrollBar()->setValue(static_cast<int>(target));
        return;
    }
    animation_->setStartValue(verticalScrollBar()->value());
    animation_->setEndValue(static_cast<int>(target));
    animation_->start();
}

void CardStack::scrollToStart() {
    startPending_ = false;
    const std::optional<Uuid> focused = std::exchange(pendingStart_, std::nullopt);
    const std::optional<Place> place = std::exchange(startPlace_, std::nullopt);
    // The stack shows the focused card: a place in another one is left.
    if (place && (!focused || place->card == *focused)) {
        for (std::size_t i = 0; i < slots_.size(); ++i) {
            if (input_.cards[i]->id() != place->card) continue;
            const int bottom = std::max(0, static_cast<int>(document_->height()) - viewport()->height());
            // A slot at 1200 with an offset of 40 opens at 1240, or at the bottom if the document
            // now ends sooner.
            const int top = std::clamp(static_cast<int>(slots_[i].top()) + place->offset, 0, bottom);
            tilePass(QRectF(0, top, viewport()->width(), viewport()->height()));
            animation_->stop();
            // A stack not shown yet has not taken the document's new height
            // into its scroll range, which would clamp the place to the top.
            if (verticalScrollBar()->maximum() < bottom) verticalScrollBar()->setRange(0, bottom);
            verticalScrollBar()->setValue(top);
            // The workspace may name its focused card only after this first
            // layout; naming the place's card must not scroll the reader away
            // again.
            if (!focused) keptCard_ = place->card;
            return;
        }
    }
    if (focused) scrollToCard(*focused, false);
}

std::optional<CardStack::Place> CardStack::place() const {
    const int top = verticalScrollBar()->value();
    for (std::size_t i = 0; i < slots_.size() && i < input_.cards.size(); ++i) {
        // Finds the first slot that ends below the view's top edge. With slots 0 to 300 and 300 to
        // 700 and the bar at 340, the second is taken with offset 40.
        if (slots_[i].bottom() <= top) continue;
        return Place{input_.cards[i]->id(), top - static_cast<int>(slots_[i].top())};
    }
    return std::nullopt;
}

std::optional<int> CardStack::animationTarget() const {
    if (animation_->state() != QAbstractAnimation::Running) return std::nullopt;
    return animation_->endValue().toInt();
}

void CardStack::finishAnimation() {
    if (animation_->state() != QAbstractAnimation::Running) return;
    animation_->setCurrentTime(animation_->duration());
}

void CardStack::focusStep() {
    // An input may change only heights or width, and that must not scroll. Losing the focus is
    // recorded too, so focusing the same card again acts anew.
    if (input_.current == acted_) return;
    const bool firstFocus = !acted_;
    acted_ = input_.current;
    // The kept card is used up by the first focus change, whatever that leads to, and counts only
    // if no card was focused before.
    if (const auto kept = std::exchange(keptCard_, std::nullopt); kept && firstFocus) {
        if (kept == input_.current) return;
        // Another card named at start is shown as a new stack shows its
        // focused card: at once.
        cancelAwait();
        if (input_.current && input_.current != input_.split) scrollToCard(*input_.current, false);
        return;
    }
    const bool inPlace = input_.current && takeInPlace_ && takeInPlace_(*input_.current);
    switch (StackLayout::focusAction(input_.current.has_value(), input_.current && input_.current == input_.split,
                                     inPlace)) {
        case StackLayout::FocusAction::None: return;
        case StackLayout::FocusAction::AwaitRelease: awaitRelease(*input_.current); return;
        case StackLayout::FocusAction::Scroll:
            cancelAwait();
            scrollToCard(*input_.current, true);
            return;
    }
}

void CardStack::awaitRelease(const Uuid& id) {
    cancelAwait();
    switch (StackLayout::releaseAction(QApplication::mouseButtons())) {
        case StackLayout::ReleaseAction::ScrollNow: scrollToCard(id, true); return;
        case StackLayout::ReleaseAction::Ignore: return;
        case StackLayout::ReleaseAction::Wait:
            clicked_ = id;
            // The release event goes to the widget that was clicked, not to the stack, so the
            // button state is polled.
            releaseTimer_->start();
            return;
    }
}

void CardStack::pollRelease() {
    if (!clicked_) return cancelAwait();
    if (QApplication::mouseButtons().testFlag(Qt::LeftButton)) return;
    const Uuid id = *clicked_;
    cancelAwait();
    // Set again once the timer is stopped, so that a cancelAwait or another click before the next
    // turn makes the id differ and drops the scroll.
    clicked_ = id;
    // On the next turn, so the click that focused the card has finished.
    QTimer::singleShot(0, this, [this, id] {
        if (clicked_ != id) return;
        clicked_.reset();
        scrollToCard(id, true);
    });
}

void CardStack::cancelAwait() {
    clicked_.reset();
    releaseTimer_->stop();
}

void CardStack::beginScrolling() {
    if (!scrolling_) {
        scrolling_ = true;
        QToolTip::hideText();
        Q_EMIT scrollingChanged(true);
    }
    // Each change restarts the settle time: with changes at 0, 40 and 90 ms the scrolling ends at
    // 190.
    settleTimer_->start();
}

void CardStack::endScrolling() {
    settleTimer_->stop();
    if (!scrolling_) return;
    scrolling_ = false;
    Q_EMIT scrollingChanged(false);
}

void CardStack::resizeEvent(QResizeEvent* event) {
    QScrollArea::resizeEvent(event);
    if (document_->width() != viewport()->width()) document_->resize(viewport()->width(), document_->height());
    if (startPending_ && viewport()->height() > 0) {
        cancelAwait();
        scrollToStart();
    }
    // A taller viewport can uncover slots without moving the scroll bar, and then no valueChanged
    // would tile them.
    tilePass(visibleRect());
}

void CardStack::hideEvent(QHideEvent* event) {
    QScrollArea::hideEvent(event);
    cancelAwait();
}

CardStack* CardStack::stackOf(const QWidget* widget) {
    // Starts at the parent, so a stack passed in is not its own answer; null gives null.
    for (const QWidget* w = widget ? widget->parentWidget() : nullptr; w; w = w->parentWidget()) {
        if (auto* stack = qobject_cast<CardStack*>(const_cast<QWidget*>(w))) return stack;
    }
    return nullptr;
}

}  // namespace tolvan::ui
