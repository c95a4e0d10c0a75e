/*
 * Two scans over raw text propose byte ranges a parse may leave out, and a check over the finished
 * tree accepts or rejects those taken from lists. The list scan reads entries through
 * CppFocusEntryReader and calls itself on a nested list that holds the offset; the block scan
 * matches brackets with its own stack. Neither has a tree to consult, so each answers with nothing
 * on text it cannot follow. runsStand relies on the open and close stored in each Run.
 */
#include "TolvanSymbols/lang/cpp/CppFocusInsides.h"

#include <algorithm>
#include <optional>

#include "TolvanSymbols/lang/cpp/CppFocusEntryReader.h"
#include "TolvanSymbols/lang/cpp/CppFocusTokens.h"
#include "TolvanSymbols/lang/walks/FocusBlanks.h"
#include "TolvanSymbols/syntax/SyntaxNode.h"
#include "TolvanSymbols/syntax/SyntaxTree.h"

namespace tolvan {
namespace {

// Neighbouring plain entries grow one run, which ends at an entry that holds the offset or is not
// plain. With `{1, 2, {3, 4}, 5}` open at 0, the offset on the 4 at 11 and minBytes 1, the runs
// are [1, 7), [8, 11) and [15, 16); the middle one carries the inner list's braces, 7 and 12.
std::vector<CppFocusInsides::Run> listRuns(std::string_view text, std::size_t open, std::size_t offset,
                                           std::size_t minBytes, int depth) {
    if (depth > CppFocusEntryReader::kMaxDepth) return {};
    std::vector<CppFocusInsides::Run> runs;
    CppFocusEntryReader reader(text, open + 1);
    std::optional<std::size_t> runBegin;
    std::size_t runEnd = 0;
    const auto endRun = [&] {
        if (runBegin && runEnd - *runBegin >= minBytes) runs.push_back({{*runBegin, runEnd}, open, 0});
        runBegin.reset();
    };
    if (!reader.blanks()) return {};
    while (reader.peek() != '}') {
        const std::size_t start = reader.at();
        // Plain also means that "," or "}" comes next: of `a < b` the reader takes only `a`, so
        // the entry is skipped whole and stays in the parse.
        const bool plain = reader.entry(0) && reader.blanks() && (reader.peek() == ',' || reader.peek() == '}');
        if (reader.refused()) return {};
        if (!plain) {
            reader.moveTo(start);
            if (!reader.skipEntry()) return {};
        }
        const bool last = reader.peek() == '}';
        if (!last) reader.moveTo(reader.at() + 1);
        if (!reader.blanks()) return {};
        // The entry, its "," and what stands before the next token.
        const std::size_t next = reader.at();
        // The "," and blanks after an entry count as part of it, so an offset there keeps that
        // entry.
        const bool holds = offset >= start && offset < next;
        if (holds || !plain) {
            endRun();
            // Only an entry that is itself a list is opened; one like `.x = {1, 2}` that holds the
            // offset stays whole.
            if (holds && text[start] == '{') {
                const std::vector<CppFocusInsides::Run> inner = listRuns(text, start, offset, minBytes, depth + 1);
                runs.insert(runs.end(), inner.begin(), inner.end());
            }
        } else {
            if (!runBegin) runBegin = start;
            runEnd = next;
        }
        if (last) break;
    }
    endRun();
    // The reader stands at the list's "}".
    for (CppFocusInsides::Run& run : runs)
        if (run.open == open) run.close = reader.at();
    return runs;
}

}  // namespace

// Brackets are matched first and blocks chosen afterwards, since a block's end and the directives
// in it are known only at its "}". What precedes a "{" makes it a candidate: `if (x) {` and `else
// {` qualify, `S{1}` and `struct S {` do not.
CppFocusInsides::Ranges CppFocusInsides::blocks(std::string_view text, std::size_t open, std::size_t close,
                                                std::size_t offset, std::size_t minBytes) {
    struct Open {
        char bracket;
        std::size_t at = 0;
        bool candidate = false;
        std::size_t directives = 0;  // the preprocessor lines before it
    };
    struct Block {
        std::size_t open = 0;
        std::size_t close = 0;
        bool candidate = false;
        bool directive = false;  // a preprocessor line stands in it
    };
    std::vector<Open> stack;
    std::vector<Block> found;
    std::size_t directives = 0;
    // `class`, `struct`, `union` or `enum` since the last ";", "(", "{"
    // or "}": a "{" then opens a type's body.
    bool typeHead = false;
    char previous = '{';
    std::string_view word;
    for (std::size_t i = open + 1; i < close;) {
        const std::optional<std::size_t> code = pastFocusBlanks(text, i);
        if (!code) return {};
        if (*code != i) {
            i = *code;
            continue;
        }
        const char c = text[i];
        if (c == '#' && cppFocusLineStart(text, i)) {
            std::string_view name;
            const std::optional<std::size_t> end = cppFocusDirective(text, i, name);
            if (!end) return {};
            ++directives;
            i = *end;
            continue;
        }
        if (cppFocusWordByte(c)) {
            const std::size_t end = cppFocusWordEnd(text, i);
            word = text.substr(i, end - i);
            i = end;
            // Comes before the plain quote case, as a raw string may hold quotes and braces that
            // would upset the matching.
            if (i < close && text[i] == '"' && cppFocusRawPrefix(word)) {
                const std::optional<std::size_t> past = cppFocusRawStringEnd(text, i);
                if (!past) return {};
                i = *past;
                previous = '"';
                word = {};
                continue;
            }
            if (word == "class" || word == "struct" || word == "union" || word == "enum") typeHead = true;
            previous = text[i - 1];
            continue;
        }
        if (c == '"' || c == '\'') {
            const std::optional<std::size_t> quote = focusQuoteClose(text, i);
            if (!quote) return {};
            i = *quote + 1;
            previous = c;
            word = {};
            continue;
        }
        if (c == '(' || c == '[' || c == '{') {
            bool candidate = false;
            if (c == '{')
                candidate = !typeHead &&
                            (previous == ')' || previous == ';' || previous == '{' || previous == '}' ||
                             previous == ':' || previous == ']' || previous == '=' || word == "else" || word == "do" ||
                             word == "try" || word == "const" || word == "noexcept" || word == "mutable");
            // A "(" ends a type head, so the body in `struct S f() {` is a candidate; "[" does
            // not, so `struct [[deprecated]] S {` still opens a type's body.
            if (c != '[') typeHead = false;
            stack.push_back({c, i, candidate, directives});
        } else if (c == ')' || c == ']' || c == '}') {
            if (stack.empty()) return {};
            const Open o = stack.back();
            stack.pop_back();
            if ((c == ')' && o.bracket != '(') || (c == ']' && o.bracket != '[') || (c == '}' && o.bracket != '{'))
                return {};
            if (c == '}') {
                found.push_back({o.at, i, o.candidate, o.directives != directives});
                typeHead = false;
            }
        } else if (c == ';') {
            typeHead = false;
        }
        previous = c;
        word = {};
        ++i;
    }
    if (!stack.empty()) return {};
    // Blocks were found as they closed, inner before outer. Sorted by "{", an outer one comes
    // first: once 10 to 90 is taken, 20 to 40 inside it is passed over, but if 10 to 90 is
    // rejected, 20 to 40 is still considered.
    std::sort(found.begin(), found.end(), [](const Block& a, const Block& b) { return a.open < b.open; });
    Ranges insides;
    std::size_t outUntil = 0;
    for (const Block& b : found) {
        if (b.open < outUntil || (offset > b.open && offset < b.close)) continue;
        if (!b.candidate || b.directive || b.close - b.open < minBytes) continue;
        // Both braces stay outside the range, so the parse still sees a block there.
        insides.emplace_back(b.open + 1, b.close);
        outUntil = b.close;
    }
    return insides;
}

std::vector<CppFocusInsides::Run> CppFocusInsides::runs(std::string_view text, std::size_t open, std::size_t offset,
                                                        std::size_t minBytes) {
    return listRuns(text, open, offset, minBytes, 0);
}

bool CppFocusInsides::runsStand(const SyntaxTree& tree, const std::vector<Run>& runs) {
    const std::string_view bytes = tree.bytes();
    for (const Run& run : runs) {
        const auto [begin, end] = run.range;
        if (end >= bytes.size()) return false;
        const std::optional<SyntaxNode> at = tree.node(static_cast<std::int64_t>(end));
        if (!at) return false;
        // The list, and the entry or "}" that stands where the run ends.
        std::optional<SyntaxNode> list;
        if (bytes[end] == '}') {
            if (at->type() == "initializer_list" && at->endByte() == static_cast<std::int64_t>(end) + 1) list = at;
        } else {
            // Climbs from the node at the run's end through those starting at the same byte: for
            // `f(1)`, from `f` to the call, whose parent is the list.
            for (SyntaxNode n = *at; n.startByte() == static_cast<std::int64_t>(end);) {
                const std::optional<SyntaxNode> up = n.parent();
                if (!up) break;
                if (up->type() == "initializer_list") {
                    list = up;
                    break;
                }
                n = *up;
            }
        }
        // The list the scan read, whole and clean: else a brace was misread.
        if (!list || list->startByte() != static_cast<std::int64_t>(run.open) ||
            list->endByte() != static_cast<std::int64_t>(run.close) + 1 || list->hasError())
            return false;
        // hasError covers only what is inside the list, so the nodes above it are checked too.
        for (std::optional<SyntaxNode> up = list; up; up = up->parent())
            if (up->type() == "ERROR") return false;
        const std::vector<SyntaxNode> children = list->children();
        auto after = std::find_if(children.begin(), children.end(),
                                  [&](const SyntaxNode& c) { return c.startByte() == static_cast<std::int64_t>(end); });
        if (after == children.end()) return false;
        // Before it, past the comments: the "," or "{" the run follows.
        auto before = after;
        do {
            if (before == children.begin()) return false;
            --before;
        } while (before->type() == "comment");
        if (before->type() != "," && before->type() != "{") return false;
        // The run's first token must be the next code here, so tree.bytes() has to hold the run's
        // own text, not blanks in its place.
        const std::optional<std::size_t> code = pastFocusBlanks(bytes, static_cast<std::size_t>(before->endByte()));
        if (!code || *code != begin) return false;
    }
    return true;
}

}  // namespace tolvan
