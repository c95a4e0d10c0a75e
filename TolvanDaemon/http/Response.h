#pragma once
// What a route answers: a status, headers and either a whole body or a
// producer that streams the body in chunks. Plain data; the server writes it.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace tolvan {

class DaemonError;
class FileHandle;

// Handed to a streaming producer on a worker thread. Each write blocks until
// the connection has taken the chunk, so a slow reader slows the producer.
class ChunkWriter {
public:
    virtual ~ChunkWriter() = default;
    // False once the client is gone, the write timed out or the server
    // stopped; the producer should return then. Empty writes are skipped.
    virtual bool write(std::string_view bytes) = 0;
    // Fires on shutdown or client disconnect, like the request's own token.
    virtual std::stop_token stopToken() const = 0;
};

// Runs after the headers went out, on the worker that ran the route; the
// request context stays alive until it returns. Throwing cuts the connection
// without the last chunk, so the client sees an incomplete body, never a
// complete-looking one.
using BodyProducer = std::function<void(ChunkWriter&)>;

struct Response {
    int status = 200;
    std::string reason;  // empty: the standard phrase of `status`
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    // Text that follows `body` in the same body, sent as it stands: a large
    // answer written in parts on several threads goes out without a copy
    // that joins them.
    std::vector<std::string> moreBody;
    // A body that is the first `fileBytes` bytes of an open file, sent from
    // the kernel's cache without a copy through the box (alone, without
    // `body` or `moreBody`). A file that ends short cuts the connection.
    std::shared_ptr<const FileHandle> file;
    std::uint64_t fileBytes = 0;
    BodyProducer stream;  // when set, `body` is ignored and sent chunked
    // With `stream`: the body's exact length, sent as Content-Length; the
    // producer then writes exactly this many bytes, and one that ends short
    // or writes more cuts the connection.
    std::optional<std::uint64_t> streamLength;
    // Kept until the last byte of the answer is written or the connection
    // closes: what the writing still counts against (a limiter's slot).
    std::shared_ptr<void> heldUntilWritten;

    // Replaces every header of that name (names compare case-insensitively).
    void setHeader(std::string name, std::string value);
    std::optional<std::string> header(std::string_view name) const;

    static Response streamed(std::string contentType, BodyProducer producer);
    // The bytes of the whole body (`body`, `moreBody` and `file`).
    std::size_t bodySize() const;
    // Adds `held` to what heldUntilWritten keeps.
    void holdUntilWritten(std::shared_ptr<void> held);
};

// JSON with sorted keys and the JSON content type.
Response jsonResponse(const nlohmann::json& value, int status = 200);
// An answer whose JSON text is already written (large records write theirs
// directly instead of building a value first).
Response jsonTextResponse(std::string text, int status = 200);
// The same for a text written in parts, sent one after another.
Response jsonTextResponse(std::vector<std::string> parts, int status = 200);

// The status, reason phrase and {"error": APIError} body of a box error;
// "Retry-After" for busy.
Response errorResponse(const DaemonError& error);

}  // namespace tolvan
