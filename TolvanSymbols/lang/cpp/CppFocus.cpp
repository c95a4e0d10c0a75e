#include "TolvanSymbols/lang/cpp/CppFocus.h"

#include <algorithm>
#include <array>

#include "TolvanSymbols/lang/cpp/CppFocusInsides.h"
#include "TolvanSymbols/lang/cpp/CppFocusTokens.h"
#include "TolvanSymbols/lang/walks/FocusBlanks.h"
#include "TolvanSymbols/syntax/SyntaxNode.h"
#include "TolvanSymbols/syntax/SyntaxTree.h"

namespace tolvan {
namespace {

struct CppFocusRegion {
    std::size_t open = 0;   // the "{"
    std::size_t close = 0;  // its "}"
    // For a function's definition read whole at namespace or class level:
    // where its first word stands (a template's head, its specifiers).
    std::optional<std::size_t> start;
    // What the braces hold: a function's body, an `= { ... }` list or a
    // type's members; or, from the first string's quote to the last one's,
    // the strings of an `= "..." "...";` initializer.
    enum class Kind { Body, List, Type, Strings } kind = Kind::Body;
};

// The bytes that count inside a body or a list: brackets, quotes, the "/"
// of a comment and the "#" of a preprocessor line.
bool cppFocusMark(char c) {
    static constexpr auto kMarks = [] {
        std::array<bool, 256> marks{};
        for (const char m : std::string_view("()[]{}\"'/#")) marks[static_cast<unsigned char>(m)] = true;
        return marks;
    }();
    return kMarks[static_cast<unsigned char>(c)];
}

// Words after which a "{" opens a function's body: `f() const {`,
// `g() noexcept {`, `h() override {`, `k() final {`.
bool cppFocusQualifier(std::string_view word) {
    return word == "const" || word == "noexcept" || word == "override" || word == "final" || word == "volatile";
}

// The line comments between `from` and `to` (blanks and comments only) that
// stand on lines of their own, [begin, end) from the "//" to the line's
// end, added to `comments`; never one that a backslash continues, or that
// stands on a line a backslash joins to the one before (a macro's).
void cppFocusLineComments(std::string_view text, std::size_t from, std::size_t to,
                          std::vector<std::pair<std::size_t, std::size_t>>& comments) {
    const auto continued = [&](std::size_t lineEnd) {
        std::size_t last = lineEnd;
        if (last > 0 && text[last - 1] == '\r') --last;
        return last > 0 && text[last - 1] == '\\';
    };
    for (std::size_t at = from; at < to;) {
        if (text[at] == '/' && at + 1 < to && text[at + 1] == '*') {
            const std::size_t close = text.find("*/", at + 2);
            if (close == std::string_view::npos) return;
            at = close + 2;
            continue;
        }
        if (text[at] != '/' || at + 1 >= to || text[at + 1] != '/') {
            ++at;
            continue;
        }
        std::size_t lineStart = at;
        while (lineStart > 0 && (text[lineStart - 1] == ' ' || text[lineStart - 1] == '\t')) --lineStart;
        std::size_t end = text.find('\n', at);
        if (end == std::string_view::npos) end = text.size();
        const bool own = lineStart == 0 || text[lineStart - 1] == '\n';
        if (own && !continued(end) && !(lineStart > 0 && continued(lineStart - 1))) comments.emplace_back(at, end);
        at = end;
    }
}

// The braces that may be left out, in the order they close: the function
// bodies and the `= {` initializers that stand at namespace or class level
// (never a class's, an enum's, a namespace's or an `extern "C"` block's
// braces, whose declarations the file's names need). None when a string,
// character, raw string, comment, bracket or preprocessor conditional is
// left open, a closing bracket does not match, or a bracket closes in
// another branch of a conditional than the one it opened in: the parser
// then reads the branches in a way this scan cannot follow. A type's body
// that opens past `offset` is read as one body; the line comments on lines
// of their own at namespace or class level are added to `comments`.
std::optional<std::vector<CppFocusRegion>> cppFocusBodies(std::string_view text, std::size_t offset,
                                                          std::vector<std::pair<std::size_t, std::size_t>>& comments) {
    std::vector<CppFocusRegion> regions;
    struct Open {
        char bracket;
        std::size_t at = 0;
        int branch = 0;                         // the preprocessor branch it opened in
        bool body = false;                      // a brace that may be left out
        bool container = false;                 // a namespace's, class's or linkage block's brace
        bool list = false;                      // an `= {` list
        bool member = false;                    // a member's braces among a constructor's initializers
        bool outer = false;                     // opened at namespace or class level
        std::optional<std::size_t> definition;  // a function body's: where its declaration starts
    };
    std::vector<Open> stack;
    std::size_t inside = 0;        // open brackets that are not containers
    std::vector<int> branches{0};  // the preprocessor branches the text stands in
    int nextBranch = 1;
    // A conditional's branches are each read from where the "#if" left the
    // brackets, and must each leave them alike (an `if (a) {` under `#ifdef`
    // and `if (b) {` under `#else` do); the first branch's are read on.
    struct Conditional {
        std::vector<Open> atStart;
        std::optional<std::vector<Open>> firstEnd;
    };
    std::vector<Conditional> conditionals;
    const auto alike = [](const std::vector<Open>& a, const std::vector<Open>& b) {
        return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const Open& x, const Open& y) {
            return x.bracket == y.bracket && x.container == y.container && x.outer == y.outer;
        });
    };
    const auto countInside = [&] {
        inside = static_cast<std::size_t>(
            std::count_if(stack.begin(), stack.end(), [](const Open& o) { return !o.container; }));
    };
    // What the declaration being read at namespace or class level showed
    // since its last ";", "{" or "}".
    // `class`, `struct`, `union` or `enum` (a type's head), or `namespace`,
    // with no "(" after it.
    enum class Head { None, Type, Namespace } head = Head::None;
    // Where the declaration's first word stands; whether an "=" or a
    // preprocessor line stood in it since (an initializer's lambda, or a head
    // whose words a conditional chooses, is not left out whole).
    std::optional<std::size_t> start;
    bool plain = true;
    // Whether a constructor's initializers stand since the ")" of its head:
    // a "{" after a member's name is that member's, the body's comes last.
    bool initializers = false;
    // The strings of an `= "..." "..."` initializer read so far: from the
    // first one's quote to the last one's closing quote.
    std::optional<std::pair<std::size_t, std::size_t>> strings;
    const auto boundary = [&] {
        head = Head::None;
        start.reset();
        plain = true;
        initializers = false;
        strings.reset();
    };
    char previous = 0;  // the last byte of code
    bool previousString = false;
    std::string_view word;  // the last token, when it is a word
    const std::size_t n = text.size();
    for (std::size_t i = 0; i < n;) {
        if (inside > 0) {
            // Inside a body or a list only brackets, literals, comments and
            // preprocessor lines count: the words between are passed at once.
            while (i < n && !cppFocusMark(text[i])) ++i;
            if (i >= n) break;
            if ((text[i] == '"' || text[i] == '\'') && i > 0 && cppFocusWordByte(text[i - 1])) {
                std::size_t from = i - 1;
                while (from > 0 && cppFocusWordByte(text[from - 1])) --from;
                const std::string_view before = text.substr(from, i - from);
                if (text[i] == '\'' && cppFocusDigit(before.front())) {
                    ++i;  // a digit separator: `1'000`
                    continue;
                }
                if (text[i] == '"' && cppFocusRawPrefix(before)) {
                    const std::optional<std::size_t> end = cppFocusRawStringEnd(text, i);
                    if (!end) return std::nullopt;
                    i = *end;
                    continue;
                }
            }
        }
        const std::optional<std::size_t> code = pastFocusBlanks(text, i);
        if (!code) return std::nullopt;
        if (*code != i) {
            if (inside == 0) cppFocusLineComments(text, i, *code, comments);
            i = *code;
            continue;
        }
        const char c = text[i];
        if (c == '#' && cppFocusLineStart(text, i)) {
            std::string_view name;
            const std::optional<std::size_t> end = cppFocusDirective(text, i, name);
            if (!end) return std::nullopt;
            if (name == "if" || name == "ifdef" || name == "ifndef") {
                branches.push_back(nextBranch++);
                conditionals.push_back({stack, std::nullopt});
            } else if (name == "elif" || name == "else" || name == "elifdef" || name == "elifndef") {
                if (conditionals.empty()) return std::nullopt;
                Conditional& open = conditionals.back();
                if (!open.firstEnd) open.firstEnd = stack;
                else if (!alike(stack, *open.firstEnd)) return std::nullopt;
                stack = open.atStart;
                countInside();
                branches.back() = nextBranch++;
            } else if (name == "endif") {
                if (conditionals.empty()) return std::nullopt;
                const Conditional open = std::move(conditionals.back());
                conditionals.pop_back();
                if (open.firstEnd) {
                    if (!alike(stack, *open.firstEnd)) return std::nullopt;
                    stack = *open.firstEnd;
                    countInside();
                }
                branches.pop_back();
            }
            if (inside == 0 && start) plain = false;
            if (inside == 0) strings.reset();
            i = *end;
            continue;
        }
        if (inside == 0 && !start && !(c == '}' || c == ';')) start = i;
        if (cppFocusWordByte(c)) {
            const std::size_t start = i;
            i = cppFocusWordEnd(text, i);
            word = text.substr(start, i - start);
            previous = text[i - 1];
            previousString = false;
            if (i < n && text[i] == '"' && cppFocusRawPrefix(word)) {
                const std::optional<std::size_t> end = cppFocusRawStringEnd(text, i);
                if (!end) return std::nullopt;
                i = *end;
                previous = '"';
                previousString = true;
                word = {};
                continue;
            }
            if (inside == 0 && (word == "class" || word == "struct" || word == "union" || word == "enum"))
                head = Head::Type;
            else if (inside == 0 && word == "namespace") head = Head::Namespace;
            continue;
        }
        if (c == '"' || c == '\'') {
            const std::optional<std::size_t> close = focusQuoteClose(text, i);
            if (!close) return std::nullopt;
            if (inside == 0 && c == '"') {
                if (previous == '=') strings.emplace(i, *close);
                else if (strings && previousString) strings->second = *close;
                else strings.reset();
            }
            i = *close + 1;
            previous = c;
            previousString = c == '"';
            word = {};
            continue;
        }
        if (c == '(' || c == '[' || c == '{') {
            Open open{c, i, branches.back()};
            open.outer = inside == 0;
            if (c == '(' && inside == 0) head = Head::None;  // `struct S* make(` is a function's head
            if (c == '{' && inside == 0 && initializers && (cppFocusWordByte(previous) || previous == '>')) {
                open.member = true;  // the declaration goes on past it
            } else if (c == '{' && inside == 0) {
                if (previous == '=') {
                    open.body = true;
                    open.list = true;
                } else if (head != Head::None || previousString) {
                    open.container = true;
                    // A type's members are the index's facts: its body may
                    // be left out whole, or, holding the question, body by body.
                    open.body = head == Head::Type;
                    // One that opens past the question goes whole: it is
                    // read as a body is, not member by member.
                    if (open.body && i > offset) open.container = false;
                } else {
                    open.body = previous == ')' || (initializers && previous == '}') ||
                                (!word.empty() && cppFocusQualifier(word));
                    if (open.body && plain) open.definition = start;
                }
                boundary();
            }
            if (!open.container) ++inside;
            stack.push_back(open);
        } else if (c == ')' || c == ']' || c == '}') {
            if (stack.empty()) return std::nullopt;
            const Open open = stack.back();
            stack.pop_back();
            if (!focusClosesOpen(open.bracket, c) || (open.outer && open.branch != branches.back()))
                return std::nullopt;
            if (!open.container) --inside;
            if (open.body)
                regions.push_back({open.at, i, open.definition,
                                   open.list        ? CppFocusRegion::Kind::List
                                   : open.container ? CppFocusRegion::Kind::Type
                                                    : CppFocusRegion::Kind::Body});
            if (c == '}' && inside == 0 && !open.member) boundary();
        } else if (c == ';' && inside == 0) {
            if (strings && previousString && strings->second - strings->first >= 2)
                regions.push_back({strings->first, strings->second, std::nullopt, CppFocusRegion::Kind::Strings});
            boundary();
        } else if (c == ':' && inside == 0 && (i + 1 >= n || text[i + 1] != ':') &&
                   (word == "public" || word == "protected" || word == "private")) {
            boundary();  // an access label is no part of the definition after it
        } else if (c == ':' && inside == 0 && previous == ')' && (i + 1 >= n || text[i + 1] != ':')) {
            initializers = true;
        } else if (c == '=' && inside == 0) {
            plain = false;
        }
        previous = c;
        previousString = false;
        word = {};
        ++i;
    }
    if (!stack.empty() || !conditionals.empty()) return std::nullopt;
    return regions;
}

