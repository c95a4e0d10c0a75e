/*
 * Runs the quit as one coroutine task: the vetoes are awaited in turn, then the saves run side by
 * side against a timer, then the notice and the quit callback follow. requestQuit starts that task
 * or joins the one under way through running_. Both lists are pruned of ended owners and copied
 * before use, because entries may be added while a coroutine is suspended. saveWithoutEventLoop
 * starts the same saves but polls them itself, bypassing vetoes, timer and notice.
 */
#include "TolvanUI/models/shell/QuitController.h"

#include <algorithm>
#include <memory>
#include <thread>

#include <QCoreApplication>
#include <QEvent>
#include <QtGlobal>

#include "TolvanUI/models/runtime/Wakeup.h"

namespace tolvan::ui {

QuitController::QuitController(Clock& clock, std::function<void()> quit, QObject* parent)
    : QObject(parent), clock_(clock), quit_(std::move(quit)) {}

// The owner is held weakly, so an entry whose owner is gone, or was null from the start, is
// dropped at the next run.
void QuitController::addVeto(QObject* owner, Veto veto) { vetoes_.push_back({owner, std::move(veto)}); }

// The title is a function, asked when the unsaved windows are listed, so it gives the name the
// window has then.
void QuitController::addSave(QObject* owner, std::function<QString()> title, Save save) {
    saves_.push_back({owner, std::move(title), std::move(save)});
}

QCoro::Task<bool> QuitController::requestQuit() {
    if (!isQuitting()) {
        QPointer<QuitController> self(this);
        auto body = [self](CancelToken token) -> QCoro::Task<bool> {
            if (!self) co_return false;
            co_return co_await self->run(token);
        };
        running_ = TaskHandle<bool>::start(std::move(body));
    }
    // A copy of the handle keeps this wait independent of the member, which may change or vanish
    // while suspended. A run that ends without a result counts as not having quit.
    const TaskHandle<bool> running = running_;
    co_await running.finished();
    co_return running.result().value_or(false);
}

QCoro::Task<bool> QuitController::run(CancelToken) {
    QPointer<QuitController> self(this);
    std::erase_if(vetoes_, [](const VetoEntry& e) { return e.owner.isNull(); });
    const std::vector<VetoEntry> vetoes = vetoes_;
    for (const VetoEntry& entry : vetoes) {
        // The owner may have ended while an earlier veto was waiting for its answer.
        if (!entry.owner) continue;
        const bool goOn = co_await entry.veto();
        // The controller itself may be gone after the wait, so this check comes before the signal
        // or any member is touched.
        if (!self) co_return false;
        if (!goOn) {
            Q_EMIT quitCancelled();
            co_return false;
        }
    }
    const QStringList unsaved = co_await saveAll();
    if (!self) co_return false;
    // Unsaved windows are reported but do not stop the quit; the notice has to come before quit_.
    if (!unsaved.isEmpty() && notice_) notice_(unsaved);
    if (quit_) quit_();
    co_return true;
}

QCoro::Task<QStringList> QuitController::saveAll() {
    std::erase_if(saves_, [](const SaveEntry& e) { return e.owner.isNull(); });
    const std::vector<SaveEntry> saves = saves_;
    // With no saves nothing would count down to zero, and the wait would last the full kSaveWait.
    if (saves.empty()) co_return QStringList();

    // Every save starts now; the quit goes on when the last one ends or when
    // the wait runs out, whichever comes first.
    const auto allDone = Wakeup<bool>::make();
    // Set to the full count before the first start, since a save may finish inside start. With
    // three saves, an immediate first one leaves 2 and wakes nobody.
    const auto remaining = std::make_shared<std::size_t>(saves.size());
    std::vector<TaskHandle<bool>> running;
    running.reserve(saves.size());
    for (const SaveEntry& entry : saves) {
        auto body = [save = entry.save, allDone, remaining](CancelToken) -> QCoro::Task<bool> {
            bool saved = false;
            try {
                saved = co_await save();
            } catch (const std::exception&) {
                saved = false;
            }
            // Reached after a caught exception too, so a failed save still counts as ended and
            // cannot hold up the quit.
            if (--*remaining == 0) allDone->fire(true);
            co_return saved;
        };
        running.push_back(TaskHandle<bool>::start(std::move(body)));
    }
    // The timer captures the clock rather than this, so it does not depend on the controller
    // staying alive.
    Clock& clock = clock_;
    auto deadline = [&clock, allDone](CancelToken token) -> QCoro::Task<> {
        if (co_await clock.sleep(kSaveWait, token)) allDone->fire(false);
    };
    const TaskHandle<> timer = TaskHandle<>::start(std::move(deadline));
    co_await *allDone;
    timer.cancel();

    QStringList unsaved;
    QStringList cutOff;
    for (std::size_t i = 0; i < saves.size(); ++i) {
        // If A saved, B answered false and C is still running, unsaved names B and C while cutOff
        // names C alone.
        const bool saved = running[i].isDone() && running[i].result().value_or(false);
        const QString title = saves[i].title ? saves[i].title() : QString();
        if (!saved) unsaved << title;
        if (!running[i].isDone()) cutOff << title;
    }
    // A save still running is abandoned when the program ends; say so where
    // a person looking into lost changes will find it.
    if (!cutOff.isEmpty()) {
        qWarning("tolvanbox: quit went on after %lld ms; still saving: %s", static_cast<long long>(kSaveWait.count()),
                 qPrintable(cutOff.join(QStringLiteral(", "))));
    }
    co_return unsaved;
}

QStringList QuitController::saveWithoutEventLoop(std::chrono::steady_clock::time_point deadline) {
    std::erase_if(saves_, [](const SaveEntry& e) { return e.owner.isNull(); });
    const std::vector<SaveEntry> saves = saves_;
    std::vector<TaskHandle<bool>> running;
    running.reserve(saves.size());
    for (const SaveEntry& entry : saves) {
        auto body = [save = entry.save](CancelToken) -> QCoro::Task<bool> {
            bool saved = false;
            try {
                saved = co_await save();
            } catch (const std::exception&) {
                saved = false;
            }
            co_return saved;
        };
        running.push_back(TaskHandle<bool>::start(std::move(body)));
    }
    const auto allDone = [&running] {
        return std::all_of(running.begin(), running.end(), [](const TaskHandle<bool>& t) { return t.isDone(); });
    };
    // The saves resume through calls queued on the application object and
    // through the watchers of their workers' futures. A call queued on any
    // other object may be the display platform's own, which would meet the
    // broken connection and end the process on the spot.
    QCoreApplication* app = QCoreApplication::instance();
    // With no saves the loop is skipped. If the deadline has already passed, the saves are still
    // started, and those that finished within start count.
    while (!allDone() && std::chrono::steady_clock::now() < deadline) {
        QCoreApplication::sendPostedEvents(app, QEvent::MetaCall);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::FutureCallOut);
        // The short sleep leaves the workers time to finish instead of spinning on an empty event
        // queue.
        if (!allDone()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    QStringList unsaved;
    for (std::size_t i = 0; i < saves.size(); ++i)
        if (!running[i].isDone() || !running[i].result().value_or(false))
            unsaved << (saves[i].title ? saves[i].title() : QString());
    return unsaved;
}

}  // namespace tolvan::ui
