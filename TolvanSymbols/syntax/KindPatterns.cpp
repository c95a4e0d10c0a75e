/*
 * Reads definition patterns written in a plain subset of the tree-sitter query language into trees
 * of steps, and matches those steps on a node directly instead of running a query cursor. A
 * recursive-descent reader gives nothing for syntax outside the subset; an accepted pattern is
 * then filed under each symbol its root may have. A matcher looks up a node's symbol, tries the
 * patterns filed there and hands every distinct set of captures to a callback. Captures, child
 * lists and matches already reported live in the matcher's state and change as it runs, so one
 * matcher must not be shared between threads or re-entered from its callback.
 */
#include "TolvanSymbols/syntax/KindPatterns.h"

#include <algorithm>
#include <map>
#include <string>

#include <tree_sitter/api.h>

#include "TolvanSymbols/syntax/TreeWalk.h"

namespace tolvan {
namespace {

bool isWordCharacter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// Leaves `at` just past the word. The result is empty when no word starts here, and it points into
// `text`.
std::string_view word(std::string_view text, std::size_t& at) {
    const std::size_t start = at;
    while (at < text.size() && isWordCharacter(text[at])) ++at;
    return text.substr(start, at - start);
}

// Reads one pattern's text as the query language's plain subset.
class Reader {
public:
    Reader(std::string_view text, const TSLanguage* language, const TSQuery* query) : text_(text), language_(language) {
        const std::uint32_t count = ts_query_capture_count(query);
        for (std::uint32_t id = 0; id < count; ++id) {
            std::uint32_t length = 0;
            const char* name = ts_query_capture_name_for_id(query, id, &length);
            captures_.emplace(std::string(name, length), id);
        }
    }

    // The pattern has to use up the whole text: a second root or a trailing predicate makes it
    // fail.
    std::optional<KindPatterns::Step> pattern() {
        std::optional<KindPatterns::Step> root = node();
        KindPatterns::skipBlanks(text_, at_);
        if (!root || at_ != text_.size()) return std::nullopt;
        return root;
    }

private:
    std::optional<TSSymbol> kind(std::string_view name) const {
        if (name.empty() || name == "ERROR" || name == "MISSING") return std::nullopt;
        const TSSymbol symbol =
            ts_language_symbol_for_name(language_, name.data(), static_cast<std::uint32_t>(name.size()), true);
        // 0 is the lookup's answer for an unknown name. Supertypes are refused too: no node
        // carries a supertype as its own symbol, so comparing symbols would never find one.
        if (symbol == 0 || ts_language_symbol_type(language_, symbol) != TSSymbolTypeRegular) return std::nullopt;
        return symbol;
    }

    // "(kind)" with nothing inside: an alternative of an alternation.
    std::optional<TSSymbol> bareKind() {
        KindPatterns::skipBlanks(text_, at_);
        if (at_ >= text_.size() || text_[at_] != '(') return std::nullopt;
        ++at_;
        KindPatterns::skipBlanks(text_, at_);
        const std::optional<TSSymbol> symbol = kind(word(text_, at_));
        KindPatterns::skipBlanks(text_, at_);
        // A capture or a child inside the parentheses ends up here, not at ')', and fails the
        // pattern.
        if (!symbol || at_ >= text_.size() || text_[at_] != ')') return std::nullopt;
        ++at_;
        return symbol;
    }

