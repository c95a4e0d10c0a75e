#pragma once
// The Git questions of a project window as alerts: a switch that meets
// local changes, commits a switch would leave on no branch, a rollback, a
// cherry-pick or revert, trusting a repository's own filters, taking one
// side of a conflicted file, a removal, and dropping a merge by hand. Each
// is built from the record it presents; the view hands back the id of the
// pressed button. Pure functions; any thread.

#include <string>
#include <string_view>

#include <QString>
#include <QStringList>

#include "TolvanUI/models/git/questions/GitAlert.h"

namespace tolvan::ui {

class GitReads;
struct ConflictPick;
struct PendingDiscard;
struct PendingLeave;
struct PendingPick;
struct PendingRemoval;
struct PendingSwitch;
struct TrustQuestion;

class GitDialogTexts {
public:
    // Button ids.
    static constexpr const char* kStashAndSwitch = "stash";
    static constexpr const char* kTakeAlong = "carry";
    static constexpr const char* kBranchFirst = "branchFirst";
    static constexpr const char* kSwitchAnyway = "switchAnyway";
    static constexpr const char* kRollback = "rollback";
    static constexpr const char* kPick = "pick";
    static constexpr const char* kTrust = "trust";
    static constexpr const char* kStopTrusting = "stopTrusting";
    static constexpr const char* kOurs = "ours";
    static constexpr const char* kTheirs = "theirs";
    static constexpr const char* kRemove = "remove";
    static constexpr const char* kDropMerge = "drop";

    // A checkout by the name of its loaded worktree, else of its
    // repository, else its id.
    static QString checkoutName(const GitReads& git, const std::string& checkout);
    // The last component of a slash-separated path.
    static QString fileName(const std::string& path);

    static GitAlert switchAlert(const PendingSwitch& asked, const QString& checkoutName);
    // "Switch Anyway" only on the window's own box.
    static GitAlert leaveAlert(const PendingLeave& asked, const QString& checkoutName, bool ownBox);
    static GitAlert rollbackDialog(const PendingDiscard& asked);
    static GitAlert pickDialog(const PendingPick& asked);
    static GitAlert trustAlert(const TrustQuestion& asked);
    static QString trustExplanation(const TrustQuestion& asked);
    static GitAlert conflictPickAlert(const ConflictPick& asked);
    // `explanation`: the removal's explanation for the window's project.
    static GitAlert removalAlert(const PendingRemoval& asked, const QString& explanation);
    // Asked before merge work that was picked or typed is dropped.
    static GitAlert dropMergeAlert(const std::string& path);

    // A configuration text from the repository as it may be shown: control
    // characters as their visible pictures (U+2400 onwards, U+2421 for DEL,
    // "<XX>" in hex for the C1 range) and bidi overrides and isolates
    // (U+202A-U+202E, U+2066-U+2069) left out, so the text reads in the
    // order it runs.
    static QString visibleConfigText(std::string_view text);

    // What Apply does in the conflict merge window.
    static QString conflictMergeNote() {
        return QStringLiteral("Apply writes the result into the file and marks it resolved.");
    }
};

}  // namespace tolvan::ui
