#pragma once
// A switch the box refused because local changes are in the way: the number
// of status entries when it was refused, and the flags of the switch. Plain
// value; the flags are edited while the question shows.

#include <cstdint>
#include <string>

namespace tolvan::ui {

struct PendingSwitch {
    std::string checkout;
    std::string branch;
    std::int64_t files = 0;
    bool leaveCommits = false;
    bool detach = false;

    std::string id() const { return checkout + " " + branch; }
    bool operator==(const PendingSwitch&) const = default;
};

}  // namespace tolvan::ui
