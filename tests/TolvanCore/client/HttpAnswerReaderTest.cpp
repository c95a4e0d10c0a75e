/*
 * Feeds raw HTTP answers to HttpAnswerReader and checks the parsed response or the error text.
 * Control follows the reader's contract: feed() returns true once the answer is complete,
 * endOfStream() tells it that the connection closed, and take() hands over the response.
 */
#include "TolvanCore/client/HttpAnswerReader.h"

#include <string>

#include <gtest/gtest.h>

namespace tolvan {
namespace {

struct Expected {
    int status;
    std::string body;
    std::string field;  // value of X-Tag
};

// Feeds `wire` whole and split at every byte; each way must give the same answer.
void expectAnswer(const std::string& wire, bool needsEndOfStream, const Expected& expected) {
    // Both ends of the range leave one piece empty, which covers the unsplit answer; substr at
    // exactly size() yields an empty string and does not throw.
    for (std::size_t split = 0; split <= wire.size(); ++split) {
        SCOPED_TRACE("split at " + std::to_string(split));
        HttpAnswerReader reader;
        bool done = reader.feed(wire.substr(0, split));
        if (!done) done = reader.feed(wire.substr(split));
        // Done without endOfStream() is expected wherever the answer itself marks its end. An
        // answer with neither a length nor chunks ends just with the connection.
        ASSERT_EQ(done, !needsEndOfStream);
        if (!done) reader.endOfStream();
        const HttpResponse response = reader.take();
        EXPECT_EQ(response.status, expected.status);
        EXPECT_EQ(response.body, expected.body);
        // The lower-case name must find X-Tag, and an answer without that field compares as an
        // empty string.
        EXPECT_EQ(response.header("x-tag").value_or(""), expected.field);
    }
}

TEST(HttpAnswerReader, ReadsEveryFramingSplitAnywhere) {
    expectAnswer("HTTP/1.1 200 OK\r\nContent-Length: 5\r\nX-Tag: one\r\n\r\nhello", false, {200, "hello", "one"});
    // The chunk of 5 gives "hello" and the chunk of 7 gives ", world"; the ";ext=1" after the size
    // and the trailer after the zero chunk leave no trace in the body.
    expectAnswer(
        "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\nX-Tag: two\r\n\r\n"
        "5\r\nhello\r\n7;ext=1\r\n, world\r\n0\r\nTrailer: x\r\n\r\n",
        false, {200, "hello, world", "two"});
    // A 304 is complete at its blank line without any length. The next case skips the interim 100
    // and reports the 404 behind it.
    expectAnswer("HTTP/1.1 304 Not Modified\r\nX-Tag: three\r\n\r\n", false, {304, "", "three"});
    expectAnswer("HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 404 Not Found\r\nContent-Length: 2\r\n\r\nno", false,
                 {404, "no", ""});
    expectAnswer("HTTP/1.1 200 OK\r\nX-Tag: four\r\n\r\nto the end", true, {200, "to the end", "four"});
}

TEST(HttpAnswerReader, RefusesBrokenTruncatedAndOversizedAnswers) {
    const struct {
        const char* name;
        std::string wire;
        bool endStream;
        std::string error;
    } cases[] = {
        {"nothing at all", "", true, "the connection was lost before the box answered"},
        {"cut in the body", "HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\nhello", true,
         "the connection was lost before the answer was complete"},
        {"cut in a chunk", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhel", true,
         "the connection was lost before the answer was complete"},
        {"declared too long", "HTTP/1.1 200 OK\r\nContent-Length: 11\r\n\r\n", false, "the answer is too long"},
        {"declared too long, body in the same piece", "HTTP/1.1 200 OK\r\nContent-Length: 1000\r\n\r\nshort", false,
         "the answer is too long"},
        {"absurd length", "HTTP/1.1 200 OK\r\nContent-Length: 99999999999999999999999\r\n\r\nshort", false,
         "unreadable answer: bad Content-Length"},
        {"chunks too long", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n6\r\nhello!\r\n6\r\nhello!\r\n",
         false, "the answer is too long"},
        {"not http", "SSH-2.0-OpenSSH\r\n\r\n", false, "unreadable answer: bad version"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The body limit is 10 bytes. A declared 10 passes and fails later as cut short, a
        // declared 11 is refused from the head alone, and two chunks of 6 are refused because
        // together they make 12.
        HttpAnswerReader reader(10);
        try {
            reader.feed(c.wire);
            if (c.endStream) reader.endOfStream();
            // Reached when neither call threw, so a broken answer that is accepted still fails the
            // test.
            ADD_FAILURE() << "no error";
        } catch (const TransportError& error) {
            EXPECT_EQ(std::string(error.what()), c.error);
        }
    }
}

}  // namespace
}  // namespace tolvan
