#pragma once
// The open cards of one window, as the views and the areas that find, focus,
// split and close cards see them: the cards in stack order, the focused and
// the active card, focus mode and the split column, the workspace's note, and
// the change signals. Ids that name no open card are tolerated: the queries
// answer none and the operations do nothing. Implemented by the window's
// Workspace; a QObject so that a holder can tell when it is gone. GUI thread
// only.

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <QObject>
#include <QString>

#include "TolvanCore/json/Uuid.h"

namespace tolvan::ui {

class WorkspaceCard;

class OpenCards : public QObject {
    Q_OBJECT
public:
    using CardList = std::vector<std::shared_ptr<WorkspaceCard>>;
    using ActiveHandler = std::function<void(const std::optional<Uuid>&)>;

    explicit OpenCards(QObject* parent = nullptr) : QObject(parent) {}

    // Cards
    virtual const CardList& cards() const = 0;
    virtual std::shared_ptr<WorkspaceCard> card(const Uuid& id) const = 0;
    // Adds a new card after `after` and the cards opened from it that follow
    // it (or last), and focuses it.
    virtual void insert(std::shared_ptr<WorkspaceCard> card, const std::optional<Uuid>& after = std::nullopt) = 0;
    // Closes the cards; those that would lose work ask first.
    virtual void closeCards(const std::vector<Uuid>& ids) = 0;

    // Focus and the active card
    virtual const std::optional<Uuid>& focusedId() const = 0;
    // The card becomes the main card (unless it is the split card), the
    // move is recorded, and it becomes the active card.
    virtual void setFocusedId(const std::optional<Uuid>& id) = 0;
    // Focuses an open card; focusing the split card swaps the two columns.
    virtual void focus(const Uuid& id) = 0;
    virtual const std::optional<Uuid>& activeId() const = 0;
    // Called on a change of the active id, inside the assignment; one
    // handler at a time.
    virtual void setActiveChanged(ActiveHandler handler) = 0;
    // The card commands act on: in focus mode without a split the focused
    // card, otherwise the card named by the active id.
    virtual std::shared_ptr<WorkspaceCard> activeCard() const = 0;
    // What Close Card and Flag act on: the active card, else the focused
    // card on screen.
    virtual std::shared_ptr<WorkspaceCard> commandCard() const = 0;

    // Focus mode and the split column
    virtual bool focusMode() const = 0;
    virtual void setFocusMode(bool on) = 0;
    virtual const std::optional<Uuid>& splitId() const = 0;
    virtual void setSplitId(const std::optional<Uuid>& id) = 0;
    virtual void split(const Uuid& id, const std::optional<Uuid>& beside = std::nullopt) = 0;
    virtual void toggleSplit() = 0;

    // The workspace's note, and the ask to pick a connection first
    virtual const QString& note() const = 0;
    virtual void setNote(const QString& note) = 0;
    virtual void setAsksForConnection(bool on) = 0;

Q_SIGNALS:
    void cardsChanged();
    void noteChanged();
    void focusModeChanged();
    void focusedIdChanged();
    void activeIdChanged();
    void splitIdChanged();
};

}  // namespace tolvan::ui
