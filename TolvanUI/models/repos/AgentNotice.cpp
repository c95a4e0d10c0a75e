/*
 * Turns a worktree and its signal into the texts and the identifier of one notification. The
 * identifier joins the worktree and the signal's time, so a later signal of the same worktree gets
 * a new one.
 */
#include "TolvanUI/models/repos/AgentNotice.h"

#include <array>
#include <charconv>

#include "TolvanCore/git/worktrees/AgentSignal.h"
#include "TolvanCore/git/worktrees/GitWorktree.h"

namespace tolvan::ui {
namespace {

// Seconds since 1970 in the shortest decimal form that reads back the same.
std::string agentSecondsText(Timestamp at) {
    // The shortest form of a double fits well within 64 characters, so the conversion cannot run
    // out of room; 1500 ms gives "1.5".
    std::array<char, 64> buffer{};
    const double seconds = static_cast<double>(at.millisSinceEpoch) / 1000.0;
    const auto [end, ec] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), seconds);
    return std::string(buffer.data(), end);
}

}  // namespace

AgentNotice AgentNotice::of(const GitWorktree& worktree, const AgentSignal& signal) {
    AgentNotice notice;
    // Built with an explicit length, since a "\0" literal would end at once and append nothing.
    notice.identifier = worktree.id + std::string(1, '\0') + agentSecondsText(signal.at);
    notice.group = worktree.repo;
    const std::string who = worktree.title();
    // Any state other than Waiting is worded as done, so callers must leave out working agents.
    if (signal.state == AgentSignal::State::Waiting) {
        notice.title = signal.text ? who + " is waiting: " + *signal.text : who + " is waiting";
    } else {
        notice.title = who + " is done";
        notice.body = signal.text;
    }
    return notice;
}

}  // namespace tolvan::ui
