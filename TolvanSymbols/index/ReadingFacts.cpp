/*
 * Joins the two readings of a file that was parsed again past a syntax error. Facts start from the
 * second reading, then gain what the first declared on the broken lines, while a question at an
 * offset goes to the one reading chosen for that offset.
 */
#include "TolvanSymbols/index/ReadingFacts.h"

#include <algorithm>

#include "TolvanSymbols/resolve/ReferenceResolver.h"
#include "TolvanSymbols/syntax/SyntaxTree.h"

namespace tolvan {
namespace {

// Adds to `into` what `first` (the facts of the first reading) declares on
// the broken lines and `into` lacks; the rest of the first reading is what
// the second reading read better.
class BrokenLines {
public:
    explicit BrokenLines(const SyntaxTree& tree) {
        for (const auto& [begin, end] : tree.brokenSpans())
            lines_.emplace_back(tree.position(static_cast<std::int64_t>(begin)).first,
                                tree.position(static_cast<std::int64_t>(end)).first);
    }

    bool holds(std::int64_t line) const {
        return std::any_of(lines_.begin(), lines_.end(),
                           [&](const auto& span) { return line >= span.first && line < span.second; });
    }

    void add(std::vector<MemberFacts>& into, const std::vector<MemberFacts>& first) const {
        for (const MemberFacts& m : first)
            if (holds(m.line) && std::none_of(into.begin(), into.end(), [&](const MemberFacts& have) {
                    // Name and line must both match, so overloads on different lines are all kept.
                    return have.name == m.name && have.line == m.line;
                }))
                into.push_back(m);
    }

    void add(FileFacts& into, const FileFacts& first) const {
        for (const TypeFacts& t : first.types) {
            const auto same = std::find_if(into.types.begin(), into.types.end(), [&](const TypeFacts& have) {
                return have.name == t.name && have.module == t.module && have.line == t.line;
            });
            if (same != into.types.end()) add(same->members, t.members);
            else if (holds(t.line)) into.types.push_back(t);
        }
        add(into.functions, first.functions);
        for (const Registration& r : first.registrations)
            if (holds(r.line) &&
                std::find(into.registrations.begin(), into.registrations.end(), r) == into.registrations.end())
                into.registrations.push_back(r);
    }

private:
    std::vector<std::pair<std::int64_t, std::int64_t>> lines_;  // [first, last + 1)
};

}  // namespace

FileFacts ReadingFacts::fileFacts(const ReferenceResolver& resolver, SyntaxTree& tree, std::string_view path) {
    FileFacts out = resolver.facts(tree, path);
    if (tree.firstReading() == nullptr || tree.brokenSpans().empty()) return out;
    const SyntaxTree& first = tree.readingAt(tree.brokenSpans().front().first);
    // Spans are placed by the second tree but tested against the first reading's lines, so both
    // must number lines alike.
    BrokenLines(tree).add(out, resolver.facts(first, path));
    return out;
}

std::optional<Resolution> ReadingFacts::resolveAt(const ReferenceResolver& resolver, SyntaxTree& tree,
                                                  std::size_t offset, std::string_view path, const SymbolWorld& world) {
    // The offset is passed on unchanged, so it must mean the same byte in either reading.
    return resolver.resolve(tree.readingAt(offset), offset, path, world);
}

}  // namespace tolvan