// Of the strings from the quote at `first` to the closing one at `last`,
// those before the one that holds `offset` and those after it, each read
// as one string: from inside the first one to inside the last one.
std::vector<std::pair<std::size_t, std::size_t>> cppFocusStringsAround(std::string_view text, std::size_t first,
                                                                       std::size_t last, std::size_t offset,
                                                                       std::size_t minBytes) {
    std::vector<std::pair<std::size_t, std::size_t>> quotes;  // each string's quotes
    for (std::size_t at = first; at <= last;) {
        const std::optional<std::size_t> close = focusQuoteClose(text, at);
        if (!close) return {};
        quotes.emplace_back(at, *close);
        const std::optional<std::size_t> next = pastFocusBlanks(text, *close + 1);
        if (!next) return {};
        at = *next;
    }
    const auto holding = std::find_if(quotes.begin(), quotes.end(),
                                      [&](const auto& q) { return offset > q.first && offset < q.second; });
    if (holding == quotes.end()) return {};  // in a comment between them
    std::vector<std::pair<std::size_t, std::size_t>> out;
    if (holding != quotes.begin() && std::prev(holding)->second - first > minBytes)
        out.emplace_back(first + 1, std::prev(holding)->second);
    if (std::next(holding) != quotes.end() && last - std::next(holding)->first > minBytes)
        out.emplace_back(std::next(holding)->first + 1, last);
    return out;
}

}  // namespace

