#include "Tolvanbox/StopSignals.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>

#include <QSocketNotifier>

namespace tolvan::ui {
namespace {

// The pipe outlives the object on purpose: a signal that arrives while the
// object is being destroyed still finds a valid descriptor to write to.
int stopPipe[2] = {-1, -1};

constexpr int kStopSignals[] = {SIGTERM, SIGINT, SIGHUP};

extern "C" void onStopSignal(int) {
    const int saved = errno;
    const char byte = 1;
    // A full pipe already holds a pending request; dropping this one is fine.
    [[maybe_unused]] const auto written = ::write(stopPipe[1], &byte, 1);
    errno = saved;
}

}  // namespace

StopSignals::StopSignals(QObject* parent) : QObject(parent) {
    if (stopPipe[0] < 0 && ::pipe2(stopPipe, O_CLOEXEC | O_NONBLOCK) != 0)
        throw std::runtime_error("cannot make the stop signal pipe");
    notifier_ = new QSocketNotifier(stopPipe[0], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &StopSignals::drain);
    struct sigaction action {};
    action.sa_handler = onStopSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int sig : kStopSignals) {
        struct sigaction before {};
        ::sigaction(sig, nullptr, &before);
        // Started under nohup: a hang-up was meant not to end the program.
        if (sig == SIGHUP && before.sa_handler == SIG_IGN) continue;
        ::sigaction(sig, &action, nullptr);
    }
}

StopSignals::~StopSignals() {
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    for (const int sig : kStopSignals) {
        struct sigaction now {};
        ::sigaction(sig, nullptr, &now);
        if (now.sa_handler == onStopSignal) ::sigaction(sig, &action, nullptr);
    }
}

void StopSignals::drain() {
    char bytes[64];
    bool any = false;
    while (::read(stopPipe[0], bytes, sizeof bytes) > 0) any = true;
    if (any) Q_EMIT stopRequested();
}

}  // namespace tolvan::ui
