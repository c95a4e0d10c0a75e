#include "TolvanSymbols/syntax/TreeRecovery.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <memory>
#include <utility>

#include <tree_sitter/api.h>

#include "TolvanSymbols/syntax/SourceText.h"

namespace tolvan {
namespace {

constexpr std::size_t kNone = std::numeric_limits<std::size_t>::max();

// A line start where a statement may begin again: the line's first byte is
// code, not a blank or a closing bracket that ends what came before.
struct Restart {
    std::size_t at = 0;
    std::size_t errorStart = kNone;  // the error node holding it, if one does
};

bool opensStatement(std::string_view text, std::size_t at) {
    if (at >= text.size()) return false;
    return std::string_view(" \t\r\n\f\v)]}").find(text[at]) == std::string_view::npos;
}

bool atLineStart(std::string_view text, std::size_t at) { return at == 0 || text[at - 1] == '\n'; }

// Calls `visit` with each child of `node` in order until it returns false;
// a cursor steps from one to the next where asking by index would count
// from the first each time.
template <typename Visit>
void eachChild(TSNode node, Visit visit) {
    TSTreeCursor cursor = ts_tree_cursor_new(node);
    if (ts_tree_cursor_goto_first_child(&cursor)) {
        do {
            if (!visit(ts_tree_cursor_current_node(&cursor))) break;
        } while (ts_tree_cursor_goto_next_sibling(&cursor));
    }
    ts_tree_cursor_delete(&cursor);
}

// A reading's top-level nodes in order: its root's children, or for a
// reading made of windows, those of each window's tree within the window.
struct TopLevel {
    std::vector<TSNode> nodes;
    std::size_t rootStart = 0;  // where a token missing at the top opens its line search
    bool rootIsError = false;   // the nodes are an error's, not statements
};

TopLevel topLevelOf(const TSTree* tree) {
    TopLevel out;
    const TSNode root = ts_tree_root_node(tree);
    out.rootStart = ts_node_start_byte(root);
    out.rootIsError = ts_node_is_error(root);
    eachChild(root, [&](TSNode child) {
        out.nodes.push_back(child);
        return true;
    });
    return out;
}

// Whether two readings made the same top-level node: of the same kind over
// the same bytes, built of as many nodes, with an error in both or neither
// (a macro call without its semicolon is read alike each time).
bool sameNode(TSNode a, TSNode b) {
    return ts_node_symbol(a) == ts_node_symbol(b) && ts_node_start_byte(a) == ts_node_start_byte(b) &&
           ts_node_end_byte(a) == ts_node_end_byte(b) && ts_node_has_error(a) == ts_node_has_error(b) &&
           ts_node_descendant_count(a) == ts_node_descendant_count(b);
}

class SpanReader {
public:
    SpanReader(TSParser* parser, std::string_view text) : parser_(parser), text_(text), starts_(lineStartsOf(text)) {}

    // The restarts after `from` that the tree's errors swallowed: line
    // starts inside an error node, or inside a node closed by a missing
    // token before it. Only nodes holding an error are entered.
    std::vector<Restart> swallowed(const TopLevel& top, std::size_t from) const {
        std::vector<Restart> out;
        struct Open {
            TSNode node;
            std::size_t parentStart;
        };
        std::vector<Open> stack;
        const auto pushChildren = [&](TSNode node) {
            const std::size_t start = ts_node_start_byte(node);
            eachChild(node, [&](TSNode child) {
                if (ts_node_end_byte(child) > from && ts_node_has_error(child)) stack.push_back({child, start});
                return true;
            });
        };
        // A root that is an error node itself holds the statements.
        for (const TSNode node : top.nodes)
            if (ts_node_end_byte(node) > from && ts_node_has_error(node)) stack.push_back({node, top.rootStart});
        while (!stack.empty()) {
            const Open open = stack.back();
            stack.pop_back();
            const std::size_t start = ts_node_start_byte(open.node);
            if (ts_node_is_error(open.node)) {
                addLines(start, ts_node_end_byte(open.node), start, from, out);
            } else if (ts_node_is_missing(open.node)) {
                addLines(open.parentStart, start + 1, kNone, from, out);
            } else {
                pushChildren(open.node);
            }
        }
        std::sort(out.begin(), out.end(), [](const Restart& a, const Restart& b) { return a.at < b.at; });
        out.erase(std::unique(out.begin(), out.end(), [](const Restart& a, const Restart& b) { return a.at == b.at; }),
                  out.end());
        return out;
    }

