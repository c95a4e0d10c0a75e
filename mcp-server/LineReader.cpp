/*
 * Splits the bytes of a file descriptor into lines, holding unread bytes in one buffer whose
 * consumed part ends at start_. next searches that buffer and calls fill for more when no line end
 * is found; a line over the limit is dropped and reported as tooLong.
 */
#include "mcp-server/LineReader.h"

#include <unistd.h>

#include <cerrno>

namespace tolvan {

namespace {
constexpr std::size_t kLineReaderChunk = 64 * 1024;
}

// True only if new bytes arrived. End of input and a read error both set ended_ for good.
bool LineReader::fill() {
    if (ended_) return false;
    if (start_ > 0) {
        buffer_.erase(0, start_);
        start_ = 0;
    }
    const std::size_t old = buffer_.size();
    buffer_.resize(old + kLineReaderChunk);
    ssize_t n;
    do {
        n = ::read(fd_, buffer_.data() + old, kLineReaderChunk);
    } while (n < 0 && errno == EINTR);
    buffer_.resize(old + static_cast<std::size_t>(n > 0 ? n : 0));
    if (n <= 0) ended_ = true;
    return n > 0;
}

std::optional<LineReader::Line> LineReader::next() {
    std::size_t scanned = start_;
    for (;;) {
        const std::size_t end = buffer_.find('\n', scanned);
        if (end != std::string::npos) {
            Line line;
            // A line of exactly maxBytes_ bytes still passes; the line feed is not counted.
            if (end - start_ > maxBytes_) line.tooLong = true;
            else line.text.assign(buffer_, start_, end - start_);
            start_ = end + 1;
            return line;
        }
        if (buffer_.size() - start_ > maxBytes_) {
            // Past the bound: keep nothing more of this line, only look for its end.
            buffer_.clear();
            start_ = 0;
            for (;;) {
                if (!fill()) return Line{{}, true};
                const std::size_t lf = buffer_.find('\n');
                if (lf != std::string::npos) {
                    start_ = lf + 1;
                    return Line{{}, true};
                }
                buffer_.clear();
            }
        }
        // fill() moves the kept bytes to the front; what was searched stays searched.
        const std::size_t searched = buffer_.size() - start_;
        if (!fill()) {
            // Input that ends without a line feed still yields its last line.
            if (buffer_.size() == start_) return std::nullopt;
            Line line{buffer_.substr(start_), false};
            buffer_.clear();
            start_ = 0;
            return line;
        }
        scanned = start_ + searched;
    }
}

}  // namespace tolvan
