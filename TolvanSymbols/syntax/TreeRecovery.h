#pragma once
// A second reading of a text whose first reading lost what follows an
// error: an error node, or a body the parser had to close at a missing
// bracket, that swallowed later statements written from the line's first
// column. The text is read again without the broken span before such a
// statement, so the statements after it parse on their own; each span left
// out ends at a line start. Pure apart from the parser it is lent.

#include <cstddef>
#include <memory>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

struct TSParser;
struct TSTree;

namespace tolvan {

struct TreeRecovery {
    // How many more readings one text may cost at most, so a file full of
    // errors parses a bounded number of times.
    static constexpr int kMaxReadings = 6;

    TSTree* tree = nullptr;  // the caller's to delete
    // The byte ranges [begin, end) the tree does not hold, in order.
    std::vector<std::pair<std::size_t, std::size_t>> spans;

    // None when `first` (the parser's reading of all of `source`) swallowed
    // no later statement, or no reading without a broken span starts one
    // cleanly. The parser reads whole texts again afterwards.
    static std::optional<TreeRecovery> recover(TSParser* parser, std::string_view source, const TSTree* first);
};

// The same readings, where only the symbols matter and no one tree of the
// whole text is needed: each is made of a window of the text around its
// span, and stands in for the whole reading inside the window, the last
// reading outside it. The pieces hold the same top-level nodes the whole
// readings would (each window is joined where both read a node alike), for
// a fraction of the parse.
struct WindowedRecovery {
    // The top-level nodes of `tree` that start in [from, to) stand for the
    // reading there.
    struct Piece {
        std::shared_ptr<const TSTree> tree;
        std::size_t from = 0;
        std::size_t to = 0;
    };
    std::vector<Piece> pieces;                               // in order, from the text's start to its end
    std::vector<std::pair<std::size_t, std::size_t>> spans;  // as TreeRecovery's

    // None when TreeRecovery::recover would be none.
    static std::optional<WindowedRecovery> recover(TSParser* parser, std::string_view source,
                                                   std::shared_ptr<const TSTree> first);
};

}  // namespace tolvan
