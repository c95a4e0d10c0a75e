#pragma once
// The question whether to run a repository's own filters and diff drivers
// for reads: the repository and the drivers the box found, with their
// fingerprint. Plain value.

#include <string>

#include "TolvanCore/git/GitLocalDrivers.h"
#include "TolvanCore/git/GitRepo.h"

namespace tolvan::ui {

struct TrustQuestion {
    GitRepo repo;
    GitLocalDrivers drivers;

    // A changed fingerprint asks anew.
    std::string id() const { return repo.id + drivers.fingerprint; }
    bool operator==(const TrustQuestion&) const = default;
};

}  // namespace tolvan::ui
