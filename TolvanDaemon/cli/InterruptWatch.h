#pragma once
// Takes Ctrl-C over from the system for as long as it lives: SIGINT no longer
// ends the process by itself but runs `onInterrupt` on a thread of its own,
// apart from the command's work, which keeps running meanwhile. The action
// usually ends the process. Linux form: SIGINT is blocked in the creating
// thread (and in the threads it starts later) and read from a signalfd.
//
// Thread rule: create it on the thread that runs the command, before that
// thread starts any other; the destructor stops the watch and restores the
// thread's signal mask.

#include <signal.h>

#include <functional>
#include <thread>

namespace tolvan {

class InterruptWatch {
public:
    explicit InterruptWatch(std::function<void()> onInterrupt);
    ~InterruptWatch();
    InterruptWatch(const InterruptWatch&) = delete;
    InterruptWatch& operator=(const InterruptWatch&) = delete;

private:
    void watch();

    std::function<void()> onInterrupt_;
    sigset_t previousMask_;
    int signalFd_ = -1;
    int stopFd_ = -1;
    std::thread thread_;
};

}  // namespace tolvan
