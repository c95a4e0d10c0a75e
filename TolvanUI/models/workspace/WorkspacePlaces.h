#pragma once
// The places a workspace's cards were visited at, for back and forward: a
// focus move records where it came from and where it went, a caret's jump
// inside a card records both spots, and walking back or forward records
// nothing. Part of the window's Workspace and reached through its
// places(). GUI thread only.

#include <cstdint>
#include <optional>

#include <QObject>

#include "TolvanCore/json/Uuid.h"
#include "TolvanCore/workspace/PlaceHistory.h"
#include "TolvanUI/models/workspace/EditorCaret.h"

namespace tolvan::ui {

class Workspace;

class WorkspacePlaces : public QObject {
    Q_OBJECT
public:
    static constexpr std::int64_t kPlaceLimit = 100;

    explicit WorkspacePlaces(Workspace& workspace);
    ~WorkspacePlaces() override;
    WorkspacePlaces(const WorkspacePlaces&) = delete;
    WorkspacePlaces& operator=(const WorkspacePlaces&) = delete;

    const PlaceHistory& history() const { return places_; }
    bool walking() const { return walking_; }
    std::optional<Place> place(const Uuid& id) const;
    EditorCaret* caret(const Uuid& id) const;
    void recordMove(const std::optional<Uuid>& from, const std::optional<Uuid>& to);
    void noteJump(const Uuid& card, EditorCaret::Spot from, EditorCaret::Spot to);
    void goBack();
    void goForward();
    void go(const std::optional<Place>& place);
    // The open cards' carets report their jumps here; run after the cards changed.
    void wireCarets();

Q_SIGNALS:
    void placesChanged();
    void walkingChanged();

private:
    void setWalking(bool on);
    void prunePlaces();
    void walkPlaces(bool back);
    void pushPlace(const Place& place);

    Workspace& workspace_;
    PlaceHistory places_{kPlaceLimit};
    bool walking_ = false;
};

}  // namespace tolvan::ui
