#pragma once
// The revert and cherry-pick entries of one commit, added to a menu (the
// commit detail's menu and a log row's context menu): titled and enabled by
// the checkout's loaded status, with the reason as tool tip when disabled.
// Choosing one calls the window's pick hook, which asks to confirm. Nothing
// is added while the window has no hook. GUI thread only.

#include "TolvanCore/git/log/GitCommit.h"

class QMenu;

namespace tolvan::ui {

class LogCardModel;
struct LogCardWindow;

struct PickButtons {
    // Adds the entries; false when there is no hook (nothing added).
    static bool addTo(QMenu& menu, const LogCardWindow& window, LogCardModel& log, const GitCommit& commit);
};

}  // namespace tolvan::ui
