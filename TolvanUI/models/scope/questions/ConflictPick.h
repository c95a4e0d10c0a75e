#pragma once
// The question which side of a conflicted file to take. Plain value.

#include <string>

#include "TolvanCore/git/status/GitConflict.h"

namespace tolvan::ui {

struct ConflictPick {
    std::string checkout;
    GitConflict conflict;

    std::string id() const { return checkout + ":" + conflict.path; }
    bool operator==(const ConflictPick&) const = default;
};

}  // namespace tolvan::ui