std::optional<CppFocus> CppFocus::of(std::string_view text, std::size_t offset) {
    if (text.size() < kMinFileBytes) return std::nullopt;
    std::vector<std::pair<std::size_t, std::size_t>> lineComments;
    auto bodies = cppFocusBodies(text, offset, lineComments);
    if (!bodies) return std::nullopt;
    std::sort(bodies->begin(), bodies->end(),
              [](const CppFocusRegion& a, const CppFocusRegion& b) { return a.open < b.open; });
    CppFocus focus;
    focus.at = offset;
    std::size_t outUntil = 0;
    for (const CppFocusRegion& r : *bodies) {
        if (r.open < outUntil) continue;  // inside a body left out
        if (offset > r.open && offset < r.close) {
            // The braces that hold the question stay, but for what in them
            // its answer never reads: a body's blocks away from it, a
            // table's runs of entries.
            if (r.kind == CppFocusRegion::Kind::Body) {
                const auto blocks = CppFocusInsides::blocks(text, r.open, r.close, offset, kMinBodyBytes);
                focus.blanked.insert(focus.blanked.end(), blocks.begin(), blocks.end());
            } else if (r.kind == CppFocusRegion::Kind::List) {
                focus.runs = CppFocusInsides::runs(text, r.open, offset, kMinBodyBytes);
                for (const CppFocusInsides::Run& run : focus.runs) focus.blanked.push_back(run.range);
            } else if (r.kind == CppFocusRegion::Kind::Strings) {
                const auto strings = cppFocusStringsAround(text, r.open, r.close, offset, kMinBodyBytes);
                focus.blanked.insert(focus.blanked.end(), strings.begin(), strings.end());
            }
            continue;
        }
        // A definition away from the question goes whole, head and all: the
        // heads of a generated file's thousand accessors are most of what
        // is left to read once their bodies are out.
        const bool whole = r.start && !(offset >= *r.start && offset <= r.close);
        if ((whole ? r.close + 1 - *r.start : r.close - r.open) < kMinBodyBytes) continue;
        if (whole) {
            focus.blanked.emplace_back(*r.start, r.close + 1);
            focus.definitions.emplace_back(*r.start, r.close + 1);
        } else {
            focus.blanked.emplace_back(r.open + 1, r.close);
        }
        outUntil = r.close;
    }
    // The line comments between declarations, run by run, but for the one
    // that holds the question: no reader of this tree reads them.
    std::vector<std::pair<std::size_t, std::size_t>> commentRuns;
    for (std::size_t k = 0; k < lineComments.size();) {
        std::size_t last = k;
        const auto holds = [&](std::size_t j) {
            return offset >= lineComments[j].first && offset < lineComments[j].second;
        };
        while (last + 1 < lineComments.size() && !holds(last) && !holds(last + 1) &&
               text.substr(lineComments[last].second, lineComments[last + 1].first - lineComments[last].second)
                       .find_first_not_of(" \t\r\n") == std::string_view::npos)
            ++last;
        if (!holds(last) && lineComments[last].second - lineComments[k].first >= kMinBodyBytes)
            commentRuns.emplace_back(lineComments[k].first, lineComments[last].second);
        k = last + 1;
    }
    focus.comments = mergedFocusRanges(focus.blanked, commentRuns);
    focus.comments.erase(
        std::remove_if(focus.comments.begin(), focus.comments.end(),
                       [&](const auto& r) { return !std::binary_search(commentRuns.begin(), commentRuns.end(), r); }),
        focus.comments.end());
    focus.blanked = mergedFocusRanges(focus.blanked, focus.comments);
    // Definitions and comments left out one after another, blanks only
    // between, go as one: the parse then moves the tree once for them all,
    // not once for each of a generated file's thousand accessors.
    std::vector<std::pair<std::size_t, std::size_t>> joined;
    std::vector<std::pair<std::size_t, std::size_t>> definitions;
    std::vector<std::pair<std::size_t, std::size_t>> comments;
    bool lastWhole = false;
    for (const auto& range : focus.blanked) {
        const bool definition = std::binary_search(focus.definitions.begin(), focus.definitions.end(), range);
        const bool comment = !definition && std::binary_search(focus.comments.begin(), focus.comments.end(), range);
        const bool whole = definition || comment;
        if (whole && lastWhole &&
            text.substr(joined.back().second, range.first - joined.back().second).find_first_not_of(" \t\r\n") ==
                std::string_view::npos) {
            joined.back().second = range.second;
            if (definition || (!definitions.empty() && definitions.back().first == joined.back().first)) {
                if (definitions.empty() || definitions.back().first != joined.back().first) {
                    comments.pop_back();
                    definitions.push_back(joined.back());
                }
                definitions.back().second = range.second;
            } else {
                comments.back().second = range.second;
            }
        } else {
            joined.push_back(range);
            if (definition) definitions.push_back(range);
            else if (comment) comments.push_back(range);
        }
        lastWhole = whole;
    }
    focus.blanked = std::move(joined);
    focus.definitions = std::move(definitions);
    focus.comments = std::move(comments);
    if (focus.blanked.empty()) return std::nullopt;
    return focus;
}