    // Reads one node with its children and trailing capture, calling itself for each child. "(call
    // function: (identifier) @name) @ref" gives a step for call with capture ref and one child
    // step, identifier, with field function and capture name. A failure does not rewind `at_`, as
    // it gives up the whole pattern.
    std::optional<KindPatterns::Step> node() {
        KindPatterns::skipBlanks(text_, at_);
        if (at_ >= text_.size()) return std::nullopt;
        KindPatterns::Step step;
        if (text_[at_] == '[') {
            ++at_;
            for (;;) {
                KindPatterns::skipBlanks(text_, at_);
                if (at_ < text_.size() && text_[at_] == ']') break;
                const std::optional<TSSymbol> symbol = bareKind();
                if (!symbol) return std::nullopt;
                step.symbols.push_back(*symbol);
            }
            ++at_;
            // No symbols means any named node to the matcher, so an empty alternation must not get
            // through.
            if (step.symbols.empty()) return std::nullopt;
        } else if (text_[at_] == '(') {
            ++at_;
            KindPatterns::skipBlanks(text_, at_);
            const std::string_view name = word(text_, at_);
            if (name != "_") {
                const std::optional<TSSymbol> symbol = kind(name);
                if (!symbol) return std::nullopt;
                step.symbols.push_back(*symbol);
            }
            for (;;) {
                KindPatterns::skipBlanks(text_, at_);
                if (at_ >= text_.size()) return std::nullopt;
                if (text_[at_] == ')') break;
                TSFieldId field = 0;
                if (isWordCharacter(text_[at_])) {
                    const std::string_view fieldName = word(text_, at_);
                    KindPatterns::skipBlanks(text_, at_);
                    if (at_ >= text_.size() || text_[at_] != ':') return std::nullopt;
                    ++at_;
                    field = ts_language_field_id_for_name(language_, fieldName.data(),
                                                          static_cast<std::uint32_t>(fieldName.size()));
                    // A step's field 0 means "in whatever field", so letting an unknown field name
                    // pass would widen the pattern.
                    if (field == 0) return std::nullopt;
                }
                std::optional<KindPatterns::Step> child = node();
                if (!child) return std::nullopt;
                child->field = field;
                step.children.push_back(std::move(*child));
            }
            ++at_;
        } else {
            return std::nullopt;  // a string, a bare wildcard, an anchor, a negated field, a predicate
        }
        // A quantifier set off by a blank or a capture gets past this test, but then fails in the
        // parent's child loop or at the end-of-text check.
        if (at_ < text_.size() && (text_[at_] == '*' || text_[at_] == '+' || text_[at_] == '?')) return std::nullopt;
        KindPatterns::skipBlanks(text_, at_);
        while (at_ < text_.size() && text_[at_] == '@') {
            ++at_;
            const std::size_t start = at_;
            while (at_ < text_.size() && (isWordCharacter(text_[at_]) || text_[at_] == '.' || text_[at_] == '-')) ++at_;
            const auto it = captures_.find(std::string(text_.substr(start, at_ - start)));
            if (it == captures_.end() || step.capture) return std::nullopt;  // one capture per node
            step.capture = it->second;
            KindPatterns::skipBlanks(text_, at_);
        }
        return step;
    }

    std::string_view text_;
    const TSLanguage* language_;
    std::map<std::string, std::uint32_t> captures_;
    std::size_t at_ = 0;
};

// A callable passed down the match's steps without a copy or an allocation.
class Then {
public:
    // Keeps only the callable's address. A lambda written in the call's argument list lives until
    // that call returns, which is long enough; a Then must not be stored beyond it.
    template <class F>
    Then(const F& f) : self_(&f), call_([](const void* self) { (*static_cast<const F*>(self))(); }) {}
    void operator()() const { call_(self_); }

private:
    const void* self_;
    void (*call_)(const void*);
};

}  // namespace

void KindPatterns::skipBlanks(std::string_view text, std::size_t& at) {
    while (at < text.size()) {
        const char c = text[at];
        if (c == ';') {
            while (at < text.size() && text[at] != '\n') ++at;
        } else if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
            ++at;
        } else {
            return;
        }
    }
}

std::optional<KindPatterns::Step> KindPatterns::read(std::string_view text, const TSLanguage* language,
                                                     const TSQuery* query) {
    return Reader(text, language, query).pattern();
}

// Patterns sharing a symbol are tried in the order they were added. A root without symbols is
// filed nowhere and so never tried.
void KindPatterns::add(Pattern pattern) {
    const auto slot = static_cast<std::uint32_t>(patterns_.size());
    for (const std::uint16_t symbol : pattern.root.symbols) {
        if (bySymbol_.size() <= symbol) bySymbol_.resize(symbol + 1u);
        bySymbol_[symbol].push_back(slot);
    }
    patterns_.push_back(std::move(pattern));
}

struct KindPatterns::Matcher::State {
    struct Child {
        TSNode node;
        TSFieldId field;
        bool laterInField;  // the grammar may put a later sibling in the same field
    };

    std::vector<TSQueryCapture> captures;
    std::vector<TSQueryCapture> emitted;  // the captures of the root's matches so far, one after the other
    // The children lists of the steps being matched, innermost last: a
    // later step's list must not overwrite one a step still reads.
    std::vector<std::unique_ptr<std::vector<Child>>> lists;
    std::size_t used = 0;
    // The node whose children the outermost list holds: the patterns rooted
    // at one node (a function's two declarator shapes) share its list.
    const void* listedRoot = nullptr;

