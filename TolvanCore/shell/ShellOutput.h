#pragma once
// The bounded output of one shell run: the first lines kept for good (the
// head), then a sliding tail of the latest lines, with counts of the lines
// and bytes dropped between the two. Plain value.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace tolvan {

struct ShellLine {
    std::string text;
    bool err = false;  // from standard error

    // The measure of every byte count of an output: UTF-8 bytes plus the line break.
    std::int64_t bytes() const { return static_cast<std::int64_t>(text.size()) + 1; }
    bool operator==(const ShellLine&) const = default;
};

// Appending costs amortised constant time per line: byte sums are kept up to
// date, a dropped tail line only moves tailStart, and storage is compacted
// only when many dropped lines make up most of it.
struct ShellOutput {
    static constexpr std::int64_t kHeadLimit = 32768;   // bytes the head may hold
    static constexpr std::int64_t kTailLimit = 131072;  // bytes the live tail may hold past its newest line
    static constexpr std::size_t kLineLimit = 4096;     // bytes of a line's text before it is clipped

    // Lines from a line number on, with the number the answer really starts at.
    struct Slice {
        std::int64_t start = 0;
        std::vector<ShellLine> lines;
        bool operator==(const Slice&) const = default;
    };

    std::vector<ShellLine> head;
    // Only entries from tailStart on are part of the output; earlier ones are
    // dropped lines not yet removed from storage.
    std::vector<ShellLine> tailStore;
    std::size_t tailStart = 0;
    std::int64_t headBytes = 0;
    std::int64_t tailBytes = 0;
    std::int64_t cutLines = 0;
    std::int64_t cutBytes = 0;
    std::int64_t count = 0;

    // An output to which the lines' texts and flags were appended in order.
    static ShellOutput fromLines(const std::vector<ShellLine>& lines);
    // The text cut to at most kLineLimit bytes, never inside a character,
    // followed by a note of how many bytes were cut.
    static ShellLine clipLine(std::string_view text, bool err);

    // Adds one line (without its line break); the head fills first, then the
    // tail slides, dropping its oldest lines but never the newest.
    void append(std::string_view text, bool err);
    // The same, taking over the text's storage when it needs no clipping.
    void appendOwned(std::string&& text, bool err);
    void setCounts(std::int64_t cutLines, std::int64_t cutBytes, std::int64_t count);

    // Whether the next line may still go to the head: no line has gone to
    // the tail yet.
    bool headIsOpen() const { return tailStart == tailStore.size() && cutLines == 0; }
    // Of lines about to be appended one after the other behind a closed
    // head, given by their sizes (ShellLine::bytes after clipping), the index
    // of the first that is still in the tail after the last: the tail keeps
    // the longest run of newest lines within kTailLimit, and at least the
    // newest. The lines before it would be dropped within the same batch, so
    // a fast printer's caller counts them with countDropped instead of
    // building them.
    static std::size_t firstKept(std::span<const std::int64_t> sizes);
    // Counts `lines` lines of `bytes` bytes as appended and dropped, together
    // with every line the tail holds now. Only behind a closed head, and only
    // right before appending the lines from firstKept on, which would push
    // all of them out.
    void countDropped(std::int64_t lines, std::int64_t bytes);

    std::span<const ShellLine> tail() const { return std::span<const ShellLine>(tailStore).subspan(tailStart); }
    // The head, then the live tail.
    std::vector<ShellLine> lines() const;
    // From line number `from` (counted over all appended lines): a client
    // asking for dropped lines gets the first kept tail line on, and one
    // reading past the head jumps over the dropped lines.
    Slice lines(std::int64_t from) const;
    bool isEmpty() const { return count == 0; }
    bool wasCut() const { return cutLines > 0; }
    // The line number of the first live tail line.
    std::int64_t tailFrom() const { return count - static_cast<std::int64_t>(tail().size()); }

    // Storage details (tailStart, dropped entries, byte sums) take no part.
    bool operator==(const ShellOutput& other) const;

private:
    void appendClipped(ShellLine line);
};

void to_json(nlohmann::json& j, const ShellLine& v);
void from_json(const nlohmann::json& j, ShellLine& v);
void to_json(nlohmann::json& j, const ShellOutput& v);
void from_json(const nlohmann::json& j, ShellOutput& v);

}  // namespace tolvan
