/*
 * Runs the update feed against a loopback server with scripted answers and checks what comes back:
 * the body on success, an error text otherwise. The blocking fetchNow covers answers and
 * addresses, and the coroutine fetch is checked for leaving the calling thread free. Where a
 * server takes part, finish() ends the exchange, and in the table of answers it also yields the
 * requests received.
 */
#include "Tolvanbox/HttpUpdateFeed.h"

#include <gtest/gtest.h>

#include <QTest>
#include <QThread>

#include "tests/support/LoopbackHttpServer.h"

namespace tolvan::ui {
namespace {

using tolvan::testing::LoopbackHttpServer;

// Resolving against the base address keeps "?channel=all" as a query; set as a plain path, the
// question mark would be escaped.
QUrl feedAt(const LoopbackHttpServer& server, const char* path) {
    return QUrl(QString::fromStdString(tolvan::testing::baseUrl(server))).resolved(QUrl(QString::fromLatin1(path)));
}

TEST(HttpUpdateFeed, ReadsTheFeedAndSaysWhyWhenItCannot) {
    const std::string feed = R"({"releases": []})";
    // The oversized body is one byte above kMaxFeedBytes, the smallest size that has to fail.
    const struct {
        const char* name;
        std::string answer;
        std::optional<QByteArray> body;  // none: a failure whose text holds `failure`
        const char* failure;
    } cases[] = {
        {"feed", tolvan::testing::ok(feed, "Content-Type: application/json\r\n"), QByteArray::fromStdString(feed), ""},
        {"missing", LoopbackHttpServer::answer(404, "gone"), std::nullopt, "HTTP 404"},
        {"redirect to plain http", LoopbackHttpServer::answer(302, "", "Location: http://example.com/feed\r\n"),
         std::nullopt, "not https"},
        {"too large to be a feed", tolvan::testing::ok(std::string(HttpUpdateFeed::kMaxFeedBytes + 1, 'x')),
         std::nullopt, "cannot reach"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LoopbackHttpServer server({c.answer});
        const auto got = HttpUpdateFeed::fetchNow(feedAt(server, "/feed.json?channel=all"));
        const auto received = server.finish();
        // One request per case, so a failed answer is not asked for again.
        ASSERT_EQ(received.size(), 1u);
        EXPECT_EQ(tolvan::testing::requestLine(received[0]), "GET /feed.json?channel=all HTTP/1.1");
        // Fatal, because the next line dereferences the body.
        ASSERT_EQ(got.body.has_value(), c.body.has_value()) << got.error.toStdString();
        if (c.body) EXPECT_EQ(*got.body, *c.body);
        else EXPECT_TRUE(got.error.contains(QString::fromLatin1(c.failure))) << got.error.toStdString();
    }
}

TEST(HttpUpdateFeed, RefusesAddressesOthersCouldReadOrChange) {
    // Plain http away from this computer is refused before anything is sent.
    const auto refused = HttpUpdateFeed::fetchNow(QUrl("http://example.com/feed.json"));
    ASSERT_FALSE(refused.body.has_value());
    EXPECT_TRUE(refused.error.contains(QStringLiteral("not usable")));
    // Plain http to this computer passes the address check, so the failure here comes from the
    // connection and its text names the host.
    const auto closed =
        HttpUpdateFeed::fetchNow(QUrl(QStringLiteral("http://127.0.0.1:%1/feed").arg(tolvan::testing::closedPort())));
    ASSERT_FALSE(closed.body.has_value());
    EXPECT_TRUE(closed.error.startsWith(QStringLiteral("cannot reach 127.0.0.1")));
}

TEST(HttpUpdateFeed, AnswersOnTheGuiThreadWithoutBlockingIt) {
    // The server holds its answer until the GUI thread has looked, so the
    // first look cannot race the worker: a fetch that waited for the
    // exchange on this thread would come back with the answer already in.
    LoopbackHttpServer server({tolvan::testing::ok("{}")});
    server.hold();
    HttpUpdateFeed feed;
    std::optional<FeedReply> got;
    QThread* answeredOn = nullptr;
    // Takes what it needs as parameters because a coroutine lambda's captures live in the lambda
    // object, not in the coroutine's frame. The references must outlive the task, so their targets
    // are declared before it.
    auto run = [](HttpUpdateFeed& f, QUrl url, std::optional<FeedReply>& out, QThread*& on) -> QCoro::Task<> {
        auto reply = co_await f.fetch(std::move(url));
        // Stored before `out`, since the test stops waiting once `out` is set.
        on = QThread::currentThread();
        out = std::move(reply);
    };
    auto task = run(feed, feedAt(server, "/feed"), got, answeredOn);
    EXPECT_FALSE(got.has_value());  // the exchange runs elsewhere
    server.release();
    // Waiting this way keeps the event loop turning, so the reply can be delivered on this thread.
    ASSERT_TRUE(QTest::qWaitFor([&] { return got.has_value(); }, 20'000));
    EXPECT_EQ(*got, FeedReply::of(QByteArray("{}")));
    EXPECT_EQ(answeredOn, QThread::currentThread());
    server.finish();
}

}  // namespace
}  // namespace tolvan::ui
