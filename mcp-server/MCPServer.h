#pragma once
// The Model Context Protocol server of `tolvand mcp`: JSON-RPC 2.0, one JSON
// object per line on its input, one answer per line on its output. It keeps
// no state between lines; every tool call reads the box through the tools.
// One thread: a line is handled completely before the next is read.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "mcp-server/JSONValue.h"

namespace tolvan {

class WorkspaceTools;

class MCPServer {
public:
    static constexpr std::size_t maxLineBytes = 1'000'000;
    // Newest first; the first is the server's own choice.
    static constexpr std::array<std::string_view, 4> protocolVersions = {"2025-11-25", "2025-06-18", "2025-03-26",
                                                                         "2024-11-05"};
    static const std::string_view instructions;
    // Written instead of an answer that cannot be encoded.
    static const std::string_view unencodableAnswer;

    struct RPCError : std::runtime_error {
        RPCError(std::int64_t code, const std::string& message) : std::runtime_error(message), code(code) {}
        std::int64_t code;
    };

    explicit MCPServer(WorkspaceTools& tools) : tools_(tools) {}

    // Serves `inFd` until it ends, each answer written to `outFd` with one
    // write. Ends early when the output is closed.
    void run(int inFd, int outFd);

    // One input line in, the answer line (without its line feed) or none out.
    // `tooLong` marks a line the reader did not keep. Never throws.
    std::optional<std::string> handleLine(std::string_view line, bool tooLong = false);
    // The "result" of a method, or an RPCError.
    JSONValue dispatchMethod(const std::string& method, const JSONValue::Object& params);

    static JSONValue errorAnswer(const JSONValue& id, std::int64_t code, const std::string& message);
    static std::string encodeAnswer(const JSONValue& answer);

private:
    WorkspaceTools& tools_;
};

}  // namespace tolvan