    // Where the top-level statement around `at` begins: the root's child
    // holding it, or the first before it written from a line's start (an
    // error node inside a line continues the statement before it).
    std::size_t statementStart(const TopLevel& top, std::size_t at) const {
        std::size_t lineStart = kNone;  // the last child before `at` that starts a line
        for (const TSNode child : top.nodes) {
            const std::size_t s = ts_node_start_byte(child);
            if (s >= at) break;
            if (atLineStart(text_, s)) lineStart = s;
            if (ts_node_end_byte(child) <= at) continue;
            return atLineStart(text_, s) ? s : lineStart;
        }
        return kNone;
    }

    // The text read without `spans`; none when the parser refuses the ranges.
    TSTree* read(const std::vector<std::pair<std::size_t, std::size_t>>& spans, const TSTree* previous) const {
        return read(spans, 0, text_.size(), previous);
    }

    // Only [from, to) of the text read, without `spans`.
    TSTree* read(const std::vector<std::pair<std::size_t, std::size_t>>& spans, std::size_t from, std::size_t to,
                 const TSTree* previous) const {
        std::vector<TSRange> included;
        for (const auto& [begin, end] : spans) {
            if (end <= from) continue;
            if (begin >= to) break;
            if (begin > from) included.push_back(range(from, begin));
            from = end;
        }
        if (to > from || included.empty()) included.push_back(range(from, std::max(from, to)));
        if (!ts_parser_set_included_ranges(parser_, included.data(), static_cast<std::uint32_t>(included.size())))
            return nullptr;
        TSTree* tree =
            ts_parser_parse_string(parser_, previous, text_.data(), static_cast<std::uint32_t>(text_.size()));
        ts_parser_set_included_ranges(parser_, nullptr, 0);
        return tree;
    }

    // Whether leaving out [begin, at) keeps `at` enclosed: the top-level node
    // holding `begin` opens before it and its closing token, a bracket or a
    // conditional's #endif that the text holds (not one the parser made up),
    // comes after `at`. Both stay in the reading, so the statement at `at`
    // stays inside that node and no reading starts one there; asking costs a
    // walk of the root's children where the reading parses the whole text.
    // The closing token is the last of the node's last child, and so on down
    // (a function's body ends the function), as long as each of those nodes
    // opens before `begin` too: a body that opens after it, as after an
    // old-style parameter list the error broke, may lose its opening.
    // A closing semicolon is not enough: the statement may end before it.
    static bool keepsEnclosed(const TopLevel& top, std::size_t begin, std::size_t at) {
        for (const TSNode child : top.nodes) {
            if (ts_node_end_byte(child) <= begin) continue;
            if (ts_node_start_byte(child) >= begin || ts_node_end_byte(child) <= at || ts_node_is_error(child))
                return false;
            return closesAfter(child, begin, at);
        }
        return false;
    }

    // Whether the reading starts a statement of its own at `at`: the first
    // top-level node there is not an error and does not begin before it.
    static bool restartsAt(const TopLevel& top, std::size_t at) {
        if (top.rootIsError) return false;
        for (const TSNode child : top.nodes) {
            if (ts_node_end_byte(child) <= at || ts_node_is_extra(child)) continue;
            return ts_node_start_byte(child) >= at && !ts_node_is_error(child);
        }
        return false;
    }

    // Whether a top-level node without an error holds `at`: one the reading
    // read whole, that a token the parser made up elsewhere (at the end of
    // the text) only seemed to swallow.
    static bool readWhole(const TopLevel& top, std::size_t at) {
        for (const TSNode child : top.nodes) {
            if (ts_node_end_byte(child) <= at) continue;
            return ts_node_start_byte(child) <= at && !ts_node_has_error(child);
        }
        return false;
    }

