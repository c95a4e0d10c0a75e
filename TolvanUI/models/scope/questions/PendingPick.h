#pragma once
// A cherry-pick or revert of one commit that waits for the user's
// confirmation, with the branch the new commit lands on. Plain value; the
// title and body of the confirmation are worded here.

#include <string>

#include <QString>

#include "TolvanCore/git/log/GitCommit.h"
#include "TolvanCore/git/status/GitPick.h"

namespace tolvan::ui {

struct PendingPick {
    std::string checkout;
    GitPick pick = GitPick::CherryPick;
    GitCommit commit;
    std::string branch;

    std::string id() const;
    QString question() const;
    QString explanation() const;
    bool operator==(const PendingPick&) const = default;
};

}  // namespace tolvan::ui
