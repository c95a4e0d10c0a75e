#pragma once
// Inside the function body or the table a large C++ file's first question
// stands in, what its parse may still leave out: the blocks of the body
// that do not hold the question (what they declare is seen in them only),
// and the runs of the table's entries away from it, each entry plain data
// (numbers, characters, strings, names, calls, nested braces) that any
// reading parses alike. A tree parsed without them is checked against them
// as it is for the bodies left out.

#include <cstddef>
#include <string_view>
#include <utility>
#include <vector>

namespace tolvan {

class SyntaxTree;

struct CppFocusInsides {
    using Ranges = std::vector<std::pair<std::size_t, std::size_t>>;
    // A run of entries left out, and the list it stands in: its "{" and "}".
    struct Run {
        std::pair<std::size_t, std::size_t> range;
        std::size_t open = 0;
        std::size_t close = 0;
    };

    // The insides of the outermost blocks between the "{" at `open` and its
    // "}" at `close` that hold neither `offset` nor a preprocessor line and
    // have at least `minBytes`, in order, with those of the blocks holding
    // `offset`; never a type's body, whose names (an enum's) the code after
    // it sees. Empty when the brackets between do not balance.
    static Ranges blocks(std::string_view text, std::size_t open, std::size_t close, std::size_t offset,
                         std::size_t minBytes);
    // The runs of entries of the list whose "{" stands at `open` that do not
    // hold `offset`, and of the list among them that holds it, in order, of
    // at least `minBytes`: each from its first entry's first token to the
    // first token after its last entry's "," (the next entry's or the
    // list's "}"). Empty when a preprocessor line or a raw string stands in
    // the list, or it does not read as a list.
    static std::vector<Run> runs(std::string_view text, std::size_t open, std::size_t offset, std::size_t minBytes);
    // Whether each run stands in `tree`, parsed without it, between two
    // entries of its list, read as one initializer list from its "{" to
    // its "}" with no error in it or around it: a "," or the "{" before
    // the run, with blanks and comments only between, and an entry or the
    // "}" starting where it ends.
    static bool runsStand(const SyntaxTree& tree, const std::vector<Run>& runs);
};

}  // namespace tolvan
