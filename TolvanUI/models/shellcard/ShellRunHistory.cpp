/*
 * Carries one shell run at a time from live to finished. start() sets the live run, take() feeds
 * it one poll after another until it returns true, and finish() moves it to the front of the
 * finished list. shown() and previous() search both places again on every call, and their pointers
 * lead into this object's own storage, so don't keep them across start(), setRuns() or finish().
 */
#include "TolvanUI/models/shellcard/ShellRunHistory.h"

#include <utility>

#include "TolvanCore/shell/ShellPoll.h"
#include "TolvanCore/shell/ShellStatus.h"
#include "TolvanUI/models/runtime/SetIfChanged.h"
#include "TolvanUI/models/shellcard/ShellCardTexts.h"
#include "TolvanUI/models/shellcard/ShellComparison.h"

namespace tolvan::ui {

ShellRunHistory::ShellRunHistory() : comparison_(new ShellComparison(nullptr, this)) {}

ShellRunHistory::~ShellRunHistory() = default;

void ShellRunHistory::setShownID(const std::optional<Uuid>& id) {
    setIfChanged(this, shownID_, id, &ShellRunHistory::runsChanged);
}

void ShellRunHistory::setDiffing(bool on) { setIfChanged(this, diffing_, on, &ShellRunHistory::diffingChanged); }

// An id that matches no run, such as one already trimmed from the list, falls back to the newest
// finished run.
const ShellRun* ShellRunHistory::shown() const {
    if (live_ && (!shownID_ || *shownID_ == live_->status.id)) return &*live_;
    if (shownID_)
        for (const ShellRun& run : runs_)
            if (run.status.id == *shownID_) return &run;
    return runs_.empty() ? nullptr : &runs_.front();
}

const ShellRun* ShellRunHistory::previous() const {
    const ShellRun* current = shown();
    for (std::size_t i = 0; i < runs_.size(); ++i)
        if (&runs_[i] == current) return i + 1 < runs_.size() ? &runs_[i + 1] : nullptr;
    // The shown run is not in the list here, so it is the live one and the newest finished run
    // came before it.
    if (live_ && !runs_.empty()) return &runs_.front();
    return nullptr;
}

QString ShellRunHistory::outputText() const {
    const ShellRun* run = shown();
    return run ? ShellCardTexts::outputText(run->output) : QString();
}

void ShellRunHistory::setRuns(std::vector<ShellRun> runs) {
    runs_ = std::move(runs);
    Q_EMIT runsChanged();
}

void ShellRunHistory::start(ShellRun run) {
    live_ = std::move(run);
    shownID_.reset();
    Q_EMIT runsChanged();
}

// Moves the line texts and the status out of the poll; only its counts stay usable afterwards.
bool ShellRunHistory::take(ShellPoll& poll) {
    if (!live_) return false;
    for (ShellLine& line : poll.lines) live_->output.appendOwned(std::move(line.text), line.err);
    live_->status = std::move(poll.status);
    // The box's answer stops where it dropped lines of a long output, so a
    // follower learns of the gap; the rest, the output's tail, comes with
    // the next ask. An ended run answers that at once.
    const bool beforeGap = poll.cutLines > 0 && !poll.lines.empty();
    const bool ended = !live_->status.isRunning() && !beforeGap;
    if (ended) live_->output.setCounts(poll.cutLines, poll.cutBytes, poll.next);
    Q_EMIT liveChanged();
    return ended;
}

void ShellRunHistory::markLost() {
    if (live_) live_->status.state = ShellState::Lost;
}

bool ShellRunHistory::finish() {
    if (!live_) return false;
    ShellRun ended = std::move(*live_);
    live_.reset();
    // Copied before the run is moved into the list, because the check on shownID_ below still
    // needs it.
    const Uuid id = ended.status.id;
    runs_.insert(runs_.begin(), std::move(ended));
    while (runs_.size() > static_cast<std::size_t>(ShellRun::kKept)) runs_.pop_back();
    // A pick of the run that just ended is dropped, and shown() finds the same run as the newest.
    // A pick of an older run stays.
    if (!shownID_ || *shownID_ == id) shownID_.reset();
    Q_EMIT runsChanged();
    return true;
}

}  // namespace tolvan::ui
