#pragma once
// What one git process has written so far and whether its run may finish:
// standard output kept (or only counted) up to the run's cap (cut and marked
// when it goes over), standard error kept up to about 1 MiB, the exit once
// known and whether the time limit ended the run. Owned by the one thread that
// gathers the process; not thread-safe.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "TolvanDaemon/process/Child.h"

namespace tolvan {

class RunState {
public:
    static constexpr std::size_t kErrorsKept = 1u << 20;

    // `keepOutput` false: standard output is only counted against the cap
    // (for a caller that takes each piece as it comes), and takeOutput() is
    // empty.
    explicit RunState(std::int64_t maxBytes, bool keepOutput = true)
        : maxBytes_(maxBytes < 0 ? 0 : static_cast<std::size_t>(maxBytes)), keepOutput_(keepOutput) {}

    // Appends standard output; no bytes note its end. True when this append
    // cut the output at the cap: nothing more is taken then.
    bool appendOutput(std::string_view bytes);
    // Appends standard error whole while less than kErrorsKept is held; no
    // bytes note its end.
    void appendErrors(std::string_view bytes);
    void processExited(ExitStatus status) { status_ = status; }
    // Ends the run by its time limit unless it could finish already; true
    // when it acted. Nothing more is taken from either stream then.
    bool markTimedOut();
    // Takes nothing more from either stream (the pipes are given up).
    void stopReading() { outDone_ = errDone_ = true; }

    bool outDone() const { return outDone_; }
    bool errDone() const { return errDone_; }
    bool timedOut() const { return timedOut_; }
    bool truncated() const { return truncated_; }
    const std::optional<ExitStatus>& status() const { return status_; }
    bool canFinish() const { return outDone_ && errDone_ && status_.has_value(); }

    std::string takeOutput() { return std::move(out_); }
    std::string takeErrors() { return std::move(err_); }

private:
    const std::size_t maxBytes_;
    const bool keepOutput_;
    std::size_t outBytes_ = 0;
    std::string out_;
    std::string err_;
    bool truncated_ = false;
    bool timedOut_ = false;
    bool outDone_ = false;
    bool errDone_ = false;
    std::optional<ExitStatus> status_;
};

}  // namespace tolvan
