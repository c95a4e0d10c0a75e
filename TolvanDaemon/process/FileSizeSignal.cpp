#include "TolvanDaemon/process/FileSizeSignal.h"

#include <signal.h>

namespace tolvan {
namespace {

void fileSizeExceeded(int) {}

}  // namespace

void catchFileSizeSignal() {
    struct sigaction action {};
    action.sa_handler = fileSizeExceeded;
    sigemptyset(&action.sa_mask);
    // The signal comes with the failing write itself; nothing else it lands
    // in should fail with EINTR.
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGXFSZ, &action, nullptr);
}

}  // namespace tolvan