    std::size_t size() const { return text_.size(); }

private:
    // Whether `node`, which opens before `begin`, ends with a closing token
    // the text holds that starts at or after `at`, going down through last
    // children that open before `begin` as well.
    static bool closesAfter(TSNode node, std::size_t begin, std::size_t at) {
        for (;;) {
            const std::uint32_t count = ts_node_child_count(node);
            if (count < 2) return false;
            const TSNode last = ts_node_child(node, count - 1);
            if (ts_node_child_count(last) != 0) {
                if (ts_node_start_byte(last) >= begin || ts_node_is_error(last)) return false;
                node = last;
                continue;
            }
            if (ts_node_is_missing(last) || ts_node_start_byte(last) < at) return false;
            const std::string_view kind = ts_node_type(last);
            return kind == "}" || kind == ")" || kind == "]" || kind == "#endif";
        }
    }

    // The statement-opening line starts in (lo, hi).
    void addLines(std::size_t lo, std::size_t hi, std::size_t errorStart, std::size_t from,
                  std::vector<Restart>& out) const {
        auto it = std::upper_bound(starts_.begin(), starts_.end(), static_cast<std::int64_t>(std::max(lo, from)));
        for (; it != starts_.end() && static_cast<std::size_t>(*it) < hi; ++it)
            if (opensStatement(text_, static_cast<std::size_t>(*it)))
                out.push_back({static_cast<std::size_t>(*it), errorStart});
    }

    TSPoint pointAt(std::size_t byte) const {
        const auto it = std::upper_bound(starts_.begin(), starts_.end(), static_cast<std::int64_t>(byte));
        const auto row = static_cast<std::uint32_t>(it - starts_.begin() - 1);
        return TSPoint{row, static_cast<std::uint32_t>(byte - static_cast<std::size_t>(starts_[row]))};
    }
    TSRange range(std::size_t begin, std::size_t end) const {
        return {pointAt(begin), pointAt(end), static_cast<std::uint32_t>(begin), static_cast<std::uint32_t>(end)};
    }

    TSParser* parser_;
    std::string_view text_;
    std::vector<std::int64_t> starts_;
};

using Spans = std::vector<std::pair<std::size_t, std::size_t>>;

// The readings past a text's errors, each without one more broken span
// before a swallowed statement, the narrowest first, until one starts no
// statement or a text has cost kMaxReadings; `readings` makes each reading
// (see WholeReadings) and keeps it when it starts the statement.
template <class Readings>
void readPastErrors(const SpanReader& reader, Readings& readings) {
    std::size_t from = 0;  // the end of the last span left out
    int count = 0;
    for (bool progressed = true; progressed && count < TreeRecovery::kMaxReadings;) {
        progressed = false;
        const TopLevel top = readings.top();
        for (const Restart& restart : reader.swallowed(top, from)) {
            // The narrowest span first: from the error node, which keeps the
            // statement that holds it; else the whole of that statement.
            std::size_t begins[2] = {restart.errorStart, reader.statementStart(top, restart.at)};
            if (begins[0] == begins[1]) begins[1] = kNone;
            for (const std::size_t begin : begins) {
                if (begin == kNone || begin < from || begin >= restart.at || count >= TreeRecovery::kMaxReadings)
                    continue;
                // A reading known to fail still counts, so the readings after
                // it are the ones they would have been.
                ++count;
                // Reading a statement again from inside could only lose
                // what its whole reading declared.
                if (SpanReader::readWhole(top, restart.at)) continue;
                if (SpanReader::keepsEnclosed(top, begin, restart.at)) continue;
                Spans spans = readings.spans();
                spans.emplace_back(begin, restart.at);
                if (!readings.keep(std::move(spans), begin, restart.at)) continue;
                from = restart.at;
                progressed = true;
                break;
            }
            if (progressed || count >= TreeRecovery::kMaxReadings) break;
        }
    }
}

// Each reading of the whole text, the last one kept.
class WholeReadings {
public:
    WholeReadings(const SpanReader& reader, const TSTree* first)
        : reader_(reader), current_(first), top_(topLevelOf(first)) {}
    WholeReadings(const WholeReadings&) = delete;
    WholeReadings& operator=(const WholeReadings&) = delete;
    ~WholeReadings() {
        if (kept_ != nullptr) ts_tree_delete(kept_);
    }

    const TopLevel& top() const { return top_; }
    const Spans& spans() const { return spans_; }

