#include "TolvanUI/models/server/ServerRunThread.h"

#include <stop_token>

#include <QDeadlineTimer>
#include <QThread>

#include "TolvanCore/text/ExceptionMessage.h"
#include "TolvanUI/models/runtime/ThreadHandOff.h"
#include "TolvanUI/models/runtime/Wakeup.h"

namespace tolvan::ui {

struct ServerRunThread::Shared {
    std::stop_source stop;
    ServerRunEnd end;  // written by the run's thread before it finishes
};

ServerRunThread::ServerRunThread(ServerHost& host, ServerRunSettings settings, std::function<void()> onReady)
    : settings_(std::move(settings)), shared_(std::make_shared<Shared>()), ended_(Wakeup<bool>::make()) {
    thread_ = QThread::create([&host, settings = settings_, shared = shared_, onReady = std::move(onReady)] {
        try {
            shared->end = host.runServer(settings, onReady, shared->stop.get_token());
        } catch (...) {
            shared->end = ServerRunEnd{false, std::nullopt, exceptionMessage(std::current_exception())};
        }
        handOver(shared.get());
    });
    // The thread object lives on the GUI thread, so this runs there, after
    // the run's last write.
    QObject::connect(thread_, &QThread::finished, thread_, [wake = ended_] { wake->fire(true); });
    thread_->start();
}

ServerRunThread::~ServerRunThread() {
    stop();
    if (join(kLongestJoin)) return;
    // Still running: the thread object must outlive its thread, and the
    // process ends soon after a quit.
    thread_ = nullptr;
}

void ServerRunThread::stop() { shared_->stop.request_stop(); }

bool ServerRunThread::join(std::chrono::milliseconds limit) {
    if (!thread_) return true;
    if (!thread_->wait(QDeadlineTimer(limit.count()))) return false;
    delete thread_;
    thread_ = nullptr;
    ended_->fire(true);
    return true;
}

QCoro::Task<ServerRunEnd> ServerRunThread::ended() {
    const auto shared = shared_;
    co_await *ended_;
    takeOver(shared.get());
    co_return shared->end;
}

}  // namespace tolvan::ui
