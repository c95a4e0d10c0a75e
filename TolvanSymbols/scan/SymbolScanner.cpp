#include "TolvanSymbols/scan/SymbolScanner.h"

#include <algorithm>
#include <limits>
#include <numeric>

#include <tree_sitter/api.h>
#include <unicode/brkiter.h>
#include <unicode/unistr.h>

#include "TolvanSymbols/grammar/Grammar.h"
#include "TolvanSymbols/packs/CppHeaders.h"
#include "TolvanSymbols/packs/LanguagePacks.h"
#include "TolvanSymbols/packs/ShellFramework.h"
#include "TolvanSymbols/syntax/CompiledPack.h"
#include "TolvanSymbols/syntax/SourceText.h"
#include "TolvanSymbols/syntax/SyntaxTree.h"
#include "TolvanSymbols/syntax/TreeRecovery.h"
#include "TolvanSymbols/syntax/TreeWalk.h"

namespace tolvan {
namespace {

int kindPriority(SymbolKind kind) {
    switch (kind) {
        case SymbolKind::Property:
        case SymbolKind::Constant: return 0;
        case SymbolKind::Type: return 1;
        default: return 2;
    }
}

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

// The offsets of the `#` of each line that opens with one after blanks: a
// preprocessor directive's, and now and then a comment's or a literal's.
std::vector<std::uint32_t> directiveStarts(std::string_view text) {
    std::vector<std::uint32_t> out;
    for (std::size_t at = text.find('#'); at != std::string_view::npos; at = text.find('#', at + 1)) {
        std::size_t i = at;
        while (i > 0 && (text[i - 1] == ' ' || text[i - 1] == '\t')) --i;
        if (i == 0 || text[i - 1] == '\n') out.push_back(static_cast<std::uint32_t>(at));
    }
    return out;
}

std::string_view trimmedView(std::string_view text) {
    std::size_t b = 0, e = text.size();
    while (b < e && isSpace(text[b])) ++b;
    while (e > b && isSpace(text[e - 1])) --e;
    return text.substr(b, e - b);
}

// Container names and supertypes: "Repo<T>" -> "Repo", "a.b.User" -> "User",
// "Mod::Display" -> "Display", a backslash namespace -> its last name: the
// last piece between separators that is not empty, trimmed.
std::string cleanTypeName(std::string_view text) {
    const auto isSeparator = [](char c) { return c == '\\' || c == '.' || c == ':'; };
    text = text.substr(0, std::min(text.find_first_of("<[({"), text.size()));
    while (!text.empty() && isSeparator(text.back())) text.remove_suffix(1);
    std::size_t start = text.size();
    while (start > 0 && !isSeparator(text[start - 1])) --start;
    return std::string(trimmedView(text.substr(start)));
}

// "(s *Server)" -> "Server", "(q Queue[T])" -> "Queue", "()" -> none.
std::optional<std::string> cleanReceiver(std::string text) {
    for (char& c : text)
        if (c == '(' || c == ')' || c == '*') c = ' ';
    text = text.substr(0, std::min(text.find('['), text.size()));
    std::string last, piece;
    for (char c : text) {
        if (c == ' ' || c == '\t' || c == '\n') {
            if (!piece.empty()) last = piece;
            piece.clear();
        } else {
            piece += c;
        }
    }
    if (!piece.empty()) last = piece;
    if (last.empty()) return std::nullopt;
    return last;
}

// At most `limit` user-perceived characters, then "…".
std::string cutSignature(std::string line, std::size_t limit) {
    if (line.size() <= limit) return line;  // bytes bound characters from above
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::BreakIterator> breaks(
        icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
    const icu::UnicodeString text = icu::UnicodeString::fromUTF8(line);
    if (U_FAILURE(status)) return line;
    breaks->setText(text);
    std::size_t count = 0;
    std::int32_t cut = breaks->first();
    for (std::int32_t next = breaks->next(); next != icu::BreakIterator::DONE; next = breaks->next()) {
        if (++count > limit) {
            std::string out;
            text.tempSubString(0, cut).toUTF8String(out);
            return out + "\xE2\x80\xA6";
        }
        cut = next;
    }
    return line;
}

struct Reading {
    const CompiledPack& compiled;
    const LanguagePack& pack;
    std::string_view text;
    const std::vector<std::int64_t>& lineStarts;

    // The ancestors of the symbol's name, the tree's root first. Asking a
    // node for its parent walks down from the root each time, so the name's
    // ancestors are found once and the walks up read them from here.
    mutable std::vector<TSNode> ancestors;
    // The node the match started at, when the walk gave it, and the walk's
    // nodes from the tree's root down to it (the walk's own array, not a copy).
    struct Start {
        TSNode node;
        const TSNode* ancestors = nullptr;
        std::size_t count = 0;
    };
    std::optional<Start> above;
    static constexpr std::size_t kOff = static_cast<std::size_t>(-1);
    struct Up {
        TSNode node;
        std::size_t at;  // in `ancestors`; kOff for a node off that line
    };

    void findAncestors(TSNode name) const {
        ancestors.clear();
        TSNode node = ts_tree_root_node(name.tree);
        if (above) {
            // The match lies within its root: only the steps below it are looked up.
            const TSNode start = above->node;
            if (start.id == name.id) {
                ancestors.assign(above->ancestors, above->ancestors + above->count);
                return;
            }
            const TSNode next = ts_node_child_with_descendant(start, name);
            if (!ts_node_is_null(next)) {
                ancestors.assign(above->ancestors, above->ancestors + above->count);
                ancestors.push_back(start);
                if (next.id == name.id) return;
                node = next;
            }
        }
        if (node.id == name.id) return;
        for (;;) {
            ancestors.push_back(node);
            const TSNode next = ts_node_child_with_descendant(node, name);
            if (ts_node_is_null(next) || next.id == name.id) return;
            node = next;
        }
    }

    Up parentOf(TSNode n, std::size_t at) const {
        if (at == kOff) return Up{ts_node_parent(n), kOff};
        if (at == 0) return Up{TSNode{}, kOff};
        return Up{ancestors[at - 1], at - 1};
    }

    const std::string& type(TSNode n) const { return compiled.typeName(ts_node_symbol(n)); }
    const CompiledPack::NodeRole& role(TSNode n) const { return compiled.nodeRole(ts_node_symbol(n)); }

    // None when the grammar has no such field (id 0).
    static TSNode child(TSNode n, std::uint16_t field) {
        if (field == 0) return TSNode{};
        return ts_node_child_by_field_id(n, field);
    }

    std::string nodeText(TSNode n) const { return cutText(text, ts_node_start_byte(n), ts_node_end_byte(n)); }

    // The node naming a container that has no name field of its own (a
    // struct named by the declaration that holds it: `const Point = struct {}`).
    TSNode containerNameSearch(TSNode container, std::size_t at) const {
        Up up = parentOf(container, at);
        for (int looked = 0; looked < 5; ++looked) {
            const TSNode node = up.node;
            if (ts_node_is_null(node)) return TSNode{};
            if (role(node).container) return TSNode{};
            if (TSNode name = child(node, compiled.nameField()); !ts_node_is_null(name)) return name;
            const std::string& t = type(node);
            if (t.size() >= 11 && t.ends_with("declaration") && ts_node_named_child_count(node) > 0) {
                const TSNode first = ts_node_named_child(node, 0);
                if (type(first) == "identifier") return first;
            }
            up = parentOf(node, up.at);
        }
        return TSNode{};
    }

    // Asking for each named child by its index walks again from the first
    // child, which made a long class body cost the square of its members.
    std::optional<std::string> supertype(TSNode node, int depth) const {
        std::vector<TSNode> children;
        tolvan_ts_children(
            node, true,
            [](void* context, TSNode child) { static_cast<std::vector<TSNode>*>(context)->push_back(child); },
            &children);
        for (const TSNode c : children) {
            if (role(c).heritage) {
                if (ts_node_named_child_count(c) == 0) continue;
                std::string name = cleanTypeName(nodeText(ts_node_named_child(c, 0)));
                if (name.empty()) return std::nullopt;
                return name;
            }
            if (depth >= 1)
                if (auto found = supertype(c, depth - 1)) return found;
        }
        return std::nullopt;
    }

    std::optional<SourceSymbol> symbol(TSNode name, TSNode definition, std::optional<SymbolKind> captured,
                                       bool kept) const {
        // 1. The declaration: the nearest enclosing node the tables know, else the capture.
        findAncestors(name);
        TSNode decl = definition;
        std::size_t declAt = kOff;
        for (std::size_t i = ancestors.size(); i-- > 0;) {
            const TSNode up = ancestors[i];
            if (role(up).declares() || ts_node_eq(up, definition)) {
                decl = up;
                declAt = i;
                break;
            }
        }
        const CompiledPack::NodeRole& declRole = role(decl);
        // 2. The kind.
        std::optional<SymbolKind> kind;
        if (declRole.variants != nullptr) {
            const TSNode which = child(decl, compiled.variantField());
            if (ts_node_is_null(which)) return std::nullopt;
            const auto found = declRole.variants->find(type(which));
            if (found == declRole.variants->end()) return std::nullopt;
            kind = found->second;
        } else if (declRole.kind) {
            kind = declRole.kind;
        } else {
            kind = captured;
        }
        if (!kind) return std::nullopt;
        // 3. A declaration with a name field is named by what stands in it.
        if (declRole.container || declRole.variants != nullptr) {
            const TSNode field = child(decl, compiled.nameField());
            if (!ts_node_is_null(field) && (ts_node_start_byte(name) < ts_node_start_byte(field) ||
                                            ts_node_end_byte(name) > ts_node_end_byte(field)))
                return std::nullopt;
        }
        // 4. Container and locality: only function bodies below the first container count.
        std::optional<std::string> container;
        bool local = false;
        const bool grammarHasBody = compiled.bodyField() != 0;
        TSNode from = decl;
        for (Up up = parentOf(decl, declAt); !ts_node_is_null(up.node); from = up.node, up = parentOf(up.node, up.at)) {
            const TSNode a = up.node;
            const CompiledPack::NodeRole& r = role(a);
            if (r.container) {
                const TSNode nameNode = r.containerSearch ? containerNameSearch(a, up.at) : child(a, r.containerField);
                if (!ts_node_is_null(nameNode)) container = cleanTypeName(nodeText(nameNode));
                break;
            }
            if (r.function) {
                if (grammarHasBody) {
                    const TSNode body = child(a, compiled.bodyField());
                    if (ts_node_is_null(body) || ts_node_eq(body, from)) local = true;
                } else {
                    local = true;
                }
            }
        }
        // 5. Locals count only when kept, or as fields assigned in a method.
        if (local && !kept && !(pack.methodFields && *kind == SymbolKind::Property && container)) return std::nullopt;
        // 6. A method declared outside its type belongs to its receiver's type.
        if (declRole.receiverField != 0) {
            const TSNode receiver = child(decl, declRole.receiverField);
            if (!ts_node_is_null(receiver)) container = cleanReceiver(nodeText(receiver));
        }
        // 7. Name, line and column.
        SourceSymbol symbol;
        symbol.name = nodeText(name);
        if (symbol.name.empty()) return std::nullopt;
        // C's grammar takes the keyword for a name where only a name fits: an
        // old-style `main (void) {`, read as a type and a name in
        // parentheses, defines no function called `void`.
        if (symbol.name == "void" && kind == SymbolKind::Function && pack.id == "c") return std::nullopt;
        const TSPoint point = ts_node_start_point(name);
        symbol.line = static_cast<std::int64_t>(point.row) + 1;
        const std::int64_t lineStart =
            point.row < lineStarts.size() ? lineStarts[point.row] : static_cast<std::int64_t>(text.size());
        const auto prefixEnd = std::min<std::int64_t>(lineStart + point.column, static_cast<std::int64_t>(text.size()));
        if (prefixEnd > lineStart) {
            const std::string_view prefix =
                text.substr(static_cast<std::size_t>(lineStart), static_cast<std::size_t>(prefixEnd - lineStart));
            const bool ascii =
                std::all_of(prefix.begin(), prefix.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
            symbol.column = ascii ? static_cast<std::int64_t>(prefix.size()) : utf16Length(prefix);
        }
        // 9. A function inside a container is a method.
        if (*kind == SymbolKind::Function && container) kind = SymbolKind::Method;
        symbol.kind = *kind;
        symbol.container = container;
        if (isType(*kind) && !pack.heritage.empty()) symbol.parent = supertype(decl, 1);
        // 11. The signature: the name's whole line, trimmed and cut.
        const std::size_t next =
            point.row + 1 < lineStarts.size() ? static_cast<std::size_t>(lineStarts[point.row + 1]) : text.size();
        const std::size_t begin = std::min(static_cast<std::size_t>(lineStart), text.size());
        // Trimmed before the repair, which leaves the blanks at either end
        // as they are: one copy of the line instead of three.
        symbol.signature = cutSignature(repairedUtf8(trimmedView(text.substr(begin, next - begin))), kSignatureLimit);
        return symbol;
    }

    static constexpr std::size_t kSignatureLimit = SymbolScanner::kSignatureCharacters;
};

}  // namespace

SymbolScanner::SymbolScanner(FactsReader facts) : facts_(std::move(facts)), named_(new TolvanNamedChildren{}) {}

SymbolScanner::~SymbolScanner() {
    for (auto& [identity, held] : parsers_) held.first->giveBack(held.second);
    if (cursor_ != nullptr) ts_query_cursor_delete(cursor_);
    tolvan_named_children_free(named_);
    delete named_;
}

TSParser* SymbolScanner::parser(const CompiledPack& compiled) {
    const Grammar* identity = compiled.grammar().get();
    if (const auto it = parsers_.find(identity); it != parsers_.end()) return it->second.second;
    TSParser* lent = compiled.grammar()->lend();
    if (lent == nullptr) return nullptr;
    parsers_.emplace(identity, std::make_pair(compiled.grammar(), lent));
    return lent;
}

std::vector<SourceSymbol> SymbolScanner::run(std::string_view input, const CompiledPack& compiled,
                                             std::string_view text, const TSTree* ready,
                                             const std::vector<std::int64_t>* lineStarts, const Spans* within,
                                             bool keepNamed) {
    if (keepNamed) named_->tree = nullptr;
    if (input.empty()) return {};
    TSParser* p = parser(compiled);
    if (p == nullptr) return {};
    TSTree* own = nullptr;
    if (ready == nullptr) {
        if (input.size() > std::numeric_limits<std::uint32_t>::max()) return {};
        own = ts_parser_parse_string(p, nullptr, input.data(), static_cast<std::uint32_t>(input.size()));
        ts_parser_reset(p);
        if (own == nullptr) return {};
        ready = own;
    }
    if (cursor_ == nullptr) cursor_ = ts_query_cursor_new();
    if (cursor_ == nullptr) {
        ts_tree_delete(own);
        return {};
    }
    std::vector<std::int64_t> ownLineStarts;
    if (lineStarts == nullptr) {
        ownLineStarts = lineStartsOf(text);
        lineStarts = &ownLineStarts;
    }
    Reading reading{compiled, compiled.pack(), text, *lineStarts};
    const auto& roles = compiled.captureRoles();

    // Each match's symbol with the place the query engine would finish the
    // match at: its capture latest in the tree. Matches are read in that
    // order, as a visit of the whole tree gives them, because the first of
    // two symbols at one name wins a tie.
    struct Found {
        std::uint32_t start = 0;
        std::uint32_t end = 0;
        std::uint32_t nameStart = 0;
        SourceSymbol symbol;
    };
    std::vector<Found> found;
    const auto take = [&](const TSQueryMatch& match) {
        if (match.capture_count == 0) return;
        std::optional<TSNode> nameNode;
        std::optional<TSNode> definitionNode;
        std::optional<SymbolKind> kind;
        bool kept = false;
        std::uint32_t lastStart = 0;
        std::uint32_t lastEnd = 0;
        for (std::uint16_t i = 0; i < match.capture_count; ++i) {
            const TSQueryCapture& capture = match.captures[i];
            const std::uint32_t start = ts_node_start_byte(capture.node);
            const std::uint32_t end = ts_node_end_byte(capture.node);
            if (i == 0 || start > lastStart || (start == lastStart && end < lastEnd)) {
                lastStart = start;
                lastEnd = end;
            }
            if (capture.index >= roles.size()) continue;
            const CompiledPack::Role& role = roles[capture.index];
            if (role.role == CompiledPack::RoleKind::Name) {
                nameNode = capture.node;
            } else if (role.role == CompiledPack::RoleKind::Definition) {
                definitionNode = capture.node;
                kind = role.kind;
                kept = role.kept;
            }
        }
        if (!nameNode || !definitionNode) return;
        if (within != nullptr) {
            const std::size_t at = ts_node_start_byte(*nameNode);
            if (std::none_of(within->begin(), within->end(),
                             [&](const auto& span) { return at >= span.first && at < span.second; }))
                return;
        }
        if (!compiled.satisfiesPredicates(match.pattern_index, match.captures, match.capture_count, text)) return;
        std::optional<SourceSymbol> symbol = reading.symbol(*nameNode, *definitionNode, kind, kept);
        if (!symbol) return;
        found.push_back(Found{lastStart, lastEnd, ts_node_start_byte(*nameNode), std::move(*symbol)});
    };
    TSQueryMatch match;
    const TSNode root = ts_tree_root_node(ready);
    std::vector<std::uint32_t> order;  // the matches in the order they are read
    if (compiled.startsAnywhere() || wholeTreeQuery_) {
        ts_query_cursor_set_max_start_depth(cursor_, UINT32_MAX);
        ts_query_cursor_exec(cursor_, compiled.query(), root);
        while (ts_query_cursor_next_match(cursor_, &match)) take(match);
        order.resize(found.size());
        std::iota(order.begin(), order.end(), 0u);
    } else {
        // The patterns that only name kinds are matched by looking at the
        // walk's nodes; the query of the rest starts only at the nodes one of
        // them can start at, in the order of the tree, and looks no deeper
        // than its pattern.
        ts_query_cursor_set_max_start_depth(cursor_, 0);
        reading.above = Reading::Start{root};
        const KindPatterns& kinds = compiled.kindPatterns();
        KindPatterns::Matcher matcher(kinds);
        const std::function<void(const TSQueryMatch&)> takeMatch = take;
        const TSQuery* engine = compiled.engineQuery();
        const auto startAt = [&](TSNode node) {
            const TSSymbol symbol = ts_node_symbol(node);
            if (kinds.startsAt(symbol)) matcher.matches(node, takeMatch);
            if (engine == nullptr || !compiled.startsAt(symbol)) return;
            ts_query_cursor_exec(cursor_, engine, node);
            while (ts_query_cursor_next_match(cursor_, &match)) take(match);
        };
        startAt(root);
        struct Walk {
            Reading& reading;
            const decltype(startAt)& start;
        } walk{reading, startAt};
        const std::vector<std::uint8_t>& wanted = compiled.walkStarts();
        // A match's captures lie within the node it starts at, so a walk kept
        // to the nodes reaching into `within` finds every name starting there.
        std::vector<std::uint32_t> spans;
        if (within != nullptr) {
            spans.reserve(2 * within->size() + 1);
            for (const auto& [begin, end] : *within) {
                spans.push_back(static_cast<std::uint32_t>(begin));
                spans.push_back(static_cast<std::uint32_t>(end));
            }
        }
        // Nothing a function's body holds is kept, but perhaps a
        // preprocessor definition: the walk passes over the bodies, where
        // most of a text's nodes lie, or those without a directive.
        std::vector<std::uint32_t> directives;
        TolvanBodySkip skip{compiled.functionKinds().data(),
                            static_cast<std::uint32_t>(compiled.functionKinds().size()), compiled.bodyField(), nullptr,
                            0};
        if (compiled.bodySkip() == CompiledPack::BodySkip::UnlessDirective) {
            directives = directiveStarts(text);
            skip.keep = directives.data();
            skip.keep_count = static_cast<std::uint32_t>(directives.size());
        }
        const bool skipping = compiled.bodySkip() != CompiledPack::BodySkip::Never;
        tolvan_ts_walk_kinds(
            root, wanted.data(), static_cast<std::uint32_t>(wanted.size()), within != nullptr ? spans.data() : nullptr,
            static_cast<std::uint32_t>(within != nullptr ? within->size() : 0),
            [](void* context, TSNode node, const TSNode* ancestors, std::uint32_t count) {
                Walk& w = *static_cast<Walk*>(context);
                w.reading.above = Reading::Start{node, ancestors, count};
                w.start(node);
            },
            &walk, keepNamed && within == nullptr ? named_ : nullptr, skipping ? &skip : nullptr);
        // Earlier in the tree first; of two nodes starting together, the
        // outer; else as found. Small keys are sorted, not the symbols.
        struct Key {
            std::uint32_t start, end, at;
        };
        std::vector<Key> keys(found.size());
        for (std::size_t i = 0; i < found.size(); ++i)
            keys[i] = Key{found[i].start, found[i].end, static_cast<std::uint32_t>(i)};
        std::sort(keys.begin(), keys.end(), [](const Key& a, const Key& b) {
            if (a.start != b.start) return a.start < b.start;
            if (a.end != b.end) return a.end > b.end;
            return a.at < b.at;
        });
        order.resize(keys.size());
        for (std::size_t i = 0; i < keys.size(); ++i) order[i] = keys[i].at;
    }
    // One symbol per name: it stands where the name's first match stood,
    // and is the first of that name's matches with the highest priority.
    // Found by sorting the matches by their names' places, so no map node
    // is made per symbol.
    constexpr std::uint32_t kNone = std::numeric_limits<std::uint32_t>::max();
    // Positions below are in the order of the matches, `order` naming each one's match.
    std::vector<std::pair<std::uint32_t, std::uint32_t>> byName(found.size());  // name start, position
    for (std::size_t i = 0; i < found.size(); ++i)
        byName[i] = {found[order[i]].nameStart, static_cast<std::uint32_t>(i)};
    std::sort(byName.begin(), byName.end());
    const auto priority = [&](std::uint32_t position) { return kindPriority(found[order[position]].symbol.kind); };
    std::vector<std::uint32_t> winnerAt(found.size(), kNone);
    for (std::size_t g = 0; g < byName.size();) {
        const std::uint32_t first = byName[g].second;
        std::uint32_t winner = first;
        std::size_t next = g + 1;
        for (; next < byName.size() && byName[next].first == byName[g].first; ++next)
            if (priority(byName[next].second) > priority(winner)) winner = byName[next].second;
        winnerAt[first] = winner;
        g = next;
    }
    std::vector<SourceSymbol> result;
    result.reserve(found.size());
    for (const std::uint32_t winner : winnerAt)
        if (winner != kNone) result.push_back(std::move(found[order[winner]].symbol));
    ts_tree_delete(own);
    return result;
}

namespace {

// The symbols a reading past the errors found, and those its first reading
// found where that reading found none: in the broken spans, and wherever a
// later reading lost what the first had read (the readings are judged by
// the statement they restart, not by what they make of the rest), in the
// text's order.
std::vector<SourceSymbol> inTextOrder(std::vector<SourceSymbol> own, std::vector<SourceSymbol> first) {
    const auto before = [](const SourceSymbol& a, const SourceSymbol& b) {
        return a.line != b.line ? a.line < b.line : a.column < b.column;
    };
    std::vector<SourceSymbol> all;
    all.reserve(own.size() + first.size());
    std::size_t i = 0;
    std::size_t j = 0;
    while (i < own.size() || j < first.size()) {
        if (j == first.size() || (i < own.size() && !before(first[j], own[i]))) {
            // One place names one symbol: the later reading's.
            while (j < first.size() && !before(own[i], first[j])) ++j;
            all.push_back(std::move(own[i++]));
        } else {
            all.push_back(std::move(first[j++]));
        }
    }
    return all;
}

// Whether the line feed at `at` ends a line continued by a backslash.
bool continues(std::string_view text, std::size_t at) {
    return (at >= 1 && text[at - 1] == '\\') || (at >= 2 && text[at - 1] == '\r' && text[at - 2] == '\\');
}

// The block comments of a C text, as [begin, end) in order, read from the
// text itself: a reading past an error may have left one out.
std::vector<std::pair<std::size_t, std::size_t>> blockComments(std::string_view text) {
    std::vector<std::pair<std::size_t, std::size_t>> out;
    for (std::size_t at = 0; at < text.size();) {
        const char c = text[at];
        if (c == '/' && at + 1 < text.size() && text[at + 1] == '*') {
            const std::size_t end = text.find("*/", at + 2);
            const std::size_t to = end == std::string_view::npos ? text.size() : end + 2;
            out.emplace_back(at, to);
            at = to;
        } else if (c == '/' && at + 1 < text.size() && text[at + 1] == '/') {
            while (at < text.size() && text[at] != '\n') at += text[at] == '\\' ? 2 : 1;
        } else if (c == '"' || c == '\'') {
            ++at;
            while (at < text.size() && text[at] != c && text[at] != '\n') at += text[at] == '\\' ? 2 : 1;
            ++at;
        } else {
            ++at;
        }
    }
    return out;
}

}  // namespace

std::vector<SourceSymbol> SymbolScanner::withDefinitionsMissed(std::vector<SourceSymbol> found, std::string_view bytes,
                                                               const CompiledPack& compiled, const TSTree* reading,
                                                               const std::vector<std::int64_t>& lineStarts) {
    if (compiled.pack().id != "c" || reading == nullptr) return found;
    std::optional<std::vector<std::pair<std::size_t, std::size_t>>> comments;
    std::vector<std::pair<std::int64_t, std::string_view>> listed;
    listed.reserve(found.size());
    for (const SourceSymbol& s : found) listed.emplace_back(s.line, s.name);
    std::sort(listed.begin(), listed.end());
    const auto blanks = [&](std::size_t at) {
        while (at < bytes.size() && (bytes[at] == ' ' || bytes[at] == '\t')) ++at;
        return at;
    };
    const auto isNameByte = [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
    };
    Spans missed;
    for (const std::uint32_t start : directiveStarts(bytes)) {
        const auto row = std::upper_bound(lineStarts.begin(), lineStarts.end(), static_cast<std::int64_t>(start)) -
                         lineStarts.begin() - 1;
        // A `#` that opens a line continued from the one before is no directive.
        if (row > 0 && continues(bytes, static_cast<std::size_t>(lineStarts[row]) - 1)) continue;
        const std::size_t word = blanks(start + 1);
        if (bytes.substr(word, 6) != "define") continue;
        const std::size_t nameAt = blanks(word + 6);
        std::size_t nameEnd = nameAt;
        while (nameEnd < bytes.size() && isNameByte(bytes[nameEnd])) ++nameEnd;
        if (nameAt == word + 6 || nameEnd == nameAt) continue;
        const std::pair<std::int64_t, std::string_view> place{row + 1, bytes.substr(nameAt, nameEnd - nameAt)};
        if (std::binary_search(listed.begin(), listed.end(), place)) continue;
        // Commented out, it defines nothing.
        if (!comments) comments = blockComments(bytes);
        const auto comment = std::upper_bound(comments->begin(), comments->end(),
                                              std::pair<std::size_t, std::size_t>{start, bytes.size()});
        if (comment != comments->begin() && std::prev(comment)->second > start) continue;
        std::size_t end = start;
        for (;;) {
            const std::size_t feed = bytes.find('\n', end);
            end = feed == std::string_view::npos ? bytes.size() : feed + 1;
            if (feed == std::string_view::npos || !continues(bytes, feed)) break;
        }
        missed.emplace_back(start, end);
    }
    if (missed.empty() || bytes.size() > std::numeric_limits<std::uint32_t>::max()) return found;
    TSParser* p = parser(compiled);
    if (p == nullptr) return found;
    const auto pointAt = [&](std::size_t byte) {
        const auto it = std::upper_bound(lineStarts.begin(), lineStarts.end(), static_cast<std::int64_t>(byte));
        const auto row = static_cast<std::size_t>(it - lineStarts.begin() - 1);
        return TSPoint{static_cast<std::uint32_t>(row),
                       static_cast<std::uint32_t>(byte - static_cast<std::size_t>(lineStarts[row]))};
    };
    std::vector<TSRange> included;
    included.reserve(missed.size());
    for (const auto& [from, to] : missed)
        included.push_back(
            {pointAt(from), pointAt(to), static_cast<std::uint32_t>(from), static_cast<std::uint32_t>(to)});
    TSTree* alone = nullptr;
    if (ts_parser_set_included_ranges(p, included.data(), static_cast<std::uint32_t>(included.size())))
        alone = ts_parser_parse_string(p, nullptr, bytes.data(), static_cast<std::uint32_t>(bytes.size()));
    ts_parser_set_included_ranges(p, nullptr, 0);
    ts_parser_reset(p);
    if (alone == nullptr) return found;
    std::vector<SourceSymbol> more = run(bytes, compiled, bytes, alone, &lineStarts, &missed);
    ts_tree_delete(alone);
    return inTextOrder(std::move(found), std::move(more));
}

std::vector<SourceSymbol> SymbolScanner::runTree(const SyntaxTree& tree, const CompiledPack& compiled,
                                                 std::string_view text, bool keepNamed) {
    std::vector<SourceSymbol> own = run(text, compiled, text, tree.raw(), &tree.lineStarts(), nullptr, keepNamed);
    const SyntaxTree* first = tree.firstReading();
    if (first != nullptr)
        own = inTextOrder(std::move(own), run(text, compiled, text, first->raw(), &tree.lineStarts()));
    return withDefinitionsMissed(std::move(own), text, compiled, tree.raw(), tree.lineStarts());
}

std::vector<SourceSymbol> SymbolScanner::symbolsPastErrors(std::string_view bytes, const CompiledPack& compiled,
                                                           TSParser* p) {
    std::string_view source = bytes;
    std::optional<std::string> mended;
    TSTree* raw = SyntaxTree::readFirst(p, compiled.pack(), source, mended, annotationsAsWritten_);
    if (raw == nullptr) {
        ts_parser_reset(p);
        return {};
    }
    const std::shared_ptr<const TSTree> first(raw, ts_tree_delete);
    const std::optional<WindowedRecovery> recovered = WindowedRecovery::recover(p, source, first);
    ts_parser_reset(p);
    const std::vector<std::int64_t> lineStarts = lineStartsOf(bytes);
    if (!recovered)
        return withDefinitionsMissed(run(bytes, compiled, bytes, first.get(), &lineStarts), bytes, compiled,
                                     first.get(), lineStarts);
    // Each piece's own symbols, in the pieces' order, are those the whole
    // reading would list.
    std::vector<SourceSymbol> own;
    for (const WindowedRecovery::Piece& piece : recovered->pieces) {
        const Spans within{{piece.from, piece.to}};
        std::vector<SourceSymbol> found = run(bytes, compiled, bytes, piece.tree.get(), &lineStarts, &within);
        own.insert(own.end(), std::make_move_iterator(found.begin()), std::make_move_iterator(found.end()));
    }
    return withDefinitionsMissed(inTextOrder(std::move(own), run(bytes, compiled, bytes, first.get(), &lineStarts)),
                                 bytes, compiled, first.get(), lineStarts);
}

std::vector<SourceSymbol> SymbolScanner::symbols(std::string_view bytes, const LanguagePack& pack) {
    if (bytes.size() > SyntaxTree::kMaxBytes || SyntaxTree::isMostlyLongLines(bytes)) return {};
    switch (pack.source) {
        case PackSource::Text: return {};
        case PackSource::Grammar: {
            const auto compiled = CompiledPack::compiled(pack);
            if (!compiled || bytes.empty()) return {};
            TSParser* p = parser(*compiled);
            if (p == nullptr) return {};
            return symbolsPastErrors(bytes, *compiled, p);
        }
        case PackSource::Scripts: {
            std::vector<SourceSymbol> all;
            for (const ScriptBlock& block : SyntaxTree::scriptBlocks(bytes)) {
                const LanguagePack* script = LanguagePacks::pack(block.isTypeScript ? pack.ts : pack.js);
                if (script == nullptr || script->source != PackSource::Grammar) continue;
                const auto compiled = CompiledPack::compiled(*script);
                if (!compiled) continue;
                const std::string input = SyntaxTree::blankedExcept(bytes, {block});
                TSParser* p = parser(*compiled);
                if (p == nullptr) continue;
                const std::shared_ptr<SyntaxTree> tree = SyntaxTree::make(std::string(bytes), compiled, p, &input);
                ts_parser_reset(p);
                if (!tree) continue;
                std::vector<SourceSymbol> found = runTree(*tree, *compiled, tree->bytes());
                all.insert(all.end(), std::make_move_iterator(found.begin()), std::make_move_iterator(found.end()));
            }
            return all;
        }
    }
    return {};
}

std::vector<SourceSymbol> SymbolScanner::symbols(const SyntaxTree& tree) {
    return runTree(tree, *tree.compiled(), tree.bytes());
}

std::optional<std::vector<SourceSymbol>> SymbolScanner::symbols(std::string_view bytes, std::string_view path) {
    const LanguagePack* pack =
        CppHeaders::reading(ShellFramework::pack(path, bytes.substr(0, std::min<std::size_t>(bytes.size(), 128))), path,
                            bytes, rootHoldsCpp_);
    if (pack == nullptr) return std::nullopt;
    return symbols(bytes, *pack);
}

std::optional<std::vector<SourceSymbol>> SymbolScanner::symbolsOfText(std::string_view text, std::string_view path) {
    SymbolScanner scanner;
    return scanner.symbols(text, path);
}

std::optional<SymbolScanner::Scan> SymbolScanner::scan(std::string_view bytes, const std::string& path,
                                                       const std::string& root) {
    const LanguagePack* pack =
        CppHeaders::reading(ShellFramework::pack(path, bytes.substr(0, std::min<std::size_t>(bytes.size(), 128))), path,
                            bytes, rootHoldsCpp_);
    if (pack == nullptr) return std::nullopt;
    Scan scan;
    if (bytes.size() > SyntaxTree::kMaxBytes || SyntaxTree::isMostlyLongLines(bytes)) return scan;
    // Fills `scan` from one tree of the text (or of `input`, the text with
    // all but its script blanked): the symbols and the facts.
    const auto fromOneTree = [&](const std::shared_ptr<const CompiledPack>& compiled, TSParser* p,
                                 const std::string* input) {
        std::shared_ptr<SyntaxTree> tree = SyntaxTree::make(std::string(bytes), compiled, p, input);
        ts_parser_reset(p);
        if (!tree) return;
        tree->projectRoot = root;
        tree->scanMemo = &scanMemo_;
        // The walk keeps what the facts will list again only where facts are read.
        const bool readsFacts = tree->pack().references && facts_;
        scan.symbols = runTree(*tree, *compiled, tree->bytes(), readsFacts);
        if (readsFacts) {
            // The facts list the same nodes' children the tags walk went through.
            const NamedChildrenLent lent(named_->tree == tree->raw() ? named_ : nullptr);
            scan.facts = facts_(tree->pack(), *tree, path);
        }
        named_->tree = nullptr;
    };
    if (pack->source == PackSource::Grammar) {
        const auto compiled = CompiledPack::compiled(*pack);
        if (!compiled) return scan;
        TSParser* p = parser(*compiled);
        if (p == nullptr) return scan;
        // Where no facts are read, no tree of the whole text is needed.
        if (pack->references && facts_) {
            // C++'s annotation macros would be read as the declarations' types.
            const std::string input = pack->id == "cpp" ? CppHeaders::withoutAnnotations(bytes) : std::string();
            fromOneTree(compiled, p, pack->id == "cpp" && input != bytes ? &input : nullptr);
        } else scan.symbols = symbolsPastErrors(bytes, *compiled, p);
        return scan;
    }
    if (pack->source == PackSource::Scripts) {
        // A component with one script block reads it the same way for its
        // symbols and for its facts: that one tree serves both, instead of
        // parsing the block twice.
        const std::vector<ScriptBlock> blocks = SyntaxTree::scriptBlocks(bytes);
        const LanguagePack* script =
            blocks.size() == 1 ? LanguagePacks::pack(blocks.front().isTypeScript ? pack->ts : pack->js) : nullptr;
        const auto compiled =
            script != nullptr && script->source == PackSource::Grammar ? CompiledPack::compiled(*script) : nullptr;
        if (TSParser* p = compiled ? parser(*compiled) : nullptr; p != nullptr) {
            const std::string input = SyntaxTree::blankedExcept(bytes, blocks);
            fromOneTree(compiled, p, &input);
            return scan;
        }
    }
    scan.symbols = symbols(bytes, *pack);
    if (std::shared_ptr<SyntaxTree> tree = SyntaxTree::parse(std::string(bytes), *pack)) {
        tree->projectRoot = root;
        tree->scanMemo = &scanMemo_;
        if (tree->pack().references && facts_) scan.facts = facts_(tree->pack(), *tree, path);
    }
    return scan;
}

}  // namespace tolvan
