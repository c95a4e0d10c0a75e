#pragma once
// Reads one HTTP/1.1 answer from bytes as they arrive, in pieces of any size:
// its length from Content-Length, chunked transfer coding, or the end of the
// stream; informational 1xx answers before it are skipped. Not thread-safe.

#include <cstddef>
#include <memory>
#include <string_view>

#include "TolvanCore/client/HttpTransport.h"

namespace tolvan {

class HttpAnswerReader {
public:
    explicit HttpAnswerReader(std::size_t maxAnswerBytes = HttpTransport::kDefaultMaxAnswerBytes);
    ~HttpAnswerReader();
    HttpAnswerReader(const HttpAnswerReader&) = delete;
    HttpAnswerReader& operator=(const HttpAnswerReader&) = delete;

    // Takes the next bytes; true once the answer is whole (bytes after it are
    // ignored). Throws TransportError for an unreadable answer or one whose
    // body is over the cap.
    bool feed(std::string_view bytes);
    // The stream ended: completes an answer that runs to the end of the
    // stream, else throws TransportError for the lost connection.
    void endOfStream();
    bool isDone() const;

    // The whole answer; call once, after isDone().
    HttpResponse take();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace tolvan
