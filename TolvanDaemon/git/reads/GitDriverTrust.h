#pragma once
// The filters and diff drivers a repository's own configuration sets, and
// its owner's trust in exactly that set.
//
// Thread-safe and not serialised: the trust is kept in the repository
// store, which guards itself; no lock is held while git runs.

#include <string>

#include "TolvanCore/git/GitLocalDrivers.h"
#include "TolvanCore/git/GitRepo.h"
#include "TolvanCore/gitactions/GitTrustRequest.h"

namespace tolvan {

class GitCheckouts;

class GitDriverTrust {
public:
    explicit GitDriverTrust(GitCheckouts& checkouts) : checkouts_(checkouts) {}
    GitDriverTrust(const GitDriverTrust&) = delete;
    GitDriverTrust& operator=(const GitDriverTrust&) = delete;

    // The filters and diff drivers the repository's own configuration sets,
    // and whether its owner trusts exactly that set.
    GitLocalDrivers localDrivers(const std::string& checkout);
    // Trusts the set the caller was shown (conflict when it changed since),
    // or withdraws the trust. Answers the updated repository.
    GitRepo trustDrivers(const std::string& checkout, const GitTrustRequest& request);

private:
    GitCheckouts& checkouts_;
};

}  // namespace tolvan
