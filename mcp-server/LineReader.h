#pragma once
// Reads lines from a file descriptor with a bound: a line longer than the
// bound is not kept, only skipped to its line feed and reported as too long,
// so a huge line never fills memory. One thread.

#include <cstddef>
#include <optional>
#include <string>

namespace tolvan {

class LineReader {
public:
    struct Line {
        std::string text;      // without its line feed; empty when too long
        bool tooLong = false;  // more than maxBytes bytes arrived before the line feed
    };

    LineReader(int fd, std::size_t maxBytes) : fd_(fd), maxBytes_(maxBytes) {}

    // The next line; none once the input has ended (a last line without a
    // line feed is still given).
    std::optional<Line> next();

private:
    bool fill();

    int fd_;
    std::size_t maxBytes_;
    std::string buffer_;
    std::size_t start_ = 0;
    bool ended_ = false;
};

}  // namespace tolvan
