#pragma once
// A call that many requests run once: request() queues the call for the
// event loop's next turn unless it is queued already, so a burst of model
// signals refreshes a view or a list one time, after the burst, reading the
// state as it then stands. cancel() drops a queued call, for an owner that
// has just done the work directly. The call is dropped with the context
// object. Lives on the context's thread (the GUI thread).

#include <functional>

class QObject;

namespace tolvan::ui {

class CoalescedCall {
public:
    CoalescedCall(QObject* context, std::function<void()> call);
    CoalescedCall(const CoalescedCall&) = delete;
    CoalescedCall& operator=(const CoalescedCall&) = delete;

    void request();
    void cancel() { pending_ = false; }
    bool pending() const { return pending_; }

private:
    QObject* context_;
    std::function<void()> call_;
    bool pending_ = false;
};

}  // namespace tolvan::ui
