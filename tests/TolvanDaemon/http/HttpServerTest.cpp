#include "TolvanDaemon/http/HttpServer.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <future>
#include <mutex>
#include <thread>

#include <gtest/gtest.h>

#include "TolvanCore/io/AtomicFile.h"
#include "TolvanCore/json/RecordCoding.h"
#include "TolvanDaemon/base/DaemonError.h"
#include "TolvanDaemon/fs/FileHandle.h"
#include "TolvanDaemon/http/DeviceConnection.h"
#include "TolvanDaemon/http/RequestContext.h"
#include "TolvanDaemon/http/Response.h"
#include "TolvanDaemon/http/Router.h"
#include "TolvanDaemon/http/TlsContext.h"
#include "TolvanDaemon/server/LimitMiddleware.h"
#include "TolvanDaemon/server/RequestLimiter.h"
#include "TolvanDaemon/util/LongPoll.h"
#include "tests/TolvanDaemon/http/HttpTestClient.h"
#include "tests/TolvanDaemon/http/TestTlsIdentity.h"
#include "tests/support/OnceFlag.h"
#include "tests/support/TempDir.h"

namespace tolvan {
namespace {

using namespace std::chrono_literals;
using testing::HttpAnswer;
using testing::HttpTestClient;

Json answerJson(const HttpAnswer& a) { return parseJson(a.body); }

class HttpServerTest : public ::testing::Test {
protected:
    void SetUp() override {
        router->get("/items/:id", [](RequestContext& ctx) {
            return jsonResponse(Json{{"id", ctx.pathParam("id")}, {"q", ctx.query("q").value_or("")}});
        });
        router->post("/echo", [](RequestContext& ctx) {
            Response r;
            r.body = ctx.method() + " " + ctx.target() + " " + ctx.body();
            return r;
        });
        router->post("/size", [](RequestContext& ctx) { return jsonResponse(Json{{"size", ctx.body().size()}}); });
        router->get("/error/:kind", [](RequestContext& ctx) -> Response {
            const std::string kind = ctx.pathParam("kind");
            if (kind == "busy") throw DaemonError::busy("slow down", 1);
            if (kind == "missing") throw DaemonError::notFound("no repo r1");
            if (kind == "large") throw DaemonError::tooLarge("over 2 MB, not written");
            if (kind == "commits") throw DaemonError::leavesCommits(3, "leaves 3 commits");
            if (kind == "removed")
                throw DaemonError::access("device_removed", "Pad was removed", "2024-01-02T03:04:05Z");
            throw std::runtime_error("something broke");
        });
        router->get("/stream", [this](RequestContext&) {
            return Response::streamed("text/plain", [this](ChunkWriter& out) {
                out.write("one");
                streamGo.wait();  // the client has read "one": the body really streams
                out.write("");
                out.write("two");
            });
        });
        // Framing fields of its own, which the server replaces.
        router->get("/framed", [](RequestContext&) {
            Response r;
            r.reason = "Fine Indeed";
            r.headers = {{"X-One", " padded\t"},
                         {"Content-Length", "999"},
                         {"Connection", "close"},
                         {"Transfer-Encoding", "chunked"},
                         {"server", "own"}};
            r.body = "abc";
            return r;
        });
        // A body in parts, one of them empty and one larger than a socket
        // takes in one write.
        router->get("/parts", [](RequestContext&) {
            return jsonTextResponse(std::vector<std::string>{"{\"a\":\"", "", std::string(3 << 20, 'x'), "\"}"});
        });
        router->get("/stream-fail", [](RequestContext&) {
            return Response::streamed("text/plain", [](ChunkWriter& out) {
                out.write("part");
                throw std::runtime_error("the producer failed");
            });
        });
        router->get("/poll", [this](RequestContext& ctx) {
            std::mutex mutex;
            std::condition_variable_any changed;
            std::unique_lock lock(mutex);
            pollEntered.set();
            const bool ready = waitForChange(changed, lock, ctx.stopToken(), 10min, [] { return false; });
            pollSawStop = !ready && ctx.stopToken().stop_requested();
            pollEnded.set();
            return jsonResponse(Json{{"stopped", pollSawStop.load()}});
        });
        // A long poll that waits until the test lets it go.
        router->get(
            "/held",
            [this](RequestContext& ctx) {
                std::unique_lock lock(heldMutex);
                ++held;
                heldChanged.notify_all();
                waitForChange(heldChanged, lock, ctx.stopToken(), 2min, [this] { return heldGo; });
                return jsonResponse(Json{{"released", heldGo}});
            },
            RouteRuns::Waits);
        // What the key check does for a paired device's request.
        router->get("/key", [](RequestContext& ctx) {
            if (ctx.connection() && !ctx.connection()->presentedKey(ctx.query("device").value_or("d1")))
                throw DaemonError::busy("too many connections", 1);
            return Response{};
        });
        router->get("/status/:code", [](RequestContext& ctx) {
            Response r;
            r.status = std::stoi(ctx.pathParam("code"));
            r.body = "never on the wire";
            r.setHeader("ETag", "\"t1\"");
            r.setHeader("Content-Length", "17");  // framing is the server's, whatever a route sets
            return r;
        });
        // Which thread ran the route: the connection's I/O thread for a route
        // that answers at once, a worker for any other.
        const auto threadAnswer = [](RequestContext&) {
            Response r;
            r.body = std::to_string(std::hash<std::thread::id>{}(std::this_thread::get_id()));
            return r;
        };
        router->get("/thread/at-once", threadAnswer, RouteRuns::AtOnce);
        router->get("/thread/worker", threadAnswer);
        // Answers at once unless asked to wait, as a file read the kernel
        // does not hold; counts its runs.
        router->get(
            "/thread/if-ready",
            [this, threadAnswer](RequestContext& ctx) {
                ++ifReadyRuns;
                if (!ctx.mayWait() && ctx.query("wait")) ctx.runOnWorker();
                return threadAnswer(ctx);
            },
            RouteRuns::AtOnceIfReady);
        router->get(
            "/stream-at-once",
            [](RequestContext&) {
                return Response::streamed("text/plain", [](ChunkWriter& out) {
                    out.write("one");
                    out.write("two");
                });
            },
            RouteRuns::AtOnce);
        router->get("/whoami", [](RequestContext& ctx) {
            Json j{{"origin", ctx.origin()}};
            if (const auto& peer = ctx.peerCredentials()) j["uid"] = peer->uid, j["pid"] = peer->pid;
            if (const auto& remote = ctx.remoteAddress(); remote && !remote->isUnix()) j["ip"] = remote->ip;
            return jsonResponse(j);
        });
    }

