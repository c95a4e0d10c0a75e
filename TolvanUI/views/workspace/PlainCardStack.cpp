/*
 * Keeps one CardView per card id in a scrolling column and brings it in line with each StackInput.
 * showCards reuses the views it has, creates those lacking, orders them as the input does and
 * deletes the rest. Separately, a change of the workspace's focused id leads to revealFocused,
 * which scrolls to that card if it has a view.
 */
#include "TolvanUI/views/workspace/PlainCardStack.h"

#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

#include "TolvanUI/models/app/AppModel.h"
#include "TolvanUI/models/workspace/Workspace.h"
#include "TolvanUI/views/workspace/CardView.h"

namespace tolvan::ui {

PlainCardStack::PlainCardStack(AppModel& model, Prefs& prefs, QWidget* parent)
    : CardStackHost(parent), model_(model), prefs_(prefs) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    scroll_ = new QScrollArea(this);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setWidgetResizable(true);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_->viewport()->setAutoFillBackground(false);
    page_ = new QWidget(scroll_);
    page_->setAutoFillBackground(false);
    column_ = new QVBoxLayout(page_);
    column_->setContentsMargins(0, 10, 0, 10);
    column_->setSpacing(12);
    column_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    scroll_->setWidget(page_);
    layout->addWidget(scroll_);
    connect(&model_.workspace(), &Workspace::focusedIdChanged, this, [this] {
        // Waits for the event loop, so a card focused and shown in the same turn has its view
        // before the scroll looks for it.
        QTimer::singleShot(0, this, [this] { revealFocused(); });
    });
}

CardView* PlainCardStack::cardView(const Uuid& id) const {
    const auto found = views_.find(id);
    return found == views_.end() ? nullptr : found->second.data();
}

// Heights are read by card index, so there must be one for each card.
void PlainCardStack::showCards(const StackInput& input) {
    input_ = input;
    std::map<Uuid, QPointer<CardView>> kept;
    for (std::size_t i = 0; i < input.cards.size(); ++i) {
        const Uuid& id = input.cards[i];
        CardView* view = cardView(id);
        if (!view) {
            const auto card = model_.workspace().card(id);
            if (!card) continue;
            view = new CardView(model_, prefs_, card, false, page_);
        }
        // Views taken over leave the old map, so what remains in it after the loop belongs to
        // cards no longer shown.
        views_.erase(id);
        view->setFixedSize(input.width, static_cast<int>(input.heights[i]));
        column_->removeWidget(view);
        // The position counts placed views, not input cards: if the second of three cards is
        // unknown to the workspace, the third goes to index 1.
        column_->insertWidget(static_cast<int>(kept.size()), view, 0, Qt::AlignHCenter);
        view->show();
        kept.emplace(id, view);
    }
    for (auto& [id, view] : views_)
        if (view) view->deleteLater();
    views_ = std::move(kept);
}

void PlainCardStack::revealFocused() {
    const auto& focused = model_.workspace().focusedId();
    if (!focused) return;
    if (CardView* view = cardView(*focused)) scroll_->ensureWidgetVisible(view, 0, 10);
}

}  // namespace tolvan::ui
