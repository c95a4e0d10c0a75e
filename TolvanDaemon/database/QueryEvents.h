#pragma once
// The event stream of one statement run. A session answers `run` at once with
// the reader's end (QueryEvents) and produces the events on its own serial
// queue through the producer's end (QueryContinuation). The stream buffers
// without bound; the run's Credits keep the producer at most four row batches
// ahead of the reader. When the reader goes away before the stream ended (it
// closes or drops its QueryEvents, or its stop token fires), the stream ends
// as cancelled: the credits close, so a waiting producer stops, and the
// session is asked once to cancel its statement.
//
// Thread rules: one reader thread calls `next`; the producer's calls may come
// from any one thread; the stream's end may be reached from either side.

#include <exception>
#include <memory>
#include <optional>
#include <stop_token>

#include "TolvanCore/query/QueryEvent.h"
#include "TolvanDaemon/database/Credits.h"
#include "TolvanDaemon/database/Flag.h"

namespace tolvan {

class DBSession;

namespace detail {
struct QueryEventChannel;
struct QueryProducerEnd;
}  // namespace detail

// How a stream ended: by its producer (normally or with an error), or by its
// reader going away.
enum class StreamEnd { Finished, Cancelled };

// The reader's end of one run's events. Move-only; destroying it before the
// stream ended counts as the reader going away.
class QueryEvents {
public:
    QueryEvents() = default;  // an already ended stream with no events
    QueryEvents(std::shared_ptr<detail::QueryEventChannel> stream, std::shared_ptr<Credits> credits);
    ~QueryEvents();
    QueryEvents(QueryEvents&& other) noexcept = default;
    QueryEvents& operator=(QueryEvents&& other) noexcept;
    QueryEvents(const QueryEvents&) = delete;
    QueryEvents& operator=(const QueryEvents&) = delete;

    // The next event, none at the end of the stream; throws the producer's
    // error once, after the events sent before it. A row batch gives its
    // credit back as it is answered. When `stop` fires the stream ends as
    // cancelled and the answer is none.
    std::optional<QueryEvent> next(std::stop_token stop = {});
    // The reader goes away: a stream that has not ended yet ends as cancelled.
    void close();

    const std::shared_ptr<Credits>& credits() const { return credits_; }

private:
    std::shared_ptr<detail::QueryEventChannel> stream_;
    std::shared_ptr<Credits> credits_;
};

// The producer's end of one run's events. Copyable handle; every call after
// the stream ended is ignored. When the last copy goes without finishing, the
// stream ends normally, so a reader never waits for a producer that is gone.
class QueryContinuation {
public:
    QueryContinuation() = default;
    explicit QueryContinuation(std::shared_ptr<detail::QueryEventChannel> stream);

    // Hands one event over without waiting; false when the stream has ended
    // and the event was dropped. Producers send events through emitQueryEvent.
    bool yield(QueryEvent event) const;
    // Ends the stream normally.
    void finish() const;
    // Ends the stream with an error, which the reader receives after the
    // events sent before it. A null error ends it normally.
    void finish(std::exception_ptr error) const;
    bool isTerminated() const;

private:
    std::shared_ptr<detail::QueryProducerEnd> end_;
};

// A new run's stream with its flow control, ready for the session's work:
// steps that every DBSession::run takes before it queues that work.
struct QueryRun {
    QueryEvents events;              // answer this from run
    QueryContinuation continuation;  // give these three to the queued work
    std::shared_ptr<Credits> credits;
    std::shared_ptr<Flag> flag;  // raised by whoever cancels the statement first
};

// Makes the stream, its Credits and Flag, and the end handler: on any end it
// closes the credits; on a cancellation by the reader it raises the flag and,
// when the flag was not raised before and the session still exists, calls the
// session's cancel(). The session is held weakly so that an ended stream does
// not keep it alive.
QueryRun makeQueryRun(std::weak_ptr<DBSession> session);

// The one way producers hand events over: columns and done go at once and
// never take a credit; a row batch first takes a credit (waiting while four
// batches are out) and is dropped without a word when the stream has ended.
void emitQueryEvent(QueryEvent event, Credits& credits, const QueryContinuation& continuation);

}  // namespace tolvan
