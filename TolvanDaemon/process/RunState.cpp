/*
 * Feeds each piece a stream delivers into the run's state, where an empty piece closes that stream
 * and a passed cap or time limit closes it early.
 */
#include "TolvanDaemon/process/RunState.h"

namespace tolvan {

bool RunState::appendOutput(std::string_view bytes) {
    if (bytes.empty()) {
        outDone_ = true;
        return false;
    }
    if (outDone_) return false;
    outBytes_ += bytes.size();
    if (keepOutput_) out_.append(bytes);
    // Reaching the cap exactly is no cut: with maxBytes_ 10, ten bytes pass and the eleventh cuts.
    if (outBytes_ <= maxBytes_) return false;
    if (keepOutput_) out_.resize(maxBytes_);
    truncated_ = true;
    outDone_ = true;
    return true;
}

void RunState::appendErrors(std::string_view bytes) {
    if (bytes.empty()) {
        errDone_ = true;
        return;
    }
    if (errDone_ || err_.size() >= kErrorsKept) return;
    err_.append(bytes);
}

bool RunState::markTimedOut() {
    if (canFinish() || timedOut_) return false;
    timedOut_ = true;
    outDone_ = errDone_ = true;
    return true;
}

}  // namespace tolvan
