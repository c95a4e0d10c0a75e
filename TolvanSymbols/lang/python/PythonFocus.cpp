#include "TolvanSymbols/lang/python/PythonFocus.h"

#include <algorithm>
#include <unordered_set>

#include "TolvanSymbols/lang/python/PythonTyper.h"
#include "TolvanSymbols/lang/walks/FocusBlanks.h"
#include "TolvanSymbols/syntax/SyntaxTree.h"

namespace tolvan {
namespace {

struct PythonFocusRegion {
    std::size_t open = 0;   // the "(", "[" or "{"
    std::size_t close = 0;  // the bracket closing it
};

// A bracket around the question's offset: the commas of its own level
// nearest to the offset on either side part the element holding it from
// the others.
struct PythonFocusLevel {
    std::size_t open = 0;
    std::size_t close = 0;
    std::size_t depth = 0;  // 0 for a bracket a statement opens at its own level
    std::size_t commaBefore = std::string_view::npos;
    std::size_t commaAfter = std::string_view::npos;
    // Its elements are values parted by commas alone: no comprehension's
    // or lambda's commas nor a ":=" inside, and not the arguments of a call
    // whose typing reads them, nor a subscript.
    bool parted = false;
};

struct PythonFocusScan {
    std::vector<PythonFocusRegion> regions;
    std::vector<PythonFocusLevel> levels;  // innermost first
};

bool pythonFocusWordByte(char c) {
    const auto u = static_cast<unsigned char>(c);
    return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || c == '_' || u >= 0x80;
}

// A statement led by one of these is no plain assignment or expression.
// The soft keywords (match, case, type) are left out: they are names too,
// and their statements show themselves by a colon or by what the tree holds.
bool isPythonKeyword(std::string_view word) {
    static const std::unordered_set<std::string_view> kKeywords = {
        "False", "None",     "True",  "and",    "as",   "assert", "async",  "await",    "break",
        "class", "continue", "def",   "del",    "elif", "else",   "except", "finally",  "for",
        "from",  "global",   "if",    "import", "in",   "is",     "lambda", "nonlocal", "not",
        "or",    "pass",     "raise", "return", "try",  "while",  "with",   "yield"};
    return kKeywords.contains(word);
}

// One past the closing quote of the string whose quote stands at `i` (its
// prefix letters were read as a word before it). A backslash escapes the
// byte after it, in raw strings too as far as where the string ends goes;
// a string of one quote ends on its line. None when the string is not
// closed.
std::optional<std::size_t> pythonStringEnd(std::string_view text, std::size_t i) {
    const std::size_t n = text.size();
    const char quote = text[i];
    if (i + 2 < n && text[i + 1] == quote && text[i + 2] == quote) {
        for (std::size_t j = i + 3; j < n;) {
            if (text[j] == '\\') {
                j += 2;
            } else if (j + 2 < n && text[j] == quote && text[j + 1] == quote && text[j + 2] == quote) {
                return j + 3;
            } else {
                ++j;
            }
        }
        return std::nullopt;
    }
    for (std::size_t j = i + 1; j < n; ++j) {
        if (text[j] == '\\') ++j;
        else if (text[j] == '\n') return std::nullopt;
        else if (text[j] == quote) return j + 1;
    }
    return std::nullopt;
}

// The column of the code at `i`, the first of its line, as Python counts
// indentation: a tab to the next multiple of eight.
std::size_t pythonColumn(std::string_view text, std::size_t i) {
    const std::size_t lineFeed = i == 0 ? std::string_view::npos : text.rfind('\n', i - 1);
    std::size_t column = 0;
    for (std::size_t j = lineFeed == std::string_view::npos ? 0 : lineFeed + 1; j < i; ++j) {
        if (text[j] == '\t') column = (column / 8 + 1) * 8;
        else if (text[j] == '\f') column = 0;
        else ++column;
    }
    return column;
}

// The brackets that may be left out, in order: those a module-level
// statement opens at its own level on its value side (after its last "=",
// or anywhere in a statement that is a plain expression led by a name),
// outside every def and class suite (told by indentation), before no
// lambda of the statement, and holding no ":=" (which binds a name of the
// module). Never a bracket of an assignment's targets, an annotation, an
// import, a decorator or a compound statement's head; nor the arguments of
// a call whose typing reads them. None when a string is left open, a
// bracket is not closed or a closing one does not match.
std::optional<PythonFocusScan> pythonFocusBrackets(std::string_view text, std::size_t offset) {
    struct Open {
        char bracket = 0;
        std::size_t at = 0;
        bool candidate = false;
        bool binds = false;  // holds a ":="
        bool plain = true;   // no "for" or "lambda" at its own level
        bool readCallee = false;
        bool subscript = false;
        std::size_t commaBefore = std::string_view::npos;
        std::size_t commaAfter = std::string_view::npos;
    };
    // The statement being read, at the level of its line.
    struct Statement {
        bool started = false;
        bool inSuite = false;  // inside a def's or class's suite
        bool named = false;    // led by a plain name
        bool value = false;    // past an assignment's "="
        bool colon = false;    // past a ":" of its own (an annotation, a compound head)
        bool lambda = false;
        bool refused = false;
    };
    PythonFocusScan scan;
    std::vector<PythonFocusRegion>& regions = scan.regions;
    std::vector<PythonFocusRegion> pending;  // the statement's, until it ends
    std::vector<Open> stack;
    std::vector<std::size_t> suites;  // the columns of the def and class heads around the line
    Statement statement;
    bool lineStart = true;
    std::size_t lineColumn = 0;
    std::string_view word;
    bool wordLast = false;
    // The code before the next byte ended a name, a closing bracket or a
    // string: a "[" there opens a subscript, not a list.
    bool endsOperand = false;
    const auto endStatement = [&] {
        if (!statement.refused) regions.insert(regions.end(), pending.begin(), pending.end());
        pending.clear();
        statement = Statement{};
    };
    const std::size_t n = text.size();
    for (std::size_t i = 0; i < n;) {
        const char c = text[i];
        if (c == ' ' || c == '\t' || c == '\r' || c == '\f') {
            ++i;
            continue;
        }
        if (c == '#') {
            const std::size_t end = text.find('\n', i);
            i = end == std::string_view::npos ? n : end;
            continue;
        }
        if (c == '\\') {
            // A backslash before the line feed joins the next line to this one.
            if (i + 1 < n && text[i + 1] == '\n') i += 2;
            else if (i + 2 < n && text[i + 1] == '\r' && text[i + 2] == '\n') i += 3;
            else return std::nullopt;
            continue;
        }
        if (c == '\n') {
            ++i;
            wordLast = false;
            if (stack.empty()) endsOperand = false;
            if (!stack.empty()) continue;
            if (statement.started) endStatement();
            lineStart = true;
            continue;
        }
        if (stack.empty() && !statement.started) {
            if (lineStart) {
                lineColumn = pythonColumn(text, i);
                while (!suites.empty() && suites.back() >= lineColumn) suites.pop_back();
                lineStart = false;
            }
            statement.started = true;
            statement.inSuite = !suites.empty();
            std::size_t end = i;
            while (end < n && pythonFocusWordByte(text[end])) ++end;
            const std::string_view lead = text.substr(i, end - i);
            if (lead == "def" || lead == "class" || lead == "async") {
                suites.push_back(lineColumn);
                statement.refused = true;
            } else if (c == '@') {
                statement.refused = true;  // a decorator
            }
            statement.named = !lead.empty() && !isPythonKeyword(lead);
        }
        if (pythonFocusWordByte(c)) {
            const std::size_t start = i;
            while (i < n && pythonFocusWordByte(text[i])) ++i;
            word = text.substr(start, i - start);
            wordLast = true;
            endsOperand = !isPythonKeyword(word);
            if (stack.empty() && word == "lambda") statement.lambda = true;
            if (!stack.empty() && (word == "for" || word == "async" || word == "lambda")) stack.back().plain = false;
            continue;
        }
        if (c == '"' || c == '\'') {
            const std::optional<std::size_t> end = pythonStringEnd(text, i);
            if (!end) return std::nullopt;
            i = *end;
            wordLast = false;
            endsOperand = true;
            continue;
        }
        const bool afterWord = wordLast;
        const bool afterOperand = endsOperand;
        wordLast = false;
        endsOperand = c == ')' || c == ']' || c == '}';
        if (c == '(' || c == '[' || c == '{') {
            Open open{c, i};
            open.readCallee = c == '(' && afterWord && PythonTyper::readsArguments(word);
            open.subscript = c == '[' && afterOperand;
            if (stack.empty())
                open.candidate = !statement.inSuite && !statement.refused && !statement.lambda && !open.readCallee &&
                                 !open.subscript && (statement.value || (statement.named && !statement.colon));
            stack.push_back(open);
            ++i;
            continue;
        }
        if (c == ')' || c == ']' || c == '}') {
            if (stack.empty()) return std::nullopt;
            const Open open = stack.back();
            stack.pop_back();
            if (!focusClosesOpen(open.bracket, c)) return std::nullopt;
            if (open.candidate && !open.binds) pending.push_back({open.at, i});
            if (open.at < offset && offset < i)
                scan.levels.push_back({open.at, i, stack.size(), open.commaBefore, open.commaAfter,
                                       open.plain && !open.binds && !open.readCallee && !open.subscript});
            ++i;
            continue;
        }
        if (c == ',' && !stack.empty()) {
            Open& top = stack.back();
            if (i < offset) top.commaBefore = i;
            else if (top.commaAfter == std::string_view::npos) top.commaAfter = i;
            ++i;
            continue;
        }
        if (c == ':' && i + 1 < n && text[i + 1] == '=') {
            for (Open& o : stack) o.binds = true;
            if (stack.empty()) statement.refused = true;
            i += 2;
            continue;
        }
        if (c == ':' && stack.empty()) {
            // What came before was a head or a name being annotated; a colon
            // past the value is a lambda's, whose parameters bind.
            pending.clear();
            if (statement.value) statement.refused = true;
            statement.colon = true;
        } else if (c == '=' && stack.empty()) {
            const char next = i + 1 < n ? text[i + 1] : '\0';
            const char before = i > 0 ? text[i - 1] : '\0';
            if (next == '=') {
                i += 2;
                continue;
            }
            // "<=", ">=" and "!=" compare; "<<=" and ">>=" assign.
            const bool compares =
                before == '!' || ((before == '<' || before == '>') && !(i >= 2 && text[i - 2] == before));
            if (!compares) {
                pending.clear();  // what came before were targets
                statement.value = true;
            }
        } else if (c == ';' && stack.empty()) {
            endStatement();
        }
        ++i;
    }
    if (!stack.empty()) return std::nullopt;
    if (statement.started) endStatement();
    return scan;
}

bool isPythonFocusInside(std::string_view type) {
    return type == "argument_list" || type == "list" || type == "tuple" || type == "dictionary" || type == "set";
}

// Whether the bracketed node stands on the value side of a statement of
// the module's own (at its top level or in a module-level compound
// statement's block), through nothing but expressions, and is no call's
// arguments that typing the call reads.
bool standsAsModuleValue(const SyntaxNode& node) {
    // A value in a bracket of such a value stands as its part: an element,
    // an argument, a dictionary's key or value.
    static const std::unordered_set<std::string_view> kThrough = {"argument_list",
                                                                  "list",
                                                                  "tuple",
                                                                  "dictionary",
                                                                  "set",
                                                                  "parenthesized_expression",
                                                                  "pair",
                                                                  "keyword_argument",
                                                                  "list_splat",
                                                                  "dictionary_splat",
                                                                  "call",
                                                                  "attribute",
                                                                  "subscript",
                                                                  "binary_operator",
                                                                  "unary_operator",
                                                                  "not_operator",
                                                                  "boolean_operator",
                                                                  "comparison_operator",
                                                                  "conditional_expression",
                                                                  "expression_list",
                                                                  "await"};
    const auto argumentsRead = [](const SyntaxNode& n) {
        if (n.type() != "argument_list") return false;
        const std::optional<SyntaxNode> call = n.parent();
        const std::optional<SyntaxNode> callee = call ? call->child("function") : std::nullopt;
        return callee && callee->type() == "identifier" && PythonTyper::readsArguments(callee->text());
    };
    if (argumentsRead(node)) return false;
    SyntaxNode child = node;
    std::optional<SyntaxNode> up = node.parent();
    for (; up && up->type() != "expression_statement"; child = *up, up = up->parent()) {
        const std::string& type = up->type();
        if (argumentsRead(*up)) return false;
        if (type == "assignment" || type == "augmented_assignment") {
            if (child.fieldName() != "right") return false;
        } else if (!kThrough.contains(type)) {
            return false;
        }
    }
    if (!up) return false;
    for (; up; up = up->parent()) {
        const std::string& type = up->type();
        if (type == "function_definition" || type == "class_definition" || type == "decorated_definition" ||
            type == "lambda")
            return false;
    }
    return true;
}

}  // namespace

std::optional<PythonFocus> PythonFocus::of(std::string_view text, std::size_t offset) {
    if (text.size() < kMinFileBytes) return std::nullopt;
    const std::optional<PythonFocusScan> scan = pythonFocusBrackets(text, offset);
    if (!scan) return std::nullopt;
    PythonFocus focus;
    const auto leaveOut = [&](std::size_t begin, std::size_t end, std::size_t open, std::size_t close) {
        if (end - begin + 1 < kMinInsideBytes) return;
        focus.blanked.emplace_back(begin, end);
        focus.brackets.emplace_back(open, close);
    };
    bool aroundOffset = false;
    for (const PythonFocusRegion& r : scan->regions) {
        if (offset > r.open && offset < r.close) aroundOffset = true;
        else leaveOut(r.open + 1, r.close, r.open, r.close);
    }
    // In the value the question is in, each bracket around the offset, from
    // the statement's own inward, keeps only the element holding it, until
    // one whose elements are not parted by commas alone.
    if (aroundOffset)
        for (std::size_t depth = 0;; ++depth) {
            const auto level = std::find_if(scan->levels.begin(), scan->levels.end(),
                                            [&](const PythonFocusLevel& l) { return l.depth == depth; });
            if (level == scan->levels.end() || !level->parted) break;
            if (level->commaBefore != std::string_view::npos)
                leaveOut(level->open + 1, level->commaBefore + 1, level->open, level->close);
            if (level->commaAfter != std::string_view::npos)
                leaveOut(level->commaAfter + 1, level->close, level->open, level->close);
        }
    if (focus.blanked.empty()) return std::nullopt;
    // In order of the text, their brackets with them.
    std::vector<std::size_t> order(focus.blanked.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::sort(order.begin(), order.end(),
              [&](std::size_t a, std::size_t b) { return focus.blanked[a].first < focus.blanked[b].first; });
    PythonFocus sorted;
    for (const std::size_t i : order) {
        sorted.blanked.push_back(focus.blanked[i]);
        sorted.brackets.push_back(focus.brackets[i]);
    }
    return sorted;
}

bool PythonFocus::holds(const SyntaxTree& tree) const {
    // A tree with errors may read what is kept otherwise than the whole one.
    if (tree.root().hasError() || brackets.size() != blanked.size()) return false;
    const std::string& text = tree.bytes();
    for (std::size_t i = 0; i < blanked.size(); ++i) {
        const auto [begin, end] = blanked[i];
        const auto [open, close] = brackets[i];
        if (begin <= open || end > close || close >= text.size() || begin >= end) return false;
        // The whole inside, or the elements from the bracket to past one of
        // its commas, or from past one to the closing bracket.
        const bool fromOpen = begin == open + 1;
        const bool toClose = end == close;
        if (!(fromOpen && toClose) && !(fromOpen && text[end - 1] == ',') && !(toClose && text[begin - 1] == ','))
            return false;
        const std::optional<SyntaxNode> node = tree.node(static_cast<std::int64_t>(open));
        if (!node || !isPythonFocusInside(node->type()) || node->startByte() != static_cast<std::int64_t>(open) ||
            node->endByte() != static_cast<std::int64_t>(close + 1) || !standsAsModuleValue(*node))
            return false;
    }
    return true;
}

std::shared_ptr<SyntaxTree> PythonFocus::tree(const std::string& text, std::size_t offset, const LanguagePack& pack,
                                              const SyntaxTree* previous,
                                              std::vector<std::pair<std::size_t, std::size_t>>& blanked) {
    return focusedParse<PythonFocus>(text, offset, pack, previous, blanked);
}

}  // namespace tolvan
