#pragma once
// The definition patterns of a tags query that only name nodes by kind,
// field and child, read from the query's own text, and their matches found
// by looking at a node's kind and children instead of running the query
// engine, whose state machine costs far more per node. The query stays the
// source of truth: a pattern this reading does not take in full (predicates,
// anchors, quantifiers, strings, negated fields, other captures) stays with
// the engine. Immutable once read; a Matcher is used by one thread at a time.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

struct TSLanguage;
struct TSNode;
struct TSQuery;
struct TSQueryMatch;

namespace tolvan {

class KindPatterns {
public:
    struct Step {
        std::vector<std::uint16_t> symbols;  // any of these kinds; none for any named node
        std::uint16_t field = 0;             // the field it stands in, 0 for any
        std::optional<std::uint32_t> capture;
        std::vector<Step> children;  // in the order their nodes stand
    };
    struct Pattern {
        std::uint32_t index = 0;  // in the query
        Step root;
    };

    // The pattern's text as a tree of steps; none when it holds anything
    // more than kinds, fields, alternatives of kinds and captures.
    static std::optional<Step> read(std::string_view text, const TSLanguage* language, const TSQuery* query);
    // Past blanks and comments of a query's text.
    static void skipBlanks(std::string_view text, std::size_t& at);

    void add(Pattern pattern);
    bool empty() const { return patterns_.empty(); }
    std::size_t size() const { return patterns_.size(); }
    // Whether a pattern's root may be a node of this kind.
    bool startsAt(std::uint32_t symbol) const { return symbol < bySymbol_.size() && !bySymbol_[symbol].empty(); }

    // Finds the matches rooted at one node; keeps its scratch space between calls.
    class Matcher {
    public:
        explicit Matcher(const KindPatterns& patterns);
        ~Matcher();
        Matcher(const Matcher&) = delete;
        Matcher& operator=(const Matcher&) = delete;

        // Each match of a pattern rooted at `node`, as the query engine gives
        // them: patterns in query order, one match per way the steps meet the
        // node's children in order, each set of captures once.
        void matches(const TSNode& node, const std::function<void(const TSQueryMatch&)>& take);

    private:
        struct State;
        const KindPatterns& patterns_;
        std::unique_ptr<State> state_;
    };

private:
    std::vector<Pattern> patterns_;
    std::vector<std::vector<std::uint32_t>> bySymbol_;  // kind -> slots in patterns_
};

}  // namespace tolvan
