#pragma once
// One blocking run of the box's server on a thread of its own, so the GUI
// thread only waits for its end. The run is asked to stop through a stop
// token; its end is read on the GUI thread. The owner lives on the GUI thread.

#include <chrono>
#include <functional>
#include <memory>

#include <QCoroTask>

#include "TolvanUI/models/runtime/ServerHost.h"

class QThread;

namespace tolvan::ui {

template <class T>
class Wakeup;

class ServerRunThread {
public:
    // Starts the run at once. `onReady` is called on the run's thread.
    ServerRunThread(ServerHost& host, ServerRunSettings settings, std::function<void()> onReady);
    // Asks the run to stop and waits up to kLongestJoin; a run that does not
    // end in time is left to the process's exit.
    ~ServerRunThread();
    ServerRunThread(const ServerRunThread&) = delete;
    ServerRunThread& operator=(const ServerRunThread&) = delete;

    static constexpr std::chrono::milliseconds kLongestJoin{2000};

    const ServerRunSettings& settings() const { return settings_; }
    void stop();
    // True once the run has returned.
    bool join(std::chrono::milliseconds limit);
    // Resumes on the GUI thread with how the run ended.
    QCoro::Task<ServerRunEnd> ended();

private:
    struct Shared;
    const ServerRunSettings settings_;
    std::shared_ptr<Shared> shared_;
    QThread* thread_ = nullptr;  // deleted once joined, leaked when a join gives up
    std::shared_ptr<Wakeup<bool>> ended_;
};

}  // namespace tolvan::ui