    bool keep(Spans spans, std::size_t, std::size_t at) {
        TSTree* tree = reader_.read(spans, current_);
        if (tree == nullptr) return false;
        TopLevel top = topLevelOf(tree);
        if (!SpanReader::restartsAt(top, at)) {
            ts_tree_delete(tree);
            return false;
        }
        if (kept_ != nullptr) ts_tree_delete(kept_);
        kept_ = tree;
        current_ = tree;
        top_ = std::move(top);
        spans_ = std::move(spans);
        return true;
    }

    // The last reading kept, now the caller's; none when none was.
    TSTree* release() { return std::exchange(kept_, nullptr); }

private:
    const SpanReader& reader_;
    const TSTree* current_;
    TopLevel top_;
    Spans spans_;
    TSTree* kept_ = nullptr;
};

// The same readings, each made of the text around its span alone: from
// the top-level node before the one that holds the span's start, past the
// restart, to where the window's top-level nodes meet the last reading's
// again. Outside the window the last reading stands. Two readings started
// at a top-level node agree from where both made the same node, so one
// after the window's last but one node that the last reading made too
// joins them; one before the span confirms that the text before the window
// reads as it did. Where either is missing the window widens, at most to
// the whole text, which is the whole reading.
class WindowReadings {
public:
    WindowReadings(const SpanReader& reader, std::shared_ptr<const TSTree> first)
        : reader_(reader), top_(topLevelOf(first.get())) {
        pieces_.push_back({std::move(first), 0, reader.size()});
    }

    const TopLevel& top() const { return top_; }
    const Spans& spans() const { return spans_; }
    std::vector<WindowedRecovery::Piece>& pieces() { return pieces_; }

