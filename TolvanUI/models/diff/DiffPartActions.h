#pragma once
// What the card's small views ask of the diff card model beyond its own
// members: open a commit through the card's link hook, hand a conflicted
// file to the merge window or take one side for it through the conflict
// hooks, and set the range from the texts of the two range fields. Each
// does nothing when the hook it needs is not installed. GUI thread only.

#include <string>

#include <QString>

#include "TolvanCore/git/status/GitConflictSide.h"

namespace tolvan {
struct GitCommit;
}

namespace tolvan::ui {

class DiffCardModel;

class DiffPartActions {
public:
    // The card's link hook with the commit's hash and subject.
    static void openCommit(DiffCardModel& diff, const GitCommit& commit);
    // The conflict hook, for a file the checkout's status marks conflicted
    // on a card that may resolve.
    static void resolveInMergeWindow(DiffCardModel& diff, const std::string& path);
    // The take hook with the path and the side, on a card that may resolve.
    static void take(DiffCardModel& diff, const std::string& path, GitConflictSide side);
    // Both texts normalised (a pseudo ref's label names it); true when the
    // range changed, so the caller loads the card again.
    static bool applyRange(DiffCardModel& diff, const QString& fromText, const QString& toText);
};

}  // namespace tolvan::ui