    std::uint16_t startTcp(HttpServerOptions options = {}) {
        server = std::make_unique<HttpServer>(options);
        return server->listenTcp("127.0.0.1", 0, router);
    }

    testing::TempDir dir;
    std::shared_ptr<Router> router = std::make_shared<Router>();
    testing::OnceFlag streamGo, pollEntered, pollEnded;
    std::atomic<bool> pollSawStop{false};
    std::atomic<int> ifReadyRuns{0};
    std::mutex heldMutex;
    std::condition_variable_any heldChanged;
    int held = 0;                        // guarded by heldMutex
    bool heldGo = false;                 // guarded by heldMutex
    std::unique_ptr<HttpServer> server;  // last: stops before the routes' state goes
};

TEST_F(HttpServerTest, RoutesRequestsAndAnswersUnknownOnesItself) {
    auto client = HttpTestClient::tcp(startTcp());

    HttpAnswer a = client.request("GET", "/items/a%2Fb?q=x%20y");
    EXPECT_EQ(a.status, 200);
    EXPECT_EQ(a.body, R"({"id":"a/b","q":"x y"})");
    EXPECT_EQ(a.header("Content-Type"), "application/json");
    EXPECT_EQ(a.header("Server"), "tolvand");

    a = client.request("GET", "/nothing/here");
    EXPECT_EQ(a.status, 404);
    EXPECT_EQ(a.body, "");

    a = client.request("POST", "/items/1");
    EXPECT_EQ(a.status, 405);
    EXPECT_EQ(a.header("Allow"), "GET, HEAD");
    EXPECT_EQ(a.body, "");

    // HEAD: the GET route's head without its body; the next answer on the
    // connection starts right after it.
    a = client.request("HEAD", "/items/7");
    EXPECT_EQ(a.status, 200);
    EXPECT_EQ(a.header("Content-Length"), std::to_string(std::string(R"({"id":"7","q":""})").size()));
    a = client.request("GET", "/items/8");
    EXPECT_EQ(a.body, R"({"id":"8","q":""})");

    a = client.request("GET", "/whoami");
    EXPECT_EQ(answerJson(a)["origin"], "127.0.0.1");
    EXPECT_EQ(answerJson(a)["ip"], "127.0.0.1");
}

TEST_F(HttpServerTest, DaemonErrorsReachTheWireAsStatusAndErrorBody) {
    auto client = HttpTestClient::tcp(startTcp());
    const struct {
        const char* kind;
        int status;
        const char* reason;
        const char* body;
        std::optional<std::string> retryAfter;
    } cases[] = {
        {"busy", 429, "Too Many Requests", R"({"error":{"code":"busy","message":"slow down"}})", "1"},
        {"missing", 404, "Not Found", R"({"error":{"code":"not_found","message":"no repo r1"}})", std::nullopt},
        {"large", 413, "Content Too Large", R"({"error":{"code":"too_large","message":"over 2 MB, not written"}})",
         std::nullopt},
        {"commits", 409, "Conflict", R"({"error":{"code":"leaves_commits","detail":"3","message":"leaves 3 commits"}})",
         std::nullopt},
        {"removed", 401, "Unauthorized",
         R"({"error":{"code":"device_removed","detail":"2024-01-02T03:04:05Z","message":"Pad was removed"}})",
         std::nullopt},
        {"other", 500, "Internal Server Error", R"({"error":{"code":"internal","message":"something broke"}})",
         std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        const HttpAnswer a = client.request("GET", std::string("/error/") + c.kind);
        EXPECT_EQ(a.status, c.status);
        EXPECT_EQ(a.reason, c.reason);
        EXPECT_EQ(a.body, c.body);
        EXPECT_EQ(a.header("Retry-After"), c.retryAfter);
    }
}

// Answers without a body frame themselves on the wire: a 304 states a length
// of 0 (a client that reads to the close when no length is given must not
// hang on a kept-alive connection); a 204 never carries the field.
TEST_F(HttpServerTest, AnswersWithoutABodyStateTheirFraming) {
    auto client = HttpTestClient::tcp(startTcp());
    const struct {
        const char* method;
        int status;
        std::optional<std::string> length;
    } cases[] = {
        {"GET", 304, "0"},
        {"HEAD", 304, "0"},
        {"GET", 204, std::nullopt},
        {"HEAD", 204, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.method) + " " + std::to_string(c.status));
        client.send(HttpTestClient::requestText(c.method, "/status/" + std::to_string(c.status)));
        const HttpAnswer head = client.readHead();
        EXPECT_EQ(head.status, c.status);
        EXPECT_EQ(head.header("ETag"), "\"t1\"");
        EXPECT_EQ(head.header("Content-Length"), c.length);
        EXPECT_EQ(head.header("Transfer-Encoding"), std::nullopt);
        // Nothing follows the head: the next answer on the connection starts right after it.
        const HttpAnswer next = client.request("GET", "/items/9");
        EXPECT_EQ(next.status, 200);
        EXPECT_EQ(next.body, R"({"id":"9","q":""})");
    }
}

TEST_F(HttpServerTest, SendsABodyInPartsAsOneBodyOfItsWholeLength) {
    const std::string whole = "{\"a\":\"" + std::string(3 << 20, 'x') + "\"}";
    auto client = HttpTestClient::tcp(startTcp());
    for (int round = 0; round < 2; ++round) {
        const HttpAnswer a = client.request("GET", "/parts");
        EXPECT_EQ(a.status, 200);
        EXPECT_EQ(a.header("Content-Length"), std::to_string(whole.size()));
        EXPECT_EQ(a.header("Transfer-Encoding"), std::nullopt);
        EXPECT_EQ(a.header("Content-Type"), "application/json");
        EXPECT_TRUE(a.body == whole) << "a body of " << a.body.size() << " bytes";
    }
    // HEAD states the same length and sends none of it.
    client.send(HttpTestClient::requestText("HEAD", "/parts"));
    EXPECT_EQ(client.readHead().header("Content-Length"), std::to_string(whole.size()));
    EXPECT_EQ(client.request("GET", "/items/9").body, R"({"id":"9","q":""})");
}

TEST_F(HttpServerTest, RefusesBodiesOverTwoMiBWithTooLarge) {
    const std::uint16_t port = startTcp();
    const std::string limit(RequestContext::kMaxBodyBytes, 'x');

    auto client = HttpTestClient::tcp(port);
    HttpAnswer a = client.request("POST", "/size", limit);
    EXPECT_EQ(a.status, 200);
    EXPECT_EQ(answerJson(a)["size"], RequestContext::kMaxBodyBytes);

    auto over = HttpTestClient::tcp(port);
    a = over.request("POST", "/size", limit + "x");
    EXPECT_EQ(a.status, 413);
    EXPECT_EQ(a.body, R"({"error":{"code":"too_large","message":"the request body is over 2 MiB"}})");
    EXPECT_EQ(a.header("Connection"), "close");
    EXPECT_TRUE(over.serverClosed());

    // A client that asks first is refused before it sends the body, and let
    // through when the body fits.
    auto asking = HttpTestClient::tcp(port);
    asking.send("POST /size HTTP/1.1\r\nHost: h\r\nExpect: 100-continue\r\nContent-Length: 3000000\r\n\r\n");
    EXPECT_EQ(asking.readAnswer().status, 413);
    auto fitting = HttpTestClient::tcp(port);
    fitting.send("POST /size HTTP/1.1\r\nHost: h\r\nExpect: 100-continue\r\nContent-Length: 5\r\n\r\n");
    EXPECT_EQ(fitting.readHead().status, 100);
    fitting.send("hello");
    EXPECT_EQ(answerJson(fitting.readAnswer())["size"], 5);
}

// Each chunk costs its parse: a body in more chunks than the bound is
// refused, however small it is, and one in fewer is read whole.
TEST_F(HttpServerTest, RefusesBodiesInMoreChunksThanTheBound) {
    const auto chunked = [](std::size_t chunks, std::size_t chunkBytes) {
        std::string text = "POST /size HTTP/1.1\r\nHost: h\r\nTransfer-Encoding: chunked\r\n\r\n";
        char size[16];
        std::snprintf(size, sizeof size, "%zx\r\n", chunkBytes);
        const std::string chunk = size + std::string(chunkBytes, 'c') + "\r\n";
        text.reserve(text.size() + chunks * chunk.size() + 5);
        for (std::size_t i = 0; i < chunks; ++i) text += chunk;
        return text + "0\r\n\r\n";
    };
    const struct {
        const char* name;
        std::size_t chunks;
        std::size_t chunkBytes;
        int status;
    } cases[] = {
        {"one-byte chunks up to the bound", 65'535, 1, 200},  // with the last chunk, the bound
        {"one more", 65'536, 1, 413},
        {"the largest body in 4 KiB chunks", 512, 4096, 200},
        {"a hundred thousand one-byte chunks", 100'000, 1, 413},
    };
    const std::uint16_t port = startTcp();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto client = HttpTestClient::tcp(port);
        client.send(chunked(c.chunks, c.chunkBytes));
        const HttpAnswer answer = client.readAnswer();
        EXPECT_EQ(answer.status, c.status);
        if (c.status == 200) EXPECT_EQ(answerJson(answer)["size"], c.chunks * c.chunkBytes);
        else EXPECT_EQ(errorMessage(answer), "the request body comes in more than 65536 chunks");
    }
}

TEST_F(HttpServerTest, StreamsChunkedBodiesAsTheyAreProduced) {
    auto client = HttpTestClient::tcp(startTcp());
    client.send(HttpTestClient::requestText("GET", "/stream"));
    const HttpAnswer head = client.readHead();
    EXPECT_EQ(head.status, 200);
    EXPECT_EQ(head.header("Transfer-Encoding"), "chunked");
    EXPECT_EQ(head.header("Content-Type"), "text/plain");
    EXPECT_EQ(client.readChunk(), "one");
    streamGo.set();
    EXPECT_EQ(client.readChunk(), "two");
    EXPECT_EQ(client.readChunk(), std::nullopt);

    // The connection stays usable after a chunked answer.
    EXPECT_EQ(client.request("GET", "/items/1").status, 200);

    // A producer that fails cuts the body short: no last chunk, no reuse.
    client.send(HttpTestClient::requestText("GET", "/stream-fail"));
    EXPECT_EQ(client.readHead().status, 200);
    EXPECT_EQ(client.readChunk(), "part");
    EXPECT_ANY_THROW(client.readChunk());
}

TEST_F(HttpServerTest, ReadsRequestsSplitAtEveryByte) {
    auto client = HttpTestClient::tcp(startTcp());
    const struct {
        const char* name;
        std::string request;
        std::string body;
    } cases[] = {
        {"content length", HttpTestClient::requestText("POST", "/echo?x=1", R"({"a":[1,2,3]})"),
         R"(POST /echo?x=1 {"a":[1,2,3]})"},
        {"chunked",
         "POST /echo HTTP/1.1\r\nHost: h\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n6\r\n world\r\n0\r\n\r\n",
         "POST /echo hello world"},
    };
    for (const auto& c : cases) {
        for (std::size_t split = 1; split < c.request.size(); ++split) {
            SCOPED_TRACE(std::string(c.name) + " split at " + std::to_string(split));
            client.send(c.request.substr(0, split));
            client.send(c.request.substr(split));
            const HttpAnswer a = client.readAnswer();
            ASSERT_EQ(a.status, 200);
            ASSERT_EQ(a.body, c.body);
        }
    }
}

// Each byte in a write of its own, the pause letting the server read it
// alone: the head is parsed again as every byte comes, and a body behind it
// is read on from where the head ended.
TEST_F(HttpServerTest, ReadsRequestsThatComeAByteAtATime) {
    auto client = HttpTestClient::tcp(startTcp());
    const struct {
        const char* name;
        std::string request;
        std::string body;
    } cases[] = {
        {"head alone", HttpTestClient::requestText("GET", "/items/5?q=x"), R"({"id":"5","q":"x"})"},
        {"content length", HttpTestClient::requestText("POST", "/echo", "abc"), "POST /echo abc"},
        {"chunked", "POST /echo HTTP/1.1\r\nHost: h\r\nTransfer-Encoding: chunked\r\n\r\n2\r\nhi\r\n0\r\n\r\n",
         "POST /echo hi"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const char byte : c.request) {
            client.send(std::string_view(&byte, 1));
            std::this_thread::sleep_for(1ms);
        }
        const HttpAnswer a = client.readAnswer();
        ASSERT_EQ(a.status, 200);
        ASSERT_EQ(a.body, c.body);
    }
}

// A client that ends its side before its head is whole gets no answer, only
// the close, whether it sent nothing, part of a head, or a whole request and
// then part of the next.
TEST_F(HttpServerTest, ClosesWithoutAnAnswerWhenTheClientEndsMidHead) {
    const std::uint16_t port = startTcp();
    const struct {
        const char* name;
        std::string answered;  // a whole request before the cut, answered
        std::string cut;
    } cases[] = {
        {"nothing sent", "", ""},
        {"in the request line", "", "GET /items/1 HT"},
        {"in the fields", "", "GET /items/1 HTTP/1.1\r\nHost: h\r\nX-A"},
        {"after an answered request", HttpTestClient::requestText("GET", "/items/1"), "GET /items/2 HTTP/1.1\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto client = HttpTestClient::tcp(port);
        if (!c.answered.empty()) {
            client.send(c.answered);
            EXPECT_EQ(client.readAnswer().status, 200);
        }
        if (!c.cut.empty()) client.send(c.cut);
        client.shutdownWrite();
        EXPECT_TRUE(client.serverClosed());
    }
}

// While a route runs on a worker, the connection watches for the client
// going away and keeps what it reads meanwhile: the next request, whole or
// its head's first part, is answered after the route's answer.
TEST_F(HttpServerTest, AnswersARequestThatCameWhileAWorkerRouteRan) {
    const std::uint16_t port = startTcp();
    const struct {
        const char* name;
        std::string during;  // sent while the route waits
        std::string after;   // sent once its answer is read
    } cases[] = {
        {"whole", HttpTestClient::requestText("GET", "/items/2"), ""},
        {"head in two parts", "GET /items/2 HTTP/1.1\r\nHost: h\r\n", "\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        {
            std::scoped_lock lock(heldMutex);
            held = 0;
            heldGo = false;
        }
        auto client = HttpTestClient::tcp(port);
        client.send(HttpTestClient::requestText("GET", "/held"));
        {
            std::unique_lock lock(heldMutex);
            ASSERT_TRUE(heldChanged.wait_for(lock, 1min, [this] { return held == 1; }));
        }
        client.send(c.during);
        {
            std::scoped_lock lock(heldMutex);
            heldGo = true;
        }
        heldChanged.notify_all();
        EXPECT_EQ(client.readAnswer().body, R"({"released":true})");
        if (!c.after.empty()) client.send(c.after);
        const HttpAnswer next = client.readAnswer();
        EXPECT_EQ(next.status, 200);
        EXPECT_EQ(answerJson(next)["id"], "2");
    }
}

TEST_F(HttpServerTest, AnswersPipelinedRequestsInOrder) {
    auto client = HttpTestClient::tcp(startTcp());
    client.send(HttpTestClient::requestText("GET", "/items/1") + HttpTestClient::requestText("GET", "/items/2") +
                HttpTestClient::requestText("POST", "/echo", "3"));
    EXPECT_EQ(answerJson(client.readAnswer())["id"], "1");
    EXPECT_EQ(answerJson(client.readAnswer())["id"], "2");
    EXPECT_EQ(client.readAnswer().body, "POST /echo 3");
}

// An answer written on the I/O thread goes out at once as far as the socket
// takes it; the rest of an answer larger than the socket's buffers follows
// as the client reads, and requests pipelined behind either are answered
// after it, in order, each whole.
TEST_F(HttpServerTest, AnswersAtOnceWhateverTheSocketTakesAndTheRestAsItDrains) {
    // Bytes that differ along the body, so a part sent twice or left out shows.
    std::string big(8 << 20, '\0');
    for (std::size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>('a' + i % 251 % 26);
    router->get(
        "/big/:n",
        [&big](RequestContext& ctx) {
            Response r;
            r.body = ctx.pathParam("n") + big;
            return r;
        },
        RouteRuns::AtOnce);
    router->get(
        "/small/:n",
        [](RequestContext& ctx) {
            Response r;
            r.body = "small " + ctx.pathParam("n");
            return r;
        },
        RouteRuns::AtOnce);
    auto client = HttpTestClient::tcp(startTcp());

    std::string burst;
    std::vector<std::string> expected;
    for (int n = 0; n < 600; ++n) {
        const bool large = n == 0 || n == 300 || n == 599;
        burst += HttpTestClient::requestText("GET", (large ? "/big/" : "/small/") + std::to_string(n));
        expected.push_back(large ? std::to_string(n) + big : "small " + std::to_string(n));
    }
    // Sent from another thread: the server stops reading while its answers
    // wait for this client, who reads them only here.
    std::thread sender([&client, &burst] { client.send(burst); });
    for (std::size_t n = 0; n < expected.size(); ++n) {
        const HttpAnswer a = client.readAnswer();
        ASSERT_EQ(a.status, 200) << "answer " << n;
        ASSERT_EQ(a.body.size(), expected[n].size()) << "answer " << n;
        ASSERT_TRUE(a.body == expected[n]) << "answer " << n;
    }
    sender.join();
    EXPECT_EQ(client.request("GET", "/small/last").body, "small last");
}

TEST_F(HttpServerTest, WritesTheRoutesFieldsInOrderThenTheFramingOfEachVersion) {
    using Fields = std::vector<std::pair<std::string, std::string>>;
    auto client = HttpTestClient::tcp(startTcp());
    client.send("GET /framed HTTP/1.1\r\nHost: h\r\n\r\n");
    HttpAnswer a = client.readAnswer();
    EXPECT_EQ(a.status, 200);
    EXPECT_EQ(a.reason, "Fine Indeed");
    EXPECT_EQ(a.headers, (Fields{{"X-One", "padded"}, {"server", "own"}, {"Content-Length", "3"}}));
    EXPECT_EQ(a.body, "abc");

    client.send("GET /framed HTTP/1.0\r\nConnection: keep-alive\r\n\r\n");
    a = client.readAnswer();
    EXPECT_EQ(a.headers,
              (Fields{{"X-One", "padded"}, {"server", "own"}, {"Connection", "keep-alive"}, {"Content-Length", "3"}}));
    client.send("GET /items/1 HTTP/1.1\r\nHost: h\r\nConnection: close\r\n\r\n");
    a = client.readAnswer();
    EXPECT_EQ(a.headers, (Fields{{"Content-Type", "application/json"},
                                 {"Server", "tolvand"},
                                 {"Connection", "close"},
                                 {"Content-Length", "17"}}));
    EXPECT_TRUE(client.serverClosed());
}

TEST_F(HttpServerTest, RefusesMalformedRequestsAndClosesHttp10Connections) {
    const std::uint16_t port = startTcp();
    auto bad = HttpTestClient::tcp(port);
    bad.send("GET / HTTP/1.1\r\nHost: h\r\nno colon here\r\n\r\n");
    EXPECT_EQ(bad.readAnswer().status, 400);
    EXPECT_TRUE(bad.serverClosed());

    auto old = HttpTestClient::tcp(port);
    old.send("GET /items/1 HTTP/1.0\r\n\r\n");
    EXPECT_EQ(answerJson(old.readAnswer())["id"], "1");
    EXPECT_TRUE(old.serverClosed());
}

TEST_F(HttpServerTest, ServesTlsWithAPemIdentity) {
    const auto identity = testing::TestTlsIdentity::generate();
    writeFileAtomically(dir / "cert.pem", identity.certificatePem);
    writeFileAtomically(dir / "key.pem", identity.privateKeyPem);
    const TlsContext tls = TlsContext::fromPemFiles(dir / "cert.pem", dir / "key.pem");

    server = std::make_unique<HttpServer>();
    const std::uint16_t port = server->listenTls("127.0.0.1", 0, tls, router);
    auto client = HttpTestClient::tls(port, identity.certificatePem);
    EXPECT_EQ(client.request("GET", "/items/s?q=1").body, R"({"id":"s","q":"1"})");
    client.send(HttpTestClient::requestText("GET", "/stream"));
    EXPECT_EQ(client.readHead().header("Transfer-Encoding"), "chunked");
    EXPECT_EQ(client.readChunk(), "one");
    streamGo.set();
    EXPECT_EQ(client.readChunk(), "two");
    EXPECT_EQ(client.readChunk(), std::nullopt);
    EXPECT_EQ(client.request("GET", "/parts").body.size(), (3u << 20) + 8);
    EXPECT_EQ(client.request("POST", "/echo", "after").body, "POST /echo after");
}

TEST_F(HttpServerTest, RefusesTlsIdentitiesThatDoNotParseOrFit) {
    const auto identity = testing::TestTlsIdentity::generate();
    const auto other = testing::TestTlsIdentity::generate();
    EXPECT_THROW(TlsContext::fromPem("not a pem", identity.privateKeyPem), std::runtime_error);
    EXPECT_THROW(TlsContext::fromPem(identity.certificatePem, "not a key"), std::runtime_error);
    EXPECT_THROW(TlsContext::fromPem(identity.certificatePem, other.privateKeyPem), std::runtime_error);
    EXPECT_THROW(TlsContext::fromPemFiles(dir / "none.pem", dir / "none.key"), std::runtime_error);
}

TEST_F(HttpServerTest, ClosesIdleConnectionsAndStalledHandshakes) {
    HttpServerOptions options;
    options.idleTimeout = 50ms;
    options.handshakeTimeout = 50ms;
    server = std::make_unique<HttpServer>(options);
    const std::uint16_t plain = server->listenTcp("127.0.0.1", 0, router);
    const auto identity = testing::TestTlsIdentity::generate();
    const std::uint16_t secure =
        server->listenTls("127.0.0.1", 0, TlsContext::fromPem(identity.certificatePem, identity.privateKeyPem), router);

    auto silent = HttpTestClient::tcp(plain);
    EXPECT_TRUE(silent.serverClosed());

    auto afterAnswer = HttpTestClient::tcp(plain);
    EXPECT_EQ(afterAnswer.request("GET", "/items/1").status, 200);
    EXPECT_TRUE(afterAnswer.serverClosed());

    auto noHandshake = HttpTestClient::tcp(secure);  // plain TCP: never says hello
    EXPECT_TRUE(noHandshake.serverClosed());
}

TEST_F(HttpServerTest, UnixSocketReportsThePeerAndIsPrivate) {
    const auto folder = dir / "run";
    const auto path = folder / "admin.sock";
    server = std::make_unique<HttpServer>();
    server->listenUnix(path, router);

    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_TRUE(S_ISSOCK(st.st_mode));
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    ASSERT_EQ(::stat(folder.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);

    auto client = HttpTestClient::unix(path);
    const Json who = answerJson(client.request("GET", "/whoami"));
    EXPECT_EQ(who["uid"], ::getuid());
    EXPECT_EQ(who["pid"], ::getpid());
    EXPECT_EQ(who["origin"], "unix socket");
    EXPECT_FALSE(who.contains("ip"));

    server->stop();
    EXPECT_FALSE(std::filesystem::exists(path));
}

TEST_F(HttpServerTest, ReplacesOnlyASocketFileThatNobodyAnswers) {
    const auto stale = dir / "stale.sock";
    {
        // A socket file without a listener, as a crashed run leaves it.
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strcpy(address.sun_path, stale.c_str());
        ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        ::close(fd);
    }
    server = std::make_unique<HttpServer>();
    server->listenUnix(stale, router);
    EXPECT_EQ(HttpTestClient::unix(stale).request("GET", "/items/1").status, 200);

    // A live socket stays with its owner.
    HttpServer second;
    EXPECT_THROW(second.listenUnix(stale, router), std::system_error);
    EXPECT_EQ(HttpTestClient::unix(stale).request("GET", "/items/2").status, 200);

    // Anything that is not a socket is never removed.
    const auto file = dir / "notes.txt";
    writeFileAtomically(file, "keep me");
    EXPECT_THROW(second.listenUnix(file, router), std::system_error);
    EXPECT_EQ(readFileIfExists(file), "keep me");

    EXPECT_THROW(second.listenUnix(dir / std::string(120, 'x'), router), std::system_error);
}

TEST_F(HttpServerTest, RoutesThatAnswerAtOnceRunOnTheConnectionsIoThread) {
    HttpServerOptions options;
    options.ioThreads = 1;  // one loop for every connection
    const std::uint16_t port = startTcp(options);
    auto first = HttpTestClient::tcp(port);
    auto second = HttpTestClient::tcp(port);
    const std::string loop = first.request("GET", "/thread/at-once").body;
    EXPECT_EQ(second.request("GET", "/thread/at-once").body, loop);
    EXPECT_NE(first.request("GET", "/thread/worker").body, loop);
    // A streamed answer waits on its own writes, so it goes to a worker.
    const HttpAnswer streamed = first.request("GET", "/stream-at-once");
    EXPECT_EQ(streamed.status, 200);
    EXPECT_EQ(streamed.body, "onetwo");
    EXPECT_EQ(first.request("GET", "/thread/at-once").body, loop);
}

TEST_F(HttpServerTest, ARouteThatWouldWaitOnTheIoThreadRunsAgainOnAWorker) {
    HttpServerOptions options;
    options.ioThreads = 1;
    const std::uint16_t port = startTcp(options);
    auto client = HttpTestClient::tcp(port);
    const std::string loop = client.request("GET", "/thread/at-once").body;
    EXPECT_EQ(client.request("GET", "/thread/if-ready").body, loop);
    EXPECT_EQ(ifReadyRuns, 1);
    const HttpAnswer waited = client.request("GET", "/thread/if-ready?wait=1");
    EXPECT_EQ(waited.status, 200);
    EXPECT_NE(waited.body, loop);
    EXPECT_EQ(ifReadyRuns, 3);
    // The connection goes on as before, at once again.
    EXPECT_EQ(client.request("GET", "/thread/if-ready").body, loop);
}

TEST_F(HttpServerTest, ARouteWaitingOnAWorkerLeavesItsLoopToTheOtherConnections) {
    HttpServerOptions options;
    options.ioThreads = 1;
    const std::uint16_t port = startTcp(options);
    auto polling = HttpTestClient::tcp(port);
    polling.send(HttpTestClient::requestText("GET", "/poll"));
    ASSERT_TRUE(pollEntered.wait());
    auto other = HttpTestClient::tcp(port);
    EXPECT_EQ(other.request("GET", "/items/7").status, 200);
    EXPECT_EQ(other.request("GET", "/thread/at-once").status, 200);
    EXPECT_EQ(other.request("HEAD", "/stream-at-once").status, 200);
}

TEST_F(HttpServerTest, ConnectionsSpreadOverTheLoopsUpToTheBound) {
    HttpServerOptions options;
    options.ioThreads = 2;
    const std::uint16_t port = startTcp(options);
    auto first = HttpTestClient::tcp(port);
    auto second = HttpTestClient::tcp(port);
    auto third = HttpTestClient::tcp(port);
    const std::string a = first.request("GET", "/thread/at-once").body;
    const std::string b = second.request("GET", "/thread/at-once").body;
    const std::string c = third.request("GET", "/thread/at-once").body;
    EXPECT_NE(a, b);
    EXPECT_TRUE(c == a || c == b) << "a third loop beyond the bound";
}

// A listener with a capacity of its own (the admin socket's) is answered
// while the one shared worker is held by a streamed answer between its pieces
// and the one shared loop is held by a route: it accepts, reads, runs its
// routes and writes on threads that no other listener's connection takes.
TEST_F(HttpServerTest, AListenerWithACapacityOfItsOwnAnswersWhileTheSharedOneIsHeld) {
    std::mutex mutex;
    std::condition_variable changed;
    int entered = 0;  // guarded by mutex
    bool go = false;  // guarded by mutex
    const auto hold = [&] {
        std::unique_lock lock(mutex);
        ++entered;
        changed.notify_all();
        changed.wait_for(lock, 2min, [&] { return go; });
    };
    const auto reached = [&](int n) {
        std::unique_lock lock(mutex);
        return changed.wait_for(lock, 1min, [&] { return entered >= n; });
    };
    router->get("/hold/stream", [&](RequestContext&) {
        return Response::streamed("text/plain", [&](ChunkWriter& out) {
            out.write("piece");
            hold();
            out.write("last");
        });
    });
    router->get(
        "/hold/loop",
        [&](RequestContext&) {
            hold();
            return Response{};
        },
        RouteRuns::AtOnce);
    HttpServerOptions options;
    options.ioThreads = 1;
    options.workerThreads = 1;
    server = std::make_unique<HttpServer>(options);
    const std::uint16_t port = server->listenTcp("127.0.0.1", 0, router);
    server->listenUnix(dir / "own.sock", router, true);

    auto streaming = HttpTestClient::tcp(port);
    streaming.send(HttpTestClient::requestText("GET", "/hold/stream"));
    ASSERT_TRUE(reached(1));
    auto loopHolder = HttpTestClient::tcp(port);
    loopHolder.send(HttpTestClient::requestText("GET", "/hold/loop"));
    ASSERT_TRUE(reached(2));

    const auto answered = [&](const std::string& target) {
        auto own = HttpTestClient::unix(dir / "own.sock");
        own.send(HttpTestClient::requestText("GET", target));
        if (!own.waitReadable(20s)) return std::string("no answer in 20 s");
        const HttpAnswer answer = own.readAnswer();
        return std::to_string(answer.status) + " " + answer.body;
    };
    EXPECT_EQ(answered("/items/7"), R"(200 {"id":"7","q":""})");
    EXPECT_EQ(answered("/thread/at-once").substr(0, 4), "200 ");
    {
        std::scoped_lock lock(mutex);
        go = true;
    }
    changed.notify_all();
    EXPECT_EQ(loopHolder.readAnswer().status, 200);
    EXPECT_EQ(streaming.readAnswer().body, "piecelast");
}

// Long polls wait on workers of their own: with far more of them held than
// the server has ordinary workers, every one is waiting at once and an
// ordinary request is still answered.
TEST_F(HttpServerTest, HeldLongPollsLeaveTheWorkersToOrdinaryRequests) {
    constexpr int kPolls = 100;
    HttpServerOptions options;
    options.workerThreads = 4;
    options.maxUnkeyedPerPeer = 2 * kPolls;  // no poll here carries a key
    const std::uint16_t port = startTcp(options);
    std::vector<HttpTestClient> polls;
    for (int i = 0; i < kPolls; ++i) {
        polls.push_back(HttpTestClient::tcp(port));
        polls.back().send(HttpTestClient::requestText("GET", "/held"));
    }
    {
        std::unique_lock lock(heldMutex);
        ASSERT_TRUE(heldChanged.wait_for(lock, 1min, [this] { return held == kPolls; }))
            << held << " of " << kPolls << " polls are waiting";
    }
    auto other = HttpTestClient::tcp(port);
    EXPECT_EQ(other.request("GET", "/items/7").status, 200);
    {
        std::scoped_lock lock(heldMutex);
        EXPECT_FALSE(heldGo);
        heldGo = true;
    }
    heldChanged.notify_all();
    for (auto& poll : polls) EXPECT_EQ(poll.readAnswer().body, R"({"released":true})");
}

// Past the bound on connections of one address that carry no key, the
// oldest of them closes; one that carried a key is not among them.
TEST_F(HttpServerTest, ConnectionsWithoutAKeyBeyondTheBoundCloseOldestFirst) {
    HttpServerOptions options;
    options.maxUnkeyedPerPeer = 2;
    const std::uint16_t port = startTcp(options);
    auto keyed = HttpTestClient::tcp(port);
    EXPECT_EQ(keyed.request("GET", "/key").status, 200);
    auto oldest = HttpTestClient::tcp(port);
    EXPECT_EQ(oldest.request("GET", "/items/1").status, 200);  // taken in before the next arrive
    auto second = HttpTestClient::tcp(port);
    auto third = HttpTestClient::tcp(port);
    EXPECT_TRUE(oldest.serverClosed());
    EXPECT_EQ(keyed.request("GET", "/items/2").status, 200);
    EXPECT_EQ(third.request("GET", "/items/3").status, 200);
}

// The status of one request on `client`; 0 when the server closed the
// connection instead of answering.
int statusOf(HttpTestClient& client, const std::string& target) {
    try {
        return client.request("GET", target).status;
    } catch (const std::exception&) {
        return 0;
    }
}

// Many devices behind one address connect at once: each connection has the
// time to present its key before it counts against the bound of its address.
TEST_F(HttpServerTest, ConnectionsOfOneAddressHaveTheTimeToPresentTheirKey) {
    HttpServerOptions options;
    options.maxUnkeyedPerPeer = 4;
    const std::uint16_t port = startTcp(options);
    std::vector<HttpTestClient> clients;
    for (int i = 0; i < 20; ++i) clients.push_back(HttpTestClient::tcp(port));
    // Answered, so the server has taken in every connection before it.
    ASSERT_EQ(statusOf(clients.back(), "/key?device=d20"), 200);
    for (std::size_t i = 0; i + 1 < clients.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(statusOf(clients[i], "/key?device=d" + std::to_string(i)), 200);
    }
}

// One device may hold only so many connections; another device's new
// connection is taken in and answered.
TEST_F(HttpServerTest, OneDeviceCannotHoldEveryConnection) {
    HttpServerOptions options;
    options.maxConnectionsPerDevice = 3;
    const std::uint16_t port = startTcp(options);
    std::vector<HttpTestClient> held;
    for (int i = 0; i < 3; ++i) {
        held.push_back(HttpTestClient::tcp(port));
        ASSERT_EQ(statusOf(held.back(), "/key?device=d1"), 200) << i;
    }
    auto over = HttpTestClient::tcp(port);
    EXPECT_EQ(statusOf(over, "/key?device=d1"), 429);
    auto other = HttpTestClient::tcp(port);
    EXPECT_EQ(statusOf(other, "/key?device=d2"), 200);
    // The connections it holds keep working.
    for (auto& client : held) EXPECT_EQ(statusOf(client, "/key?device=d1"), 200);
}

// A client that does not read its answer keeps that answer's slot until the
// last byte is written, and the bytes of its unread answers are bounded.
TEST_F(HttpServerTest, UnreadAnswersHoldTheirSlotAndCountTheirBytes) {
    using Kind = RequestLimiter::Kind;
    constexpr std::size_t kAnswerBytes = 4 << 20;
    auto limiter = RequestLimiter::make({{Kind::Files, 1}, {Kind::Results, 4}}, 1, 6 << 20);
    router->use(LimitMiddleware{limiter, [](const RequestContext&) { return std::string("device d1"); }});
    router->get("/v1/files/:root/raw", [](RequestContext&) {
        Response r;
        r.body = std::string(kAnswerBytes, 'r');
        return r;
    });
    router->get("/v1/db/results/:id", [](RequestContext&) {
        return jsonTextResponse(std::vector<std::string>{"\"", std::string(kAnswerBytes, 'p'), "\""});
    });
    const std::uint16_t port = startTcp();

    auto slow = HttpTestClient::slowTcp(port);
    slow.send(HttpTestClient::requestText("GET", "/v1/files/r/raw"));
    ASSERT_EQ(slow.readHead().status, 200);

    auto other = HttpTestClient::tcp(port);
    const HttpAnswer sameKind = other.request("GET", "/v1/files/r/raw");
    EXPECT_EQ(sameKind.status, 429);
    EXPECT_EQ(errorMessage(sameKind), "too many files requests at once (1), try again in 1 s");
    const HttpAnswer tooMuchUnread = other.request("GET", "/v1/db/results/x");
    EXPECT_EQ(tooMuchUnread.status, 429);
    EXPECT_EQ(errorMessage(tooMuchUnread), "too many large answers not yet read (over 6 MiB), try again in 1 s");
    EXPECT_EQ(limiter->unreadBytes("device d1"), static_cast<std::int64_t>(kAnswerBytes));

    // Read to the end, and once more, so the server has seen the write end.
    EXPECT_EQ(slow.readExactly(kAnswerBytes), std::string(kAnswerBytes, 'r'));
    EXPECT_EQ(slow.request("GET", "/items/1").status, 200);
    EXPECT_EQ(limiter->inFlight(Kind::Files, "device d1"), 0);
    EXPECT_EQ(limiter->unreadBytes("device d1"), 0);
    EXPECT_EQ(other.request("GET", "/v1/files/r/raw").body.size(), kAnswerBytes);
    EXPECT_EQ(other.request("GET", "/v1/db/results/x").body.size(), kAnswerBytes + 2);
}

// A stream with a stated length goes out with Content-Length, not chunks,
// and a producer that ends short or writes past it cuts the connection.
TEST_F(HttpServerTest, StreamsWithALengthStateItAndNeverEndShortAsIfWhole) {
    const auto sized = [](std::uint64_t length, std::string text) {
        return [length, text](RequestContext&) {
            Response r = Response::streamed("application/octet-stream", [text](ChunkWriter& out) {
                for (char c : text) out.write(std::string_view(&c, 1));
            });
            r.streamLength = length;
            return r;
        };
    };
    router->get("/sized/exact", sized(5, "hello"));
    router->get("/sized/short", sized(6, "hello"));
    router->get("/sized/long", sized(4, "hello"));
    const std::uint16_t port = startTcp();

    auto client = HttpTestClient::tcp(port);
    const HttpAnswer exact = client.request("GET", "/sized/exact");
    EXPECT_EQ(exact.header("Content-Length"), "5");
    EXPECT_EQ(exact.header("Transfer-Encoding"), std::nullopt);
    EXPECT_EQ(exact.body, "hello");
    EXPECT_EQ(client.request("GET", "/items/1").status, 200);  // kept alive
    const HttpAnswer head = client.request("HEAD", "/sized/exact");
    EXPECT_EQ(head.header("Content-Length"), "5");

    // What came before the server closed: less than the length when the
    // producer ended short; the length and no more when it wrote past it.
    const struct {
        const char* target;
        std::string body;
    } cases[] = {{"/sized/short", "hello"}, {"/sized/long", "hell"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.target);
        auto cut = HttpTestClient::tcp(port);
        cut.send(HttpTestClient::requestText("GET", c.target));
        EXPECT_EQ(cut.readHead().status, 200);
        std::string body;
        while (!cut.serverClosed()) body += cut.readAvailable();
        EXPECT_EQ(body, c.body);
    }
}

// A route that reserves what its answer will take before building it is
// refused, unbuilt, while the client's unread answers leave no room; what it
// reserved counts once, until its last byte is written.
TEST_F(HttpServerTest, AnswersReservedBeforeTheyAreBuiltCountOnceAndAreRefusedUnbuilt) {
    constexpr std::size_t kAnswerBytes = 4 << 20;
    auto limiter = RequestLimiter::make({{RequestLimiter::Kind::Results, 4}}, 1, 6 << 20);
    router->use(LimitMiddleware{limiter, [](const RequestContext&) { return std::string("device d1"); }});
    std::atomic<int> built{0};
    router->get("/v1/db/results/:id", [&built](RequestContext& ctx) {
        std::shared_ptr<void> reserved = ctx.reserveAnswerBytes(static_cast<std::int64_t>(kAnswerBytes));
        ++built;
        Response r = jsonTextResponse(std::vector<std::string>{"\"", std::string(kAnswerBytes - 2, 'p'), "\""});
        r.holdUntilWritten(std::move(reserved));
        return r;
    });
    const std::uint16_t port = startTcp();

    auto slow = HttpTestClient::slowTcp(port);
    slow.send(HttpTestClient::requestText("GET", "/v1/db/results/a"));
    ASSERT_EQ(slow.readHead().status, 200);
    EXPECT_EQ(limiter->unreadBytes("device d1"), static_cast<std::int64_t>(kAnswerBytes));

    auto other = HttpTestClient::tcp(port);
    const HttpAnswer refused = other.request("GET", "/v1/db/results/b");
    EXPECT_EQ(refused.status, 429);
    EXPECT_EQ(errorMessage(refused), "too many large answers not yet read (over 6 MiB), try again in 1 s");
    EXPECT_EQ(built.load(), 1);

    EXPECT_EQ(slow.readExactly(kAnswerBytes).size(), kAnswerBytes);
    EXPECT_EQ(slow.request("GET", "/items/1").status, 200);  // the server has seen the write end
    EXPECT_EQ(limiter->unreadBytes("device d1"), 0);
    EXPECT_EQ(other.request("GET", "/v1/db/results/c").body.size(), kAnswerBytes);
    EXPECT_EQ(built.load(), 2);
}

// A body sent from an open file: whole and kept alive on every transport,
// to a reader that backs up as well, its length alone for HEAD, and never
// whole (the connection closes) when the file ends before the length it was
// sent with: after what the file had, where it goes out from the file.
TEST_F(HttpServerTest, SendsBodiesFromFilesAndNeverEndShortAsIfWhole) {
    std::string content(3 << 20, '\0');
    for (std::size_t i = 0; i < content.size(); ++i) content[i] = static_cast<char>('a' + i * 7 % 26);
    writeFileAtomically(dir / "body.bin", content);
    router->get("/file", [this](RequestContext& ctx) {
        Response r;
        r.file = std::make_shared<const FileHandle>(::open((dir / "body.bin").c_str(), O_RDONLY | O_CLOEXEC));
        r.fileBytes = std::stoull(ctx.query("bytes").value_or("0"));
        r.setHeader("Content-Type", "application/octet-stream");
        return r;
    });
    const auto identity = testing::TestTlsIdentity::generate();
    writeFileAtomically(dir / "cert.pem", identity.certificatePem);
    writeFileAtomically(dir / "key.pem", identity.privateKeyPem);
    const TlsContext tls = TlsContext::fromPemFiles(dir / "cert.pem", dir / "key.pem");
    HttpServerOptions options;
    options.maxUnkeyedPerPeer = 16;
    const std::uint16_t port = startTcp(options);
    const std::uint16_t tlsPort = server->listenTls("127.0.0.1", 0, tls, router);
    server->listenUnix(dir / "s.sock", router);

    const struct {
        const char* transport;
        std::function<HttpTestClient()> connect;
        bool fromFile;  // else read into the box first, to be encrypted
    } transports[] = {
        {"tcp", [&] { return HttpTestClient::tcp(port); }, true},
        {"slow tcp", [&] { return HttpTestClient::slowTcp(port); }, true},
        {"tls", [&] { return HttpTestClient::tls(tlsPort, identity.certificatePem); }, false},
        {"unix", [&] { return HttpTestClient::unix(dir / "s.sock"); }, true},
    };
    for (const auto& t : transports) {
        SCOPED_TRACE(t.transport);
        auto client = t.connect();
        for (const std::size_t bytes : {std::size_t{0}, std::size_t{1024}, content.size()}) {
            const HttpAnswer answer = client.request("GET", "/file?bytes=" + std::to_string(bytes));
            EXPECT_EQ(answer.status, 200);
            EXPECT_EQ(answer.header("Content-Length"), std::to_string(bytes));
            EXPECT_TRUE(answer.body == content.substr(0, bytes)) << answer.body.size() << " bytes came";
        }
        const HttpAnswer head = client.request("HEAD", "/file?bytes=1024");
        EXPECT_EQ(head.header("Content-Length"), "1024");
        EXPECT_EQ(client.request("GET", "/items/1").status, 200);  // kept alive, nothing left over

        auto cut = t.connect();
        cut.send(HttpTestClient::requestText("GET", "/file?bytes=" + std::to_string(content.size() + 5)));
        std::string raw;
        while (!cut.serverClosed()) raw += cut.readAvailable();
        const std::size_t headEnd = raw.find("\r\n\r\n");
        const std::size_t body = headEnd == std::string::npos ? 0 : raw.size() - headEnd - 4;
        EXPECT_LT(body, content.size() + 5);
        if (t.fromFile) {
            EXPECT_NE(raw.find("Content-Length: " + std::to_string(content.size() + 5)), std::string::npos);
            EXPECT_EQ(body, content.size());
        }
    }
}

TEST_F(HttpServerTest, StopEndsLongPollsAtOnceAndAnswersThem) {
    const std::uint16_t port = startTcp();
    auto pending = std::async(std::launch::async, [port] {
        auto client = HttpTestClient::tcp(port);
        HttpAnswer a = client.request("GET", "/poll");
        const bool closed = client.serverClosed();
        return std::make_pair(a, closed);
    });
    ASSERT_TRUE(pollEntered.wait());

    server->stop();
    ASSERT_EQ(pending.wait_for(30s), std::future_status::ready);
    const auto [answer, closed] = pending.get();
    EXPECT_EQ(answer.status, 200);
    EXPECT_EQ(answer.body, R"({"stopped":true})");
    EXPECT_EQ(answer.header("Connection"), "close");
    EXPECT_TRUE(closed);
    EXPECT_ANY_THROW(HttpTestClient::tcp(port));  // no longer accepting
}

TEST_F(HttpServerTest, ClientThatGoesAwayEndsItsLongPoll) {
    auto client = std::make_unique<HttpTestClient>(HttpTestClient::tcp(startTcp()));
    client->send(HttpTestClient::requestText("GET", "/poll"));
    ASSERT_TRUE(pollEntered.wait());
    client.reset();
    ASSERT_TRUE(pollEnded.wait());
    EXPECT_TRUE(pollSawStop);
}

}  // namespace
}  // namespace tolvan
