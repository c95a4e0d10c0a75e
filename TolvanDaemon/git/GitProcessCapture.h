#pragma once
// One git process gathered on the calling thread. The run blocks its caller
// anyway, so that thread polls the pipes and a descriptor that the
// process-exit watch signals, and no thread waits per process.

#include "TolvanDaemon/git/GitRunner.h"

namespace tolvan {

class GitProcessCapture {
public:
    // Runs one process to its end: the output cap stops git with SIGTERM;
    // the time limit sends SIGTERM to the whole process group, then SIGKILL,
    // and returns only once git has been reaped; pipes get 2 s to drain
    // after the exit. Throws Spawn::Failure.
    static GitRunner::Finished run(const GitRunner::Launch& launch);
};

}  // namespace tolvan
