#include "TolvanSymbols/syntax/TreeRecovery.h"

#include <algorithm>
#include <cstdint>
#include <limits>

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

class SpanReader {
public:
    SpanReader(TSParser* parser, std::string_view text) : parser_(parser), text_(text), starts_(lineStartsOf(text)) {}

    // The restarts after `from` that the tree's errors swallowed: line
    // starts inside an error node, or inside a node closed by a missing
    // token before it. Only nodes holding an error are entered.
    std::vector<Restart> swallowed(const TSTree* tree, std::size_t from) const {
        std::vector<Restart> out;
        TSNode root = ts_tree_root_node(tree);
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
        pushChildren(root);  // a root that is an error node itself holds the statements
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
    std::size_t statementStart(const TSTree* tree, std::size_t at) const {
        const TSNode root = ts_tree_root_node(tree);
        std::size_t start = kNone;
        std::size_t lineStart = kNone;  // the last child before `at` that starts a line
        eachChild(root, [&](TSNode child) {
            const std::size_t s = ts_node_start_byte(child);
            if (s >= at) return false;
            if (atLineStart(text_, s)) lineStart = s;
            if (ts_node_end_byte(child) <= at) return true;
            start = atLineStart(text_, s) ? s : lineStart;
            return false;
        });
        return start;
    }

    // The text read without `spans`; none when the parser refuses the ranges.
    TSTree* read(const std::vector<std::pair<std::size_t, std::size_t>>& spans, const TSTree* previous) const {
        std::vector<TSRange> included;
        std::size_t from = 0;
        for (const auto& [begin, end] : spans) {
            if (begin > from) included.push_back(range(from, begin));
            from = end;
        }
        included.push_back(range(from, text_.size()));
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
    static bool keepsEnclosed(const TSTree* tree, std::size_t begin, std::size_t at) {
        bool enclosed = false;
        eachChild(ts_tree_root_node(tree), [&](TSNode child) {
            if (ts_node_end_byte(child) <= begin) return true;
            if (ts_node_start_byte(child) >= begin || ts_node_end_byte(child) <= at || ts_node_is_error(child))
                return false;
            enclosed = closesAfter(child, begin, at);
            return false;
        });
        return enclosed;
    }

    // Whether the reading starts a statement of its own at `at`: the first
    // top-level node there is not an error and does not begin before it.
    static bool restartsAt(const TSTree* tree, std::size_t at) {
        const TSNode root = ts_tree_root_node(tree);
        if (ts_node_is_error(root)) return false;
        bool restarts = false;
        eachChild(root, [&](TSNode child) {
            if (ts_node_end_byte(child) <= at || ts_node_is_extra(child)) return true;
            restarts = ts_node_start_byte(child) >= at && !ts_node_is_error(child);
            return false;
        });
        return restarts;
    }

    // Whether a top-level node without an error holds `at`: one the reading
    // read whole, that a token the parser made up elsewhere (at the end of
    // the text) only seemed to swallow.
    static bool readWhole(const TSTree* tree, std::size_t at) {
        bool clean = false;
        eachChild(ts_tree_root_node(tree), [&](TSNode child) {
            if (ts_node_end_byte(child) <= at) return true;
            clean = ts_node_start_byte(child) <= at && !ts_node_has_error(child);
            return false;
        });
        return clean;
    }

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

}  // namespace

std::optional<TreeRecovery> TreeRecovery::recover(TSParser* parser, std::string_view source, const TSTree* first) {
    if (parser == nullptr || first == nullptr || !ts_node_has_error(ts_tree_root_node(first))) return std::nullopt;
    if (source.size() > std::numeric_limits<std::uint32_t>::max()) return std::nullopt;
    const SpanReader reader(parser, source);
    TreeRecovery out;
    const TSTree* current = first;
    std::size_t from = 0;  // the end of the last span left out
    int readings = 0;
    for (bool progressed = true; progressed && readings < kMaxReadings;) {
        progressed = false;
        for (const Restart& restart : reader.swallowed(current, from)) {
            // The narrowest span first: from the error node, which keeps the
            // statement that holds it; else the whole of that statement.
            std::size_t begins[2] = {restart.errorStart, reader.statementStart(current, restart.at)};
            if (begins[0] == begins[1]) begins[1] = kNone;
            for (const std::size_t begin : begins) {
                if (begin == kNone || begin < from || begin >= restart.at || readings >= kMaxReadings) continue;
                // A reading known to fail still counts, so the readings after
                // it are the ones they would have been.
                ++readings;
                // Reading a statement again from inside could only lose
                // what its whole reading declared.
                if (SpanReader::readWhole(current, restart.at)) continue;
                if (SpanReader::keepsEnclosed(current, begin, restart.at)) continue;
                std::vector<std::pair<std::size_t, std::size_t>> spans = out.spans;
                spans.emplace_back(begin, restart.at);
                TSTree* tree = reader.read(spans, current);
                if (tree == nullptr) continue;
                if (!SpanReader::restartsAt(tree, restart.at)) {
                    ts_tree_delete(tree);
                    continue;
                }
                if (out.tree != nullptr) ts_tree_delete(out.tree);
                out.tree = tree;
                out.spans = std::move(spans);
                current = tree;
                from = restart.at;
                progressed = true;
                break;
            }
            if (progressed || readings >= kMaxReadings) break;
        }
    }
    if (out.tree == nullptr) return std::nullopt;
    return out;
}

}  // namespace tolvan
