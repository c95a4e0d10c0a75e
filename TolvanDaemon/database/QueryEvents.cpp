/*
 * Carries a statement's events from the producing thread to the reading one through a shared
 * channel. Events enter with yield and leave with next, which returns a row batch's credit so that
 * the producer can send another. Either side can end the stream through terminate; the first to do
 * so decides how it ended and runs the handler that makeQueryRun installed.
 */
#include "TolvanDaemon/database/QueryEvents.h"

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <utility>

#include "TolvanDaemon/database/DBSession.h"

namespace tolvan {
namespace detail {

struct QueryEventChannel {
    std::mutex mutex;
    std::condition_variable_any changed;
    // guarded by mutex
    std::deque<QueryEvent> buffer;
    // Set once and never cleared: yield refuses events from then on, while next still hands out
    // what is left in the buffer.
    bool terminated = false;
    std::exception_ptr error;
    std::function<void(StreamEnd)> onTermination;

    // Ends the stream once; the handler runs outside the lock, on the thread
    // that ended it, since it may call into the session.
    void terminate(StreamEnd end, std::exception_ptr failure = nullptr) {
        std::function<void(StreamEnd)> handler;
        {
            std::scoped_lock lock(mutex);
            if (terminated) return;
            terminated = true;
            error = std::move(failure);
            // Nobody reads the events of a stream its reader left.
            if (end == StreamEnd::Cancelled) buffer.clear();
            // Taking the handler out of the channel also frees what it captured once this call
            // returns, even if the channel lives on.
            handler = std::move(onTermination);
            onTermination = nullptr;
        }
        changed.notify_all();
        if (handler) handler(end);
    }
};

}  // namespace detail

QueryEvents::QueryEvents(std::shared_ptr<detail::QueryEventChannel> stream, std::shared_ptr<Credits> credits)
    : stream_(std::move(stream)), credits_(std::move(credits)) {}

QueryEvents::~QueryEvents() { close(); }

QueryEvents& QueryEvents::operator=(QueryEvents&& other) noexcept {
    if (this != &other) {
        // The stream held so far loses its reader here, so it is cancelled before the new one
        // takes its place.
        close();
        stream_ = std::move(other.stream_);
        credits_ = std::move(other.credits_);
    }
    return *this;
}

std::optional<QueryEvent> QueryEvents::next(std::stop_token stop) {
    if (!stream_) return std::nullopt;
    auto& channel = *stream_;
    std::unique_lock lock(channel.mutex);
    channel.changed.wait(lock, stop, [&] { return !channel.buffer.empty() || channel.terminated; });
    // A stop wins over events still in the buffer, which are dropped. terminate locks the same
    // mutex, so this lock has to go first.
    if (stop.stop_requested()) {
        lock.unlock();
        channel.terminate(StreamEnd::Cancelled);
        return std::nullopt;
    }
    if (!channel.buffer.empty()) {
        QueryEvent event = std::move(channel.buffer.front());
        channel.buffer.pop_front();
        lock.unlock();
        if (event.asRows() && credits_) credits_->give();
        return event;
    }
    // Reached only with an empty buffer, so rows sent before the failure are read first.
    if (channel.error) {
        // Thrown once; the stream reads as ended afterwards.
        std::exception_ptr error = std::exchange(channel.error, nullptr);
        lock.unlock();
        std::rethrow_exception(error);
    }
    return std::nullopt;
}

void QueryEvents::close() {
    if (stream_) stream_->terminate(StreamEnd::Cancelled);
}

bool QueryContinuation::yield(QueryEvent event) const {
    if (!stream_) return false;
    {
        std::scoped_lock lock(stream_->mutex);
        if (stream_->terminated) return false;
        stream_->buffer.push_back(std::move(event));
    }
    stream_->changed.notify_all();
    return true;
}

void QueryContinuation::finish() const { finish(nullptr); }

void QueryContinuation::finish(std::exception_ptr error) const {
    if (stream_) stream_->terminate(StreamEnd::Finished, std::move(error));
}

bool QueryContinuation::isTerminated() const {
    if (!stream_) return true;
    std::scoped_lock lock(stream_->mutex);
    return stream_->terminated;
}

QueryRun makeQueryRun(std::weak_ptr<DBSession> session) {
    auto channel = std::make_shared<detail::QueryEventChannel>();
    auto credits = std::make_shared<Credits>();
    auto flag = std::make_shared<Flag>();
    // The handler must not capture the channel, which owns it: that cycle would keep both alive if
    // the stream never ended.
    channel->onTermination = [credits, flag, session = std::move(session)](StreamEnd end) {
        // Closed on a normal end too, so that a producer waiting for a credit is let go.
        credits->close();
        if (end != StreamEnd::Cancelled || flag->exchange()) return;
        if (auto live = session.lock()) live->cancel();
    };
    return QueryRun{QueryEvents(channel, credits), QueryContinuation(channel), credits, flag};
}

void emitQueryEvent(QueryEvent event, Credits& credits, const QueryContinuation& continuation) {
    if (event.asRows() && !credits.take()) return;
    continuation.yield(std::move(event));
}

}  // namespace tolvan
