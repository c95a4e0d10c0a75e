#pragma once
// The small YAML reader that compose files are read with: block mappings and
// sequences by indentation, flow collections, plain, quoted and block
// scalars, comments, the document start marker, anchors, aliases and merge
// keys. Scalars stay text; only the null forms give null. It reads the first
// document and stops at the first fault. Pure: calls share nothing, any
// thread.
//
// Limits keep a hostile file from exhausting the box: nesting is bounded,
// a flow collection continued over lines is bounded, and aliases (each of
// which copies what its anchor holds) may add at most kMaxAliasNodes nodes
// to one document, so a few lines of nested aliases cannot expand into
// billions of nodes.

#include <cstddef>
#include <exception>
#include <string>
#include <string_view>
#include <vector>

#include "TolvanCore/compose/YAMLValue.h"

namespace tolvan {

struct MiniYAML {
    static constexpr int kMaxDepth = 64;
    static constexpr std::size_t kMaxFlowBytes = 65536;
    static constexpr std::size_t kMaxAliasNodes = 100000;

    // One line as the reader sees it.
    struct Line {
        int indent = 0;    // leading spaces and tabs, a tab counting one
        std::string text;  // without indentation and comment, trimmed
        int number = 0;    // from 1
        std::string raw;   // the whole line, without its line break
        bool operator==(const Line&) const = default;
    };

    // The one fault that ended a read.
    class Failure : public std::exception {
    public:
        Failure(int line, std::string message);
        int line() const { return line_; }
        const std::string& message() const { return message_; }
        // "line 7: an unclosed quote"
        const std::string& description() const { return description_; }
        const char* what() const noexcept override { return description_.c_str(); }
        bool operator==(const Failure& other) const { return line_ == other.line_ && message_ == other.message_; }

    private:
        int line_;
        std::string message_;
        std::string description_;
    };

    // The value of the first document; throws Failure.
    static YAMLValue parse(std::string_view text);
    static std::vector<Line> lines(std::string_view text);
};

}  // namespace tolvan
