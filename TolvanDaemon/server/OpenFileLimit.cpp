#include "TolvanDaemon/server/OpenFileLimit.h"

#include <sys/resource.h>

namespace tolvan {

std::uint64_t raiseOpenFileLimit() {
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0) return 0;
    if (limit.rlim_cur < limit.rlim_max) {
        rlimit raised = limit;
        raised.rlim_cur = limit.rlim_max;
        // Refused (an unbounded hard limit the kernel does not allow, for
        // one): the old limit stays, which the server's reserve copes with.
        if (::setrlimit(RLIMIT_NOFILE, &raised) == 0) limit = raised;
    }
    return static_cast<std::uint64_t>(limit.rlim_cur);
}

}  // namespace tolvan
