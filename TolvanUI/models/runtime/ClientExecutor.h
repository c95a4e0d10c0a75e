#pragma once
// Where a client call runs. The program runs calls on a pool of worker
// threads; model tests run them on the GUI thread against a scripted client.
// Either way the awaiting coroutine resumes on the GUI thread, from the
// event loop.

#include <functional>

#include <QCoroTask>

namespace tolvan::ui {

class ClientExecutor {
public:
    virtual ~ClientExecutor() = default;
    // Runs `work` (which catches everything itself) and resumes on the GUI thread.
    virtual QCoro::Task<> execute(std::function<void()> work) = 0;
};

}  // namespace tolvan::ui