    bool keep(Spans spans, std::size_t begin, std::size_t at) {
        const std::vector<TSNode>& nodes = top_.nodes;
        const auto firstEndingAfter = [&](std::size_t byte) {
            return static_cast<std::size_t>(
                std::find_if(nodes.begin(), nodes.end(), [&](TSNode n) { return ts_node_end_byte(n) > byte; }) -
                nodes.begin());
        };
        const std::size_t holder = firstEndingAfter(begin);  // the node holding the span's start, or the next
        const std::size_t atNode = firstEndingAfter(at);
        // The window starts at a statement `back` statements before the
        // holder (comments tell nothing of where the parser stands) and
        // ends past the third statement from the restart, or at least
        // `reach` bytes past it.
        const auto startBefore = [&](std::size_t back) -> std::size_t {
            std::size_t i = holder;
            while (i > 0 && back > 0) {
                --i;
                if (!ts_node_is_extra(nodes[i])) --back;
            }
            while (i > 0 && ts_node_is_extra(nodes[i])) --i;
            return i;
        };
        const auto endPast = [&](std::size_t reach) -> std::size_t {
            std::size_t i = atNode;
            while (i < nodes.size() && ts_node_end_byte(nodes[i]) < at + reach) ++i;
            for (int statements = 0; i < nodes.size(); ++i)
                if (!ts_node_is_extra(nodes[i]) && ++statements == 3) return ts_node_end_byte(nodes[i]);
            return reader_.size();
        };
        // The last reading of the text after the restart lends each window
        // the nodes it can reuse.
        const auto holding = std::find_if(pieces_.begin(), pieces_.end(),
                                          [&](const WindowedRecovery::Piece& piece) { return piece.to > at; });
        const TSTree* lender = holding != pieces_.end() ? holding->tree.get() : nullptr;
        std::size_t back = 1;
        std::size_t reach = 0;
        for (;;) {
            const std::size_t first = startBefore(back);
            const std::size_t windowStart = first == 0 ? 0 : ts_node_start_byte(nodes[first]);
            const std::size_t windowEnd = endPast(reach);
            const bool toTheEnd = windowEnd >= reader_.size();
            const auto widen = [&] { reach = 2 * (windowEnd - at); };
            TSTree* raw = reader_.read(spans, windowStart, windowEnd, lender);
            if (raw == nullptr) return false;
            const std::shared_ptr<const TSTree> window(raw, ts_tree_delete);
            TopLevel read = topLevelOf(raw);
            if (read.rootIsError || read.nodes.empty()) {
                if (first == 0 && toTheEnd) return false;  // as the whole reading's root, an error
                back *= 2;
                widen();
                continue;
            }
            if (first > 0 && !sameNode(read.nodes.front(), nodes[first])) {
                back *= 2;
                continue;
            }
            // Where the window meets the last reading again: the start of a
            // statement both made after the restart, with more read after it.
            std::size_t joinAt = reader_.size();
            std::size_t joinedOld = nodes.size();
            std::size_t joinedNew = read.nodes.size();
            if (!toTheEnd) {
                std::size_t old = atNode;
                for (std::size_t k = 1; k + 1 < read.nodes.size() && joinedOld == nodes.size(); ++k) {
                    const std::size_t start = ts_node_start_byte(read.nodes[k]);
                    if (start <= at || ts_node_is_extra(read.nodes[k])) continue;
                    while (old < nodes.size() && ts_node_start_byte(nodes[old]) < start) ++old;
                    if (old < nodes.size() && sameNode(read.nodes[k], nodes[old])) {
                        joinAt = start;
                        joinedOld = old;
                        joinedNew = k;
                    }
                }
                if (joinedOld == nodes.size()) {
                    widen();
                    continue;
                }
            }
            TopLevel next;
            next.rootStart = top_.rootStart;
            next.nodes.assign(nodes.begin(), nodes.begin() + static_cast<std::ptrdiff_t>(first));
            next.nodes.insert(next.nodes.end(), read.nodes.begin(),
                              read.nodes.begin() + static_cast<std::ptrdiff_t>(joinedNew));
            next.nodes.insert(next.nodes.end(), nodes.begin() + static_cast<std::ptrdiff_t>(joinedOld), nodes.end());
            if (!SpanReader::restartsAt(next, at)) return false;
            std::vector<WindowedRecovery::Piece> pieces;
            for (const WindowedRecovery::Piece& piece : pieces_)
                if (piece.from < windowStart)
                    pieces.push_back({piece.tree, piece.from, std::min(piece.to, windowStart)});
            pieces.push_back({window, windowStart, joinAt});
            for (const WindowedRecovery::Piece& piece : pieces_)
                if (piece.to > joinAt) pieces.push_back({piece.tree, std::max(piece.from, joinAt), piece.to});
            pieces_ = std::move(pieces);
            top_ = std::move(next);
            spans_ = std::move(spans);
            return true;
        }
    }

private:
    const SpanReader& reader_;
    TopLevel top_;
    Spans spans_;
    std::vector<WindowedRecovery::Piece> pieces_;
};

}  // namespace

std::optional<TreeRecovery> TreeRecovery::recover(TSParser* parser, std::string_view source, const TSTree* first) {
    if (parser == nullptr || first == nullptr || !ts_node_has_error(ts_tree_root_node(first))) return std::nullopt;
    if (source.size() > std::numeric_limits<std::uint32_t>::max()) return std::nullopt;
    const SpanReader reader(parser, source);
    WholeReadings readings(reader, first);
    readPastErrors(reader, readings);
    TreeRecovery out;
    out.spans = readings.spans();
    out.tree = readings.release();
    if (out.tree == nullptr) return std::nullopt;
    return out;
}

std::optional<WindowedRecovery> WindowedRecovery::recover(TSParser* parser, std::string_view source,
                                                          std::shared_ptr<const TSTree> first) {
    if (parser == nullptr || first == nullptr || !ts_node_has_error(ts_tree_root_node(first.get())))
        return std::nullopt;
    if (source.size() > std::numeric_limits<std::uint32_t>::max()) return std::nullopt;
    // A first reading whose root is an error holds no top-level statements
    // to read windows between: such a text is read whole.
    if (ts_node_is_error(ts_tree_root_node(first.get()))) {
        std::optional<TreeRecovery> whole = TreeRecovery::recover(parser, source, first.get());
        if (!whole) return std::nullopt;
        WindowedRecovery out;
        out.spans = std::move(whole->spans);
        out.pieces.push_back({std::shared_ptr<const TSTree>(whole->tree, ts_tree_delete), 0, source.size()});
        return out;
    }
    const SpanReader reader(parser, source);
    WindowReadings readings(reader, std::move(first));
    readPastErrors(reader, readings);
    if (readings.spans().empty()) return std::nullopt;
    WindowedRecovery out;
    out.spans = readings.spans();
    out.pieces = std::move(readings.pieces());
    return out;
}

}  // namespace tolvan
