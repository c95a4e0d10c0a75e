// One line in, one answer out, and the bounded line reader.

#include "mcp-server/MCPServer.h"

#include <fcntl.h>
#include <unistd.h>

#include <thread>

#include <gtest/gtest.h>

#include "mcp-server/LineReader.h"
#include "mcp-server/WorkspaceTools.h"
#include "tests/TolvanMCP/FakeWorkspaceReader.h"

namespace tolvan {
namespace {

// Runs the server in process, without pipes or a box: a line goes straight to handleLine and the
// tools read from a fake. GoogleTest builds a new fixture for each test, so nothing carries over
// between them.
class MCPServerTest : public ::testing::Test {
protected:
    // An empty optional means the server stays silent, which is different from answering with an
    // empty line.
    std::optional<std::string> answer(std::string_view line) { return server.handleLine(line); }

    // The declaration order matters: members are built from top to bottom, and tools is built from
    // reader, then server from tools.
    testing::FakeWorkspaceReader reader;
    WorkspaceTools tools{reader};
    MCPServer server{tools};
};

// Expected answers are compared as whole strings, so key order and spacing count too. A message
// with a method but no id, or with a null id, is a notification and gets silence even if the
// method is unknown; an object with neither method nor result gets an error.
TEST_F(MCPServerTest, AnswersAndSilences) {
    const std::string tooLong =
        R"({"error":{"code":-32600,"message":"message longer than 1000000 bytes"},"id":null,"jsonrpc":"2.0"})";
    const std::string batch =
        R"j({"error":{"code":-32600,"message":"one json-rpc object per line (batches are not supported)"},"id":null,"jsonrpc":"2.0"})j";
    // Builds a valid ping of exactly 1,000,000 bytes: the padding fills what the opening text and
    // the two closing characters leave. The case wrapped in a tab and a carriage return still
    // passes, so surrounding whitespace does not count towards the limit.
    std::string exact = R"({"id":1,"method":"ping","pad":")";
    exact += std::string(1'000'000 - exact.size() - 2, 'p') + "\"}";
    ASSERT_EQ(exact.size(), 1'000'000u);
    // The check after the loop picks the oversized line by its index, 7, so a case inserted before
    // it must move that index as well.
    const struct {
        std::string line;
        std::optional<std::string> expected;
    } cases[] = {
        {"", std::nullopt},
        {" \t \u2028", std::nullopt},
        {R"({"method":"ping"})", std::nullopt},
        {R"({"id":null,"method":"ping"})", std::nullopt},
        {R"({"method":"nope"})", std::nullopt},
        {R"({"id":1,"result":{}})", std::nullopt},
        {"\t" + exact + "\r", R"({"id":1,"jsonrpc":"2.0","result":{}})"},
        {exact.substr(0, exact.size() - 2) + "p\"}", tooLong},
        {"[1]", batch},
        {"7", batch},
        {"\"a\"", batch},
        {"{nope", R"({"error":{"code":-32700,"message":"parse error: not json"},"id":null,"jsonrpc":"2.0"})"},
        {R"({"id":1})", R"({"error":{"code":-32600,"message":"no method"},"id":1,"jsonrpc":"2.0"})"},
        {"{}", R"({"error":{"code":-32600,"message":"no method"},"id":null,"jsonrpc":"2.0"})"},
        {R"({"id":2,"method":3})", R"({"error":{"code":-32600,"message":"no method"},"id":2,"jsonrpc":"2.0"})"},
        {R"({"id":{"b":1},"method":"Ping"})",
         R"({"error":{"code":-32601,"message":"method not found: Ping"},"id":{"b":1},"jsonrpc":"2.0"})"},
        {R"({"id":1.5,"method":"ping"})", R"({"id":1.5,"jsonrpc":"2.0","result":{}})"},
        {R"({"id":"s","method":"tools/call","params":{}})",
         R"({"error":{"code":-32602,"message":"tools/call needs a name"},"id":"s","jsonrpc":"2.0"})"},
        {R"({"id":3,"method":"tools/call","params":{"name":"Query"}})",
         R"({"error":{"code":-32602,"message":"unknown tool Query"},"id":3,"jsonrpc":"2.0"})"},
        {R"({"id":4,"method":"tools/call","params":{"name":"query","arguments":[1]}})",
         R"({"id":4,"jsonrpc":"2.0","result":{"content":[{"text":"connection is required: an id from list_connections","type":"text"}],"isError":true}})"},
    };
    for (const auto& c : cases) {
        // The trace is cut to 80 bytes because two of the lines are about a million bytes long.
        SCOPED_TRACE(c.line.substr(0, 80));
        EXPECT_EQ(answer(c.line), c.expected);
    }
    // Reading one past the bound is refused even when it is valid JSON.
    ASSERT_EQ(exact.size() + 1, cases[7].line.size());
}

TEST_F(MCPServerTest, InitializeNegotiatesTheVersion) {
    // A listed version is echoed back. An unknown one, a number in its place or params that are
    // not an object all get 2025-11-25 rather than an error.
    const struct {
        const char* params;
        const char* version;
    } cases[] = {
        {R"({"protocolVersion":"2025-06-18"})", "2025-06-18"},
        {R"({"protocolVersion":"2024-11-05"})", "2024-11-05"},
        {R"({"protocolVersion":"2025-03-26"})", "2025-03-26"},
        {R"({"protocolVersion":"1999-01-01"})", "2025-11-25"},
        {R"([1])", "2025-11-25"},
        {R"({"protocolVersion":7})", "2025-11-25"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.params);
        // The leading star copies the result out of the parsed answer, which is a temporary that
        // is gone after this statement. The params text is spliced in as raw JSON, which is how
        // the [1] case gets through.
        const JSONValue result = *JSONValue::parse(
            *answer(std::string(R"({"id":1,"method":"initialize","params":)") + c.params + "}"))["result"];
        EXPECT_EQ(*result["protocolVersion"], JSONValue(c.version));
        EXPECT_EQ(*result["capabilities"], JSONValue::parse(R"({"tools":{"listChanged":false}})"));
        EXPECT_EQ(*(*result["serverInfo"])["title"], JSONValue("tolvanbox (read-only)"));
    }
    // Pins the length of the instructions, so an edit that changes it must change this number too.
    EXPECT_EQ(MCPServer::instructions.size(), 1064u);
}

TEST_F(MCPServerTest, Catalogue) {
    const JSONValue list =
        *JSONValue::parse(*answer(R"({"id":1,"method":"tools/list","params":{"cursor":"x"}})"))["result"];
    // Exactly one member means that the whole catalogue comes in one answer with no cursor for a
    // further page, even though the request sent a cursor.
    ASSERT_EQ(list.objectValue()->size(), 1u);
    const JSONValue::Array& tools = *list["tools"]->arrayValue();
    // The order is part of the check, and the lines after the loop rely on it: index 2 is
    // read_card, 3 is search_notes and 6 is query.
    const std::vector<std::string> names = {"list_workspaces",  "read_workspace", "read_card", "search_notes",
                                            "list_connections", "schema",         "query"};
    ASSERT_EQ(tools.size(), names.size());
    for (std::size_t i = 0; i < tools.size(); ++i) {
        SCOPED_TRACE(names[i]);
        EXPECT_EQ(*tools[i]["name"], JSONValue(names[i]));
        EXPECT_EQ(tools[i].objectValue()->size(), 5u);
        EXPECT_EQ(*(*tools[i]["inputSchema"])["additionalProperties"], JSONValue(false));
        // The hint is expected to be true for every tool but query.
        EXPECT_EQ(*(*tools[i]["annotations"])["idempotentHint"], JSONValue(names[i] != "query"));
    }
    // A card may be named by a string or an integer, so both "2" and 2 fit the schema.
    EXPECT_EQ(*(*(*tools[2]["inputSchema"])["properties"])["card"]->operator[]("type"),
              JSONValue::array({"string", "integer"}));
    EXPECT_EQ(*(*tools[6]["inputSchema"])["required"], JSONValue::array({"connection", "sql"}));
    EXPECT_NE(tools[3]["description"]->stringValue()->find("at most 50. Card content"), std::string::npos);
}

// With a limit of 100, a longer line comes back as empty text with the tooLong flag, and reading
// resumes at the next line. The last 150 bytes have no newline but still count as a line at the
// end of input.
TEST(LineReader, BoundsLongLines) {
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    const std::string input =
        "a\n" + std::string(300000, 'x') + "\nb\n" + std::string(200, 'y') + "\n" + std::string(150, 'z');
    // The input is larger than a pipe holds by default on Linux, so writing it from the reading
    // thread would block for good. Closing the write end gives the reader its end of input, which
    // ends the loop below.
    std::thread writer([&] {
        std::size_t sent = 0;
        while (sent < input.size())
            sent += static_cast<std::size_t>(::write(fds[1], input.data() + sent, input.size() - sent));
        ::close(fds[1]);
    });
    LineReader reader(fds[0], 100);
    std::vector<std::pair<std::string, bool>> lines;
    while (auto line = reader.next()) lines.emplace_back(line->text, line->tooLong);
    // The thread uses input and fds by reference, so it must finish before they go out of scope.
    writer.join();
    ::close(fds[0]);
    const std::vector<std::pair<std::string, bool>> expected = {
        {"a", false}, {"", true}, {"b", false}, {"", true}, {"", true}};
    EXPECT_EQ(lines, expected);
}

}  // namespace
}  // namespace tolvan
