#pragma once
// A switch the box refused because it would leave commits on no branch:
// how many, and the head being left (its first 8 characters, or "HEAD").
// Plain value; `detach` is edited while the question shows.

#include <cstdint>
#include <string>

namespace tolvan::ui {

struct PendingLeave {
    std::string checkout;
    std::string branch;
    std::int64_t count = 1;
    std::string head = "HEAD";
    bool detach = false;

    std::string id() const { return checkout + " " + branch + " leave"; }
    bool operator==(const PendingLeave&) const = default;
};

}  // namespace tolvan::ui
