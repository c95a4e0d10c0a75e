#pragma once
// The back-and-forward history of one workspace. A plain value changed only by
// its owner (the desktop window's workspace, on the main thread); never saved.

#include <cstdint>
#include <optional>
#include <set>
#include <vector>

#include "TolvanCore/workspace/Place.h"

namespace tolvan {

class PlaceHistory {
public:
    explicit PlaceHistory(std::int64_t limit);

    const std::vector<Place>& places() const { return places_; }  // oldest first
    std::int64_t index() const { return index_; }                 // -1 when empty
    std::int64_t limit() const { return limit_; }

    std::optional<Place> current() const;
    bool canGoBack() const { return index_ > 0; }
    bool canGoForward() const { return index_ >= 0 && index_ < count() - 1; }
    // Card ids, the most recently recorded first, each once.
    std::vector<Uuid> recentCards() const;

    // Records a new place; drops the forward part of the history.
    void push(const Place& place);
    // Records where the user is now, before a walk.
    void visit(const std::optional<Place>& place);
    // The place to go to, or none at either end.
    std::optional<Place> back(const std::optional<Place>& from);
    std::optional<Place> forward(const std::optional<Place>& from);
    // Removes the places of cards that are no longer open.
    void keep(const std::set<Uuid>& cards);

    bool operator==(const PlaceHistory&) const = default;

private:
    std::int64_t count() const { return static_cast<std::int64_t>(places_.size()); }

    std::vector<Place> places_;
    std::int64_t index_ = -1;
    std::int64_t limit_;
};

}  // namespace tolvan