    // The node's visible children with the field each stands in, as the
    // query engine's cursor sees them.
    std::vector<Child>& childrenOf(TSNode node) {
        if (used == 0 && listedRoot != nullptr && listedRoot == node.id) return *lists[used++];
        // Each list sits behind its own pointer, so growing `lists` leaves the references held by
        // outer steps valid.
        if (used == lists.size()) lists.push_back(std::make_unique<std::vector<Child>>());
        listedRoot = used == 0 ? node.id : listedRoot;
        std::vector<Child>& list = *lists[used++];
        list.clear();
        tolvan_ts_children_with_fields(
            node,
            [](void* context, TSNode child, TSFieldId field, bool laterInField) {
                static_cast<std::vector<Child>*>(context)->push_back(Child{child, field, laterInField});
            },
            &list);
        return list;
    }

    // Calls `done` once for every way the step fits, with the captures of that way on the stack, a
    // parent's before its children's. Returning from `done` resumes the search.
    void match(TSNode node, const Step& step, Then done) {
        const TSSymbol symbol = ts_node_symbol(node);
        if (step.symbols.empty()) {
            if (!ts_node_is_named(node) || symbol == static_cast<TSSymbol>(-1)) return;  // (_): named, not an error
        } else if (std::find(step.symbols.begin(), step.symbols.end(), symbol) == step.symbols.end()) {
            return;
        }
        const std::size_t mark = captures.size();
        if (step.capture) captures.push_back(TSQueryCapture{node, *step.capture});
        if (step.children.empty()) {
            done();
        } else {
            matchChildren(childrenOf(node), 0, step, 0, done);
            // Gives the list back but keeps its storage for the next step at this depth.
            --used;
        }
        // Drops what this node and its children pushed, so the next candidate starts from the same
        // captures.
        captures.resize(mark);
    }

    // Step k and the ones after it, on the children from `from` on.
    void matchChildren(const std::vector<Child>& list, std::size_t from, const Step& step, std::size_t k, Then done) {
        // Children of the node that no step asked for do not prevent a match.
        if (k == step.children.size()) {
            done();
            return;
        }
        const Step& want = step.children[k];
        // Steps take children in order, gaps allowed: two steps that fit all of a, b and c give
        // (a, b), (a, c) and (b, c).
        for (std::size_t i = from; i < list.size(); ++i) {
            if (want.field != 0 && list[i].field != want.field) continue;
            match(list[i].node, want, [&] { matchChildren(list, i + 1, step, k + 1, done); });
            // As the engine: a field the grammar never repeats later is not looked for again.
            if (want.field != 0 && !list[i].laterInField) break;
        }
    }

    // Every match of one pattern has as many captures, in the same order.
    bool seen() const {
        // `emitted` is read in strides of n: with n = 2 and four entries, the groups at 0 and 2
        // are compared. A pattern without captures never counts as seen.
        const std::size_t n = captures.size();
        for (std::size_t at = 0; n > 0 && at + n <= emitted.size(); at += n) {
            bool same = true;
            for (std::size_t i = 0; i < n && same; ++i)
                same = emitted[at + i].index == captures[i].index && ts_node_eq(emitted[at + i].node, captures[i].node);
            if (same) return true;
        }
        return false;
    }
};

KindPatterns::Matcher::Matcher(const KindPatterns& patterns) : patterns_(patterns), state_(std::make_unique<State>()) {}

// Defined here because State is complete only in this file, and unique_ptr needs that to delete
// it.
KindPatterns::Matcher::~Matcher() = default;

void KindPatterns::Matcher::matches(const TSNode& node, const std::function<void(const TSQueryMatch&)>& take) {
    const TSSymbol symbol = ts_node_symbol(node);
    if (!patterns_.startsAt(symbol)) return;
    State& s = *state_;
    s.listedRoot = nullptr;  // another tree may hold another node at the same address
    for (const std::uint32_t slot : patterns_.bySymbol_[symbol]) {
        const Pattern& p = patterns_.patterns_[slot];
        // Duplicates are dropped within one pattern only; two patterns may report the same nodes.
        s.emitted.clear();
        s.match(node, p.root, [&] {
            // A child step without a capture can fit several children: a block captured for
            // holding a statement matches once per statement, with equal captures, and is reported
            // once.
            if (s.seen()) return;
            s.emitted.insert(s.emitted.end(), s.captures.begin(), s.captures.end());
            // The match borrows the capture stack, so `take` must copy whatever it wants to keep.
            // The match id is 0 throughout and tells no two matches apart.
            const TSQueryMatch m{0, static_cast<std::uint16_t>(p.index), static_cast<std::uint16_t>(s.captures.size()),
                                 s.captures.data()};
            take(m);
        });
    }
}

}  // namespace tolvan
