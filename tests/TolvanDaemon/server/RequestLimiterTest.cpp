/*
 * Checks that requests are sorted into kinds by path and counted per client and kind, and that
 * those over a cap are refused. LimitMiddleware finds the kind and the client, takes a slot from
 * RequestLimiter, runs the handler and, for a streamed body, keeps the slot until the body is
 * written or dropped. A slot is a shared pointer whose release lowers the count, so the tests keep
 * slots in variables for as long as a cap should stay full. Unread bytes are bounded in the same
 * way, and pieces of a streamed body also run as turns of a ProcessorShare.
 */
#include "TolvanDaemon/server/RequestLimiter.h"

#include <algorithm>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "TolvanCore/io/UsableProcessors.h"
#include "TolvanDaemon/base/DaemonError.h"
#include "TolvanDaemon/http/RequestContext.h"
#include "TolvanDaemon/http/Response.h"
#include "TolvanDaemon/server/LimitMiddleware.h"

namespace tolvan {
namespace {

using Kind = RequestLimiter::Kind;

TEST(RequestLimiterKind, FollowsThePathPieces) {
    // Empty pieces between slashes are skipped and case matters. A word counts by its position: in
    // "/v1/files/search" the piece "search" stands where "work" does elsewhere, so the kind is
    // Files, and "results" right after "db" wins over a later "export".
    const struct {
        const char* path;
        Kind kind;
    } cases[] = {
        {"/v1/db/results/abc/cells", Kind::Results},
        {"/v1/db/results/export", Kind::Results},
        {"/v1/db/x/export/y", Kind::Export},
        {"/v1/db/x/export", Kind::Export},
        {"/v1/db", Kind::Db},
        {"/v1/db/x", Kind::Db},
        {"/v1/db/x/query", Kind::Db},
        {"/v1/connections/c1/schema", Kind::Db},
        {"/v1/repos/r1/status", Kind::Git},
        {"/v1/git/env", Kind::Git},
        {"//v1//files///roots", Kind::Files},
        {"/v1/files/work/search", Kind::Search},
        {"//v1/files//work//search", Kind::Search},
        {"/v1/files/work/search/x", Kind::Search},
        {"/v1/files/search", Kind::Files},
        {"/v1/files/work/find", Kind::Files},
        {"/v1/files/work/Search", Kind::Files},
        {"/v1/packs", Kind::Other},
        {"/v1", Kind::Other},
        {"/V1/db/x", Kind::Other},
        {"/v2/db/x", Kind::Other},
        {"/", Kind::Other},
        {"/health/", Kind::Other},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(RequestLimiter::kindOf(c.path), c.kind);
    }
}

TEST(RequestLimiter, DefaultCapsPerKind) {
    const auto limiter = RequestLimiter::make();
    // The search cap follows the machine but stays at 2 or more: 8 usable processors give 4, and a
    // single one still gives 2.
    const struct {
        Kind kind;
        std::int64_t cap;
        const char* name;
    } cases[] = {
        {Kind::Git, 12, "git"},      {Kind::Db, 12, "db"},
        {Kind::Export, 2, "export"}, {Kind::Results, 24, "results"},
        {Kind::Files, 24, "files"},  {Kind::Search, std::max<std::int64_t>(2, usableProcessors() / 2), "search"},
        {Kind::Other, 24, "other"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(RequestLimiter::kindName(c.kind), c.name);
        // Declared inside the loop so that a kind's slots are freed before the next kind is tried;
        // otherwise the acquire of another kind below could meet a full cap.
        std::vector<std::shared_ptr<RequestLimiter::Slot>> held;
        for (std::int64_t i = 0; i < c.cap; ++i) {
            held.push_back(limiter->acquire(c.kind, "device d1"));
            ASSERT_NE(held.back(), nullptr) << i;
        }
        EXPECT_EQ(limiter->acquire(c.kind, "device d1"), nullptr);
        // Other clients, and the same client's other kinds, are not touched.
        EXPECT_NE(limiter->acquire(c.kind, "device d2"), nullptr);
        // Files is the other kind for all cases but its own, which uses Db. The slot is a
        // temporary and is given back at the end of the statement.
        EXPECT_NE(limiter->acquire(c.kind == Kind::Files ? Kind::Db : Kind::Files, "device d1"), nullptr);
    }
    // One refusal for each of the seven kinds; the acquires that succeed add nothing.
    EXPECT_EQ(limiter->refusedCount(), 7);
}

TEST(RequestLimiter, SlotsReleaseOnceAndOnDrop) {
    const auto limiter = RequestLimiter::make({{Kind::Db, 2}, {Kind::Git, 0}});
    auto first = limiter->acquire(Kind::Db, "socket");
    auto second = limiter->acquire(Kind::Db, "socket");
    ASSERT_TRUE(first && second);
    EXPECT_EQ(limiter->inFlight(Kind::Db, "socket"), 2);
    first->release();
    // A repeated release must change nothing: the count goes from 2 to 1 and stays there, or it
    // would give away the place that second still holds.
    first->release();
    EXPECT_EQ(limiter->inFlight(Kind::Db, "socket"), 1);
    second.reset();
    EXPECT_EQ(limiter->inFlight(Kind::Db, "socket"), 0);

    EXPECT_EQ(limiter->acquire(Kind::Git, "socket"), nullptr);  // a cap of 0 refuses all
    EXPECT_EQ(limiter->cap(Kind::Export), 2);                   // missing: the default cap
}

// A request may end after the server dropped its limiter: the slot does not
// keep the limiter alive, and releasing it then touches only the count the
// slot shares.
TEST(RequestLimiter, SlotOutlivingItsLimiterReleasesNothing) {
    auto limiter = RequestLimiter::make();
    auto slot = limiter->acquire(Kind::Other, "socket");
    ASSERT_NE(slot, nullptr);
    const std::weak_ptr<RequestLimiter> gone = limiter;
    limiter.reset();
    EXPECT_TRUE(gone.expired());
    slot->release();
    // The slot was released by hand above, so this checks that its destructor also copes without
    // the limiter.
    slot.reset();
}

RequestContext contextFor(std::string target) {
    RequestData data;
    data.method = "GET";
    data.target = std::move(target);
    return RequestContext(std::move(data));
}

// A single answer passes whatever its size; past that, a client's unread
// bytes stay under the bound, and each client has its own.
TEST(RequestLimiter, UnreadBytesAreBoundedPerClient) {
    // The last argument is the bound: 100 unread bytes per client.
    const auto limiter = RequestLimiter::make(RequestLimiter::defaultCaps(), 1, 100);
    // 500 is over the bound but passes because this client has nothing unread yet. While it is
    // held, even 1 more byte is refused.
    auto huge = limiter->acquireBytes("device d1", 500);
    ASSERT_NE(huge, nullptr);
    EXPECT_EQ(limiter->acquireBytes("device d1", 1), nullptr);
    EXPECT_NE(limiter->acquireBytes("device d2", 100), nullptr);
    huge.reset();
    EXPECT_EQ(limiter->unreadBytes("device d1"), 0);
    const struct {
        std::int64_t bytes;
        bool admitted;
    } steps[] = {{60, true}, {40, true}, {1, false}, {0, true}};
    std::vector<std::shared_ptr<RequestLimiter::Slot>> held;
    for (const auto& step : steps) {
        SCOPED_TRACE(step.bytes);
        // A refused step stores a null pointer, which clear() later drops without effect on the
        // count.
        held.push_back(limiter->acquireBytes("device d1", step.bytes));
        EXPECT_EQ(held.back() != nullptr, step.admitted);
    }
    EXPECT_EQ(limiter->unreadBytes("device d1"), 100);
    held.clear();
    EXPECT_EQ(limiter->unreadBytes("device d1"), 0);
}

// Caps of 1 let a single held slot fill a kind, and a slot that leaks makes the next request of
// that kind fail. The middleware is initialized from the limiter, so the limiter must stay
// declared first.
struct MiddlewareFixture {
    std::shared_ptr<RequestLimiter> limiter = RequestLimiter::make({{Kind::Export, 1}, {Kind::Other, 1}});
    LimitMiddleware middleware{limiter, [](const RequestContext&) { return std::string("device d1"); }};
};

TEST(LimitMiddleware, RefusesBusyWithTheCapAndRetryAfter) {
    MiddlewareFixture f;
    auto held = f.limiter->acquire(Kind::Export, "device d1");
    // The query string must not hide the "export" piece from the choice of kind.
    auto context = contextFor("/v1/db/c1/export?format=csv");
    try {
        f.middleware(context, [](RequestContext&) { return Response{}; });
        // Reached only if the request got past the full cap.
        FAIL() << "admitted";
    } catch (const DaemonError& e) {
        EXPECT_EQ(e.code(), ErrorCode::Busy);
        EXPECT_EQ(e.message(), "too many export requests at once (1), try again in 1 s");
        EXPECT_EQ(e.retryAfter(), 1);
        // The error's retryAfter of 1 has to come out as the Retry-After header of the 429 answer.
        const Response answer = errorResponse(e);
        EXPECT_EQ(answer.status, 429);
        EXPECT_EQ(answer.header("Retry-After"), "1");
    }
}

TEST(LimitMiddleware, HealthIsNeverCounted) {
    MiddlewareFixture f;
    // Fills the one place of kind Other, so a health request that needed a slot would be refused.
    auto held = f.limiter->acquire(Kind::Other, "device d1");
    for (const char* target : {"/health", "/health?x=1"}) {
        SCOPED_TRACE(target);
        auto context = contextFor(target);
        EXPECT_EQ(f.middleware(context, [](RequestContext&) { return Response{.status = 204}; }).status, 204);
    }
    // With the trailing slash the path is no longer exempt: it counts as Other and meets the full
    // cap.
    auto trailing = contextFor("/health/");
    EXPECT_THROW(f.middleware(trailing, [](RequestContext&) { return Response{}; }), DaemonError);
}

TEST(LimitMiddleware, ReleasesWhenTheHandlerThrowsOrReturns) {
    MiddlewareFixture f;
    auto context = contextFor("/v1/db/c1/export");
    EXPECT_THROW(f.middleware(context, [](RequestContext&) -> Response { throw DaemonError::notFound("no c1"); }),
                 DaemonError);
    EXPECT_EQ(f.limiter->inFlight(Kind::Export, "device d1"), 0);
    // This call also depends on the throw above having freed the slot, since the cap is 1. The
    // check inside the handler shows that the slot is taken before the handler runs.
    f.middleware(context, [&](RequestContext&) {
        EXPECT_EQ(f.limiter->inFlight(Kind::Export, "device d1"), 1);
        return Response{};
    });
    EXPECT_EQ(f.limiter->inFlight(Kind::Export, "device d1"), 0);
}

class StringWriter final : public ChunkWriter {
public:
    bool write(std::string_view bytes) override {
        text += bytes;
        return true;
    }
    // A default stop token has no stop source, so a body writing here is never asked to stop.
    std::stop_token stopToken() const override { return {}; }
    std::string text;
};

TEST(LimitMiddleware, StreamedBodyHoldsItsSlotUntilWrittenOrDropped) {
    MiddlewareFixture f;
    auto context = contextFor("/v1/db/c1/export");
    const auto streamed = [](RequestContext&) {
        return Response::streamed("text/csv", [](ChunkWriter& out) { out.write("a,b\n"); });
    };

    // The handler has returned, but the body has not run yet, so the slot must live on in the
    // answer.
    Response answer = f.middleware(context, streamed);
    EXPECT_EQ(f.limiter->inFlight(Kind::Export, "device d1"), 1);
    StringWriter out;
    answer.stream(out);
    EXPECT_EQ(out.text, "a,b\n");
    // The slot is freed once the body is written, although the answer itself still exists.
    EXPECT_EQ(f.limiter->inFlight(Kind::Export, "device d1"), 0);

    {
        // Never streamed: destroying the answer at the end of this block is what frees the slot.
        Response dropped = f.middleware(context, streamed);
        EXPECT_EQ(f.limiter->inFlight(Kind::Export, "device d1"), 1);
    }
    EXPECT_EQ(f.limiter->inFlight(Kind::Export, "device d1"), 0);

    Response failing = f.middleware(context, [](RequestContext&) {
        return Response::streamed("text/csv", [](ChunkWriter&) { throw std::runtime_error("disk gone"); });
    });
    // The body's exception reaches the caller, and the slot is freed on that path too.
    EXPECT_THROW(failing.stream(out), std::runtime_error);
    EXPECT_EQ(f.limiter->inFlight(Kind::Export, "device d1"), 0);
}

TEST(LimitMiddleware, EachPieceOfAStreamedBodyIsATurnOfItsClient) {
    const auto limiter = RequestLimiter::make(RequestLimiter::defaultCaps(), 1, RequestLimiter::kDefaultUnreadBytes, 1);
    LimitMiddleware middleware{limiter, [](const RequestContext&) { return std::string("device d1"); }};
    auto context = contextFor("/v1/files/docs/raw");
    Response answer = middleware(context, [](RequestContext&) {
        return Response::streamed("application/octet-stream", [](ChunkWriter& out) {
            out.write("one");
            out.write("two");
        });
    });

    // What runs while each piece is written: the piece's own turn.
    struct CountingWriter final : ChunkWriter {
        explicit CountingWriter(ProcessorShare& share) : share(share) {}
        bool write(std::string_view bytes) override {
            // Sampled during the write because the turn is over by the time stream() returns, when
            // the count is back to 0.
            runningAtWrite.push_back(share.running("device d1"));
            text += bytes;
            return true;
        }
        std::stop_token stopToken() const override { return {}; }
        ProcessorShare& share;
        std::vector<std::int64_t> runningAtWrite;
        std::string text;
    } out(limiter->processorShare());
    answer.stream(out);
    EXPECT_EQ(out.text, "onetwo");
    // One sample per write, and each is 1: the second piece does not add to a turn left over from
    // the first.
    EXPECT_EQ(out.runningAtWrite, (std::vector<std::int64_t>{1, 1}));
    EXPECT_EQ(limiter->processorShare().running("device d1"), 0);
}

}  // namespace
}  // namespace tolvan
