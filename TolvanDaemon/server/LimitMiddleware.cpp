#include "TolvanDaemon/server/LimitMiddleware.h"

#include <malloc.h>

#include <atomic>

#include "TolvanDaemon/base/DaemonError.h"
#include "TolvanDaemon/http/RequestContext.h"
#include "TolvanDaemon/http/Response.h"
#include "TolvanDaemon/server/RequestLimiter.h"

namespace tolvan {
namespace {

// Smaller answers are bounded well enough by the request caps.
constexpr std::size_t kCountedAnswerBytes = 256 * 1024;

// A large answer refused here was built for nothing: the memory it took goes
// back to the system now, or it stays in the arena of the worker that built
// it. Refusals that come together share one trim.
void returnMemory() {
    static std::atomic<bool> trimming{false};
    if (trimming.exchange(true, std::memory_order_acq_rel)) return;
    ::malloc_trim(0);
    trimming.store(false, std::memory_order_release);
}

// Each piece of a streamed body leaves as a turn of its client, so one
// client's many streams take no more than its share of the processors.
class SharedWriter final : public ChunkWriter {
public:
    SharedWriter(ChunkWriter& out, ProcessorShare& share, std::string client)
        : out_(out), share_(share), client_(std::move(client)) {}
    bool write(std::string_view bytes) override {
        if (bytes.empty()) return out_.write(bytes);
        const auto turn = share_.take(client_, out_.stopToken());
        return out_.write(bytes);
    }
    std::stop_token stopToken() const override { return out_.stopToken(); }

private:
    ChunkWriter& out_;
    ProcessorShare& share_;
    const std::string client_;
};

}  // namespace

Response LimitMiddleware::operator()(RequestContext& context, const Next& next) const {
    if (context.path() == "/health") return next(context);

    limiter->processorShare().noteRequest(client(context));
    const RequestLimiter::Kind kind = RequestLimiter::kindOf(context.path());
    // A request that was held keeps the slot it had: it never stopped being at work.
    std::shared_ptr<RequestLimiter::Slot> slot =
        std::static_pointer_cast<RequestLimiter::Slot>(context.takeKeptWhileHeld());
    if (!slot) slot = limiter->acquire(kind, client(context));
    if (!slot) {
        throw DaemonError::busy("too many " + std::string(RequestLimiter::kindName(kind)) + " requests at once (" +
                                    std::to_string(limiter->cap(kind)) + "), try again in " +
                                    std::to_string(limiter->retryAfter()) + " s",
                                limiter->retryAfter());
    }

    const auto tooMuchUnread = [this] {
        return DaemonError::busy("too many large answers not yet read (over " +
                                     std::to_string(limiter->unreadBytes() / (1024 * 1024)) + " MiB), try again in " +
                                     std::to_string(limiter->retryAfter()) + " s",
                                 limiter->retryAfter());
    };
    context.setAnswerBudget([this, &context, tooMuchUnread](std::int64_t bytes) -> std::shared_ptr<void> {
        if (bytes < static_cast<std::int64_t>(kCountedAnswerBytes)) return nullptr;
        auto unread = limiter->acquireBytes(client(context), bytes);
        if (!unread) throw tooMuchUnread();
        return unread;
    });
    Response response;
    try {
        response = next(context);
    } catch (const RequestContext::Held&) {
        context.keepWhileHeld(std::move(slot));
        throw;
    } catch (...) {
        slot->release();
        throw;
    }
    if (!response.stream) {
        // An answer is work until the client has read it: the slot stays
        // with it until its last byte is written, and a large one counts
        // against what the client may leave unread.
        const std::size_t bytes = response.bodySize();
        if (bytes >= kCountedAnswerBytes && !context.reservedAnswerBytes()) {
            auto unread = limiter->acquireBytes(client(context), static_cast<std::int64_t>(bytes));
            if (!unread) {
                response = Response{};
                returnMemory();
                throw tooMuchUnread();
            }
            response.holdUntilWritten(std::move(unread));
        }
        response.holdUntilWritten(std::move(slot));
        return response;
    }
    // The body is still to be written: the slot goes with the producer, so it
    // is freed once the body is written, fails, or is dropped unwritten.
    response.stream = [producer = std::move(response.stream), slot = std::move(slot), limiter = limiter,
                       key = client(context)](ChunkWriter& out) {
        SharedWriter shared(out, limiter->processorShare(), key);
        try {
            producer(shared);
        } catch (...) {
            slot->release();
            throw;
        }
        slot->release();
    };
    return response;
}

}  // namespace tolvan