bool CppFocus::holds(const SyntaxTree& tree) const {
    // The whole text's parse reads a text with errors a second time past
    // them (a macro line without its ";" is one): this tree answers as that
    // one does only where no error holds the question.
    if (const auto node = tree.node(static_cast<std::int64_t>(at)))
        for (std::optional<SyntaxNode> up = *node; up; up = up->parent())
            if (up->type() == "ERROR") return false;
    // Where a definition went whole, the code on either side must still
    // read without an error: else the scan took its head's start wrongly.
    const auto clean = [&tree](std::size_t at) {
        for (std::optional<SyntaxNode> up = tree.node(static_cast<std::int64_t>(at)); up; up = up->parent())
            if (up->type() == "ERROR") return false;
        return true;
    };
    std::vector<std::pair<std::size_t, std::size_t>> bodies;
    for (const auto& range : blanked) {
        if (std::any_of(runs.begin(), runs.end(), [&](const CppFocusInsides::Run& r) { return r.range == range; }))
            continue;
        if (std::binary_search(comments.begin(), comments.end(), range)) {
            if (!clean(range.first)) return false;
            continue;
        }
        if (!std::binary_search(definitions.begin(), definitions.end(), range)) {
            bodies.push_back(range);
        } else if ((range.first > 0 && !clean(range.first - 1)) || !clean(range.second)) {
            return false;
        }
    }
    if (!CppFocusInsides::runsStand(tree, runs)) return false;
    return blankedStandAsBodies(tree, bodies, [](std::string_view type) {
        return type == "compound_statement" || type == "initializer_list" || type == "field_declaration_list" ||
               type == "enumerator_list" || type == "string_literal";
    });
}

std::shared_ptr<SyntaxTree> CppFocus::tree(const std::string& text, std::size_t offset, const LanguagePack& pack,
                                           const SyntaxTree* previous,
                                           std::vector<std::pair<std::size_t, std::size_t>>& blanked) {
    return focusedParse<CppFocus>(text, offset, pack, previous, blanked);
}

}  // namespace tolvan
