#pragma once
// What an error banner about a checkout's state was shown over: the state,
// the checkout and what the window saw of it then. The banner stays while
// the checkout's status still shows the state and goes once a status shows
// it gone, so a sentence never speaks of a state that has passed. Plain
// value; pure; any thread.

#include <optional>
#include <string>
#include <vector>

#include "TolvanCore/base/ErrorWording.h"

namespace tolvan {
struct GitStatus;
}  // namespace tolvan

namespace tolvan::ui {

struct BannerCause {
    NamedGitState state = NamedGitState::Conflicts;
    std::string checkout;
    // Where HEAD stood: a commit that went through moves it, and git knew
    // the author then (none on an unborn branch).
    std::optional<std::string> head;
    // The files conflicted when the banner was shown.
    std::vector<std::string> paths;

    // The cause of a banner shown now over `now`, the checkout's status as
    // the window last read it; none when that status does not show the
    // state, and the banner then stays until it is dismissed.
    static std::optional<BannerCause> seen(NamedGitState state, const std::string& checkout, const GitStatus& now);
    // Whether `status`, a newer status of the checkout, still shows the state.
    bool holds(const GitStatus& status) const;

    bool operator==(const BannerCause&) const = default;
};

}  // namespace tolvan::ui
