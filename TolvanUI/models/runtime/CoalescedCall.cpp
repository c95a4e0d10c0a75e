#include "TolvanUI/models/runtime/CoalescedCall.h"

#include <utility>

#include <QMetaObject>
#include <QObject>

namespace tolvan::ui {

CoalescedCall::CoalescedCall(QObject* context, std::function<void()> call)
    : context_(context), call_(std::move(call)) {}

void CoalescedCall::request() {
    if (pending_) return;
    pending_ = true;
    // The context owns this object, so a queued call that still runs finds it.
    QMetaObject::invokeMethod(
        context_,
        [this] {
            if (!pending_) return;
            pending_ = false;
            call_();
        },
        Qt::QueuedConnection);
}

}  // namespace tolvan::ui
