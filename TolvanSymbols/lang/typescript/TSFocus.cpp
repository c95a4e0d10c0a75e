#include "TolvanSymbols/lang/typescript/TSFocus.h"

#include <algorithm>
#include <array>
#include <unordered_set>

#include "TolvanSymbols/lang/walks/FocusBlanks.h"
#include "TolvanSymbols/packs/LanguagePack.h"
#include "TolvanSymbols/syntax/SyntaxTree.h"

namespace tolvan {
namespace {

// Words after which a "{" opens an object, an import or export list, or a
// type literal rather than a body; and after which a "/" starts a regular
// expression rather than a division. A class's or interface's body follows
// the name after "extends", never "extends" itself: there the braces are a
// type literal, which in a conditional type declares the "infer" names its
// true branch reads.
const std::unordered_set<std::string_view> kTSFocusObjectWords = {
    "import", "export", "type",  "default", "return", "typeof", "case",  "in",  "of",  "void",      "delete", "throw",
    "new",    "yield",  "await", "as",      "from",   "keyof",  "const", "let", "var", "satisfies", "extends"};
// Words that name a body whose declarations the file's names record reads:
// a namespace's or global block's types and functions.
const std::unordered_set<std::string_view> kTSFocusNamespaceWords = {"namespace", "module", "global"};

const std::unordered_set<std::string_view> kTSFocusBodyNodes = {"class_body", "statement_block", "interface_body",
                                                                "object_type", "enum_body"};

// The bytes of names and numbers, looked up: the scan asks of every byte of
// every word.
constexpr std::array<bool, 256> kTSFocusWordBytes = [] {
    std::array<bool, 256> bytes{};
    for (int u = 0; u < 256; ++u)
        bytes[static_cast<std::size_t>(u)] = (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') ||
                                             (u >= '0' && u <= '9') || u == '_' || u == '$' || u >= 0x80;
    return bytes;
}();

inline bool tsFocusWordByte(char c) { return kTSFocusWordBytes[static_cast<unsigned char>(c)]; }

// A "/" starts a regular expression where an operand is expected.
bool tsFocusRegexMayStart(char previous, std::string_view word) {
    if (previous == 0) return true;
    if (tsFocusWordByte(previous)) return kTSFocusObjectWords.contains(word);
    return std::string_view("(,=:[!&|?{};+-*%<>~^").find(previous) != std::string_view::npos;
}

// Whether a type may end with the code byte `previous` (`word` when it is
// a word's): a name (`void` too, which is no operator there), a type's
// closing bracket or a literal type, and not a word a type follows (`keyof
// T`, `x is T`).
bool tsFocusEndsReturnType(char previous, std::string_view word) {
    if (tsFocusWordByte(previous))
        return word == "void" || (!kTSFocusObjectWords.contains(word) && word != "is" && word != "readonly" &&
                                  word != "unique" && word != "infer" && word != "asserts");
    return previous == '>' || previous == ']' || previous == ')' || previous == '}' || previous == '"' ||
           previous == '\'' || previous == '`';
}

struct TSFocusRegion {
    std::size_t open = 0;   // the "{"
    std::size_t close = 0;  // its "}"
    bool element = false;   // an object literal, not a body
};

// The class body holding a question's offset, read member by member: the
// places right after one member ends where the next one starts (the first
// right after the "{"), in order, and its "}".
struct TSFocusMembers {
    std::size_t open = 0;
    std::size_t close = 0;
    std::vector<std::size_t> starts;
};

// Words that go on the expression a "}" ended (`() => {} as Handler`): a
// member does not end there.
const std::unordered_set<std::string_view> kTSFocusGoesOnWords = {"as", "satisfies", "instanceof", "in"};

// Words a module-level statement may start with that make it no assignment
// to a member of a name the module holds (`app.x.y = ...`): a declaration,
// an export, control flow, or a name the module's exports or the globals
// are read through.
const std::unordered_set<std::string_view> kTSFocusNoAssigneeWords = {
    "var",     "let",    "const",     "function", "class",    "import",  "export",     "if",     "for",
    "while",   "do",     "switch",    "try",      "return",   "throw",   "async",      "await",  "new",
    "delete",  "typeof", "void",      "yield",    "exports",  "module",  "this",       "super",  "interface",
    "type",    "enum",   "namespace", "declare",  "abstract", "global",  "globalThis", "window", "self",
    "default", "break",  "continue",  "with",     "debugger", "require", "using"};

// Words that start a statement and never stand in an expression: met in
// what reads as an assignment, they start the statement after it, which a
// line feed ended (`a.b = {}` then `var c = 1;`), and the assignment is kept.
const std::unordered_set<std::string_view> kTSFocusStatementWords = {
    "var",       "let",     "const",    "import", "export",   "if",        "for",      "while",
    "do",        "switch",  "try",      "return", "throw",    "interface", "type",     "enum",
    "namespace", "declare", "abstract", "break",  "continue", "with",      "debugger", "using"};

// A module-level statement assigning to a member of a dotted name, with the
// comments before it: [begin, end) from right after the statement before it
// to right after its ";".
struct TSFocusStatement {
    std::size_t begin = 0;
    std::size_t end = 0;
};

// Whether the "(" at `i`, after a name, is a call standing as a statement
// of its own at the start of its line: a dotted name there and nothing else.
bool tsFocusCallStatement(std::string_view text, std::size_t i) {
    const std::size_t lineStart = text.rfind('\n', i == 0 ? 0 : i - 1);
    const std::size_t from = lineStart == std::string_view::npos ? 0 : lineStart + 1;
    if (from >= i || !tsFocusWordByte(text[from]) || (text[from] >= '0' && text[from] <= '9')) return false;
    for (std::size_t k = from; k < i; ++k)
        if (!tsFocusWordByte(text[k]) && text[k] != '.') return false;
    return true;
}

bool tsFocusJsxNameByte(char c) { return tsFocusWordByte(c) || c == '.' || c == '-' || c == ':'; }

// Whether the "<" at `i`, where an operand is expected, opens a generic
// arrow function's type parameters (`<T,>(x: T) => x`, `<T extends Key>`)
// rather than an element.
bool tsFocusTypeParameters(std::string_view text, std::size_t i) {
    const std::size_t n = text.size();
    std::size_t j = i + 1;
    while (j < n && tsFocusWordByte(text[j])) ++j;
    if (j == i + 1) return false;
    while (j < n && (text[j] == ' ' || text[j] == '\t' || text[j] == '\n' || text[j] == '\r')) ++j;
    if (j < n && text[j] == ',') return true;
    return text.substr(j, 8) == "extends " || text.substr(j, 8) == "extends\n";
}

// The bodies of the text, in the order they close: the braces of
// module-level class, interface, enum and function bodies, and of the
// function, method and block bodies met anywhere (a callback's, a method's,
// an if's); none when a string, comment, template or bracket is left open or
// a closing bracket does not match. The block comments met in the code are
// added to `comments`, in order. With `jsx`, a "<" where an operand is
// expected opens an element, whose text and attribute strings are no code
// (a component's "don't" or "</div>" opens no string or regular expression)
// and whose braces hold code again.
std::optional<std::vector<TSFocusRegion>> tsFocusBodies(std::string_view text,
                                                        std::vector<std::pair<std::size_t, std::size_t>>& comments,
                                                        bool jsx, std::size_t offset,
                                                        std::optional<TSFocusMembers>& members,
                                                        std::vector<TSFocusStatement>& assignments) {
    std::vector<TSFocusRegion> regions;
    struct Open {
        // '(', '[', '{', 'T' for a template's ${, 'A' for an element's
        // opening tag past its name, 'J' for an element's children
        char bracket;
        std::size_t at = 0;
        bool body = false;
        bool switchHead = false;  // a "(" right after "switch"
        // A "(" of a call that is a module-level statement of its own
        // (`tester.run(...)` at a line's start), whose arguments declare
        // no name anything else reads.
        bool callStatement = false;
        bool element = false;  // an object that is an element of an array
        bool classBody = false;
        // A namespace's or global block's: its declarations read as the
        // module's own do.
        bool namespaceBody = false;
        // Of a class body before the offset: where its members start.
        std::vector<std::size_t> memberStarts;
    };
    std::vector<Open> stack;
    char previous = 0;  // the last byte of code, blanks and comments skipped
    std::size_t previousAt = 0;
    std::string_view word, wordBefore;
    // Whether the ")" just passed closed a switch's head: the braces after it
    // hold case clauses, not a block, and are kept.
    bool afterSwitchHead = false;
    // The depth of the bracket stack at which the word "class" was met, whose
    // first body there is the class's.
    constexpr std::size_t kNoClass = static_cast<std::size_t>(-1);
    std::size_t classDepth = kNoClass;
    // So for a namespace's body, after "namespace", "module" or "global".
    std::size_t namespaceDepth = kNoClass;
    // Right after a member of a class body before the offset ended: where,
    // if the next code starts a member (a name, a decorator, a private
    // name) or closes the body. Members are read only in the innermost
    // class body holding the offset.
    constexpr std::size_t kNoMemberEnd = static_cast<std::size_t>(-1);
    std::size_t memberEnd = kNoMemberEnd;
    // The module-level statement being read: where it starts (right after
    // the one before it ended) and how far it reads as `name.member... =`.
    enum class Top { Start, Name, Dot, Assignment, Other };
    Top top = Top::Start;
    std::size_t topStart = 0;
    std::size_t topDots = 0;
    // Right after a module-level body's "}": the statement ends there if a
    // word follows (`function f() {}` then `app.x = 1;`).
    std::size_t topEnd = kNoMemberEnd;
    const auto endTop = [&](std::size_t end) {
        if (top == Top::Assignment) assignments.push_back({topStart, end});
        topStart = end;
        top = Top::Start;
        topDots = 0;
    };
    const auto inMembers = [&]() -> Open* {
        if (members || stack.empty() || !stack.back().classBody) return nullptr;
        return &stack.back();
    };
    // Inside a body, the depth of the bracket stack at which a ":" right
    // after a ")" opened what may be a method's or function's return type
    // (`run(): Promise<void> {`, `find(): Item[] {`); the "{" that follows
    // a whole type there, at that depth, opens the body. A ";", "=" or ","
    // at that depth, or a bracket closing below it, ends the type (a
    // conditional's branch after a call reads so too, and ends the same way).
    constexpr std::size_t kNoReturnType = static_cast<std::size_t>(-1);
    std::size_t returnTypeDepth = kNoReturnType;
    const std::size_t n = text.size();

    // Skips the template literal whose "`" (or "}" ending a substitution)
    // stands before `i`; stops after its closing "`" or after a "${".
    const auto skipTemplate = [&](std::size_t i) -> std::optional<std::size_t> {
        while (i < n) {
            const char c = text[i];
            if (c == '\\') {
                i += 2;
            } else if (c == '`') {
                return i + 1;
            } else if (c == '$' && i + 1 < n && text[i + 1] == '{') {
                stack.push_back({'T'});
                return i + 2;
            } else {
                ++i;
            }
        }
        return std::nullopt;
    };
    // Moves `i` past the template text that starts after it; the code goes
    // on as after a closing "`". False when the template is left open.
    const auto passTemplate = [&](std::size_t& i) {
        const auto next = skipTemplate(i + 1);
        if (!next) return false;
        i = *next;
        previous = '`';
        previousAt = i - 1;
        return true;
    };

    // After an element the code goes on as after any other operand.
    const auto endElement = [&](std::size_t last) {
        previous = '"';
        previousAt = last;
        word = {};
        afterSwitchHead = false;
    };
    // Past the "<" at `i` (an element's start) and its tag's name: the
    // attributes follow, or for "<>" the children.
    const auto openElement = [&](std::size_t i) -> std::optional<std::size_t> {
        ++i;
        if (i < n && text[i] == '>') {
            stack.push_back({'J', i});
            return i + 1;
        }
        if (i >= n || !tsFocusWordByte(text[i])) return std::nullopt;
        while (i < n && tsFocusJsxNameByte(text[i])) ++i;
        stack.push_back({'A', i});
        return i;
    };
    // One step inside an element: through its opening tag's attributes or
    // its children, to the brace that opens code or to the element's end.
    const auto jsxStep = [&](std::size_t i) -> std::optional<std::size_t> {
        if (stack.back().bracket == 'A') {
            const std::optional<std::size_t> at = pastFocusBlanks(text, i);
            if (!at || *at >= n) return std::nullopt;
            i = *at;
            const char c = text[i];
            if (c == '/' && i + 1 < n && text[i + 1] == '>') {
                stack.pop_back();
                if (stack.empty() || (stack.back().bracket != 'J' && stack.back().bracket != 'A')) endElement(i + 1);
                return i + 2;
            }
            if (c == '>') {
                stack.back().bracket = 'J';
                return i + 1;
            }
            if (c == '{') {
                stack.push_back({'{', i});
                previous = '{';
                previousAt = i;
                word = {};
                return i + 1;
            }
            if (c == '"' || c == '\'') {
                // An attribute's string has no escapes and may span lines.
                const std::size_t close = text.find(c, i + 1);
                if (close == std::string_view::npos) return std::nullopt;
                return close + 1;
            }
            if (c == '<') return openElement(i);  // an element as an attribute's value
            if (c == '=') return i + 1;
            if (!tsFocusJsxNameByte(c)) return std::nullopt;
            while (i < n && tsFocusJsxNameByte(text[i])) ++i;
            return i;
        }
        // The children: text up to an expression in braces or a tag.
        while (i < n && text[i] != '{' && text[i] != '<') {
            if (text[i] == '}') return std::nullopt;
            ++i;
        }
        if (i >= n) return std::nullopt;
        if (text[i] == '{') {
            stack.push_back({'{', i});
            previous = '{';
            previousAt = i;
            word = {};
            return i + 1;
        }
        const std::optional<std::size_t> at = pastFocusBlanks(text, i + 1);
        if (!at || *at >= n) return std::nullopt;
        if (text[*at] != '/') return openElement(i);
        // A closing tag ends the element whose children these are.
        const std::size_t close = text.find('>', *at);
        if (close == std::string_view::npos) return std::nullopt;
        for (std::size_t k = *at + 1; k < close; ++k)
            if (!tsFocusJsxNameByte(text[k]) && text[k] != ' ' && text[k] != '\t' && text[k] != '\n' && text[k] != '\r')
                return std::nullopt;
        stack.pop_back();
        if (stack.empty() || (stack.back().bracket != 'J' && stack.back().bracket != 'A')) endElement(close);
        return close + 1;
    };

    for (std::size_t i = 0; i < n;) {
        if (jsx && !stack.empty() && (stack.back().bracket == 'A' || stack.back().bracket == 'J')) {
            const std::optional<std::size_t> next = jsxStep(i);
            if (!next) return std::nullopt;
            i = *next;
            continue;
        }
        const char c = text[i];
        // Most steps start at code: only a blank or a "/" may start blanks and comments.
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '/') {
            const std::optional<std::size_t> code = pastFocusBlanks(text, i, &comments);
            if (!code) return std::nullopt;
            if (*code != i) {
                i = *code;
                continue;
            }
        }
        if (stack.empty()) {
            const bool wordStart = tsFocusWordByte(c) && !(c >= '0' && c <= '9');
            if (topEnd != kNoMemberEnd) {
                if (wordStart) endTop(topEnd);
                topEnd = kNoMemberEnd;
            }
            if (wordStart) {
                std::size_t k = i;
                while (k < n && tsFocusWordByte(text[k])) ++k;
                const std::string_view w = text.substr(i, k - i);
                if (top == Top::Start) top = kTSFocusNoAssigneeWords.contains(w) ? Top::Other : Top::Name;
                else if (top == Top::Dot) top = Top::Name;
                else if (top == Top::Name) top = Top::Other;
                else if (top == Top::Assignment && kTSFocusStatementWords.contains(w)) top = Top::Other;
            } else if (c == '.' && top == Top::Name) {
                top = Top::Dot;
                ++topDots;
            } else if (c == '=' && top == Top::Name && topDots > 0 && i + 1 < n && text[i + 1] != '=' &&
                       text[i + 1] != '>') {
                top = Top::Assignment;
            } else if (c != ';' && top != Top::Assignment) {
                top = Top::Other;
            }
        }
        if (memberEnd != kNoMemberEnd) {
            Open* body = inMembers();
            if (body && (c == '@' || c == '#' || c == '}' || (tsFocusWordByte(c) && !(c >= '0' && c <= '9')))) {
                std::size_t k = i;
                while (k < n && tsFocusWordByte(text[k])) ++k;
                if (!kTSFocusGoesOnWords.contains(text.substr(i, k - i))) body->memberStarts.push_back(memberEnd);
            }
            memberEnd = kNoMemberEnd;
        }
        if (tsFocusWordByte(c)) {
            const std::size_t start = i;
            while (i < n && tsFocusWordByte(text[i])) ++i;
            wordBefore = word;
            word = text.substr(start, i - start);
            previous = text[i - 1];
            previousAt = i - 1;
            if (word == "class" && previous != '.') classDepth = stack.size();
            if ((word == "namespace" || word == "module" || word == "global") && previous != '.')
                namespaceDepth = stack.size();
            continue;
        }
        if (c == '\'' || c == '"') {
            const std::optional<std::size_t> close = focusQuoteClose(text, i);
            if (!close) return std::nullopt;
            const std::size_t j = *close;
            i = j + 1;
            previous = c;
            previousAt = j;
            continue;
        }
        if (c == '`') {
            if (!passTemplate(i)) return std::nullopt;
            continue;
        }
        if (jsx && c == '<' && tsFocusRegexMayStart(previous, word) && !tsFocusTypeParameters(text, i)) {
            const std::optional<std::size_t> next = openElement(i);
            if (!next) return std::nullopt;
            i = *next;
            continue;
        }
        if (c == '/' && tsFocusRegexMayStart(previous, word)) {
            std::size_t j = i + 1;
            bool inClass = false;
            for (; j < n; ++j) {
                const char r = text[j];
                if (r == '\n') return std::nullopt;
                if (r == '\\') ++j;
                else if (r == '[') inClass = true;
                else if (r == ']') inClass = false;
                else if (r == '/' && !inClass) break;
            }
            if (j >= n) return std::nullopt;
            i = j + 1;
            while (i < n && tsFocusWordByte(text[i])) ++i;  // flags
            previous = '/';
            previousAt = i - 1;
            word = {};
            continue;
        }
        bool closesSwitchHead = false;
        if (c == '(' || c == '[' || c == '{') {
            Open open{c, i, false};
            if (c == '{') {
                // A body follows a parameter list or an arrow; at module
                // level also a type argument list or a declaration's name. An
                // object, an import list or a type literal follows an
                // operator or one of the words above.
                const bool arrow = previous == '>' && previousAt > 0 && text[previousAt - 1] == '=';
                if (stack.empty() || stack.back().namespaceBody)
                    open.body =
                        (previous == ')' && !afterSwitchHead) || previous == '>' ||
                        (tsFocusWordByte(previous) && !kTSFocusObjectWords.contains(word) &&
                         !kTSFocusNamespaceWords.contains(wordBefore) && !kTSFocusNamespaceWords.contains(word));
                else
                    open.body = (previous == ')' && !afterSwitchHead) || arrow ||
                                (returnTypeDepth == stack.size() && tsFocusEndsReturnType(previous, word));
                if (returnTypeDepth == stack.size() && (open.body || arrow)) returnTypeDepth = kNoReturnType;
                // The cases of a module-level call's table (`run(name, rule,
                // { valid: [{...}, {...}] })`) are objects no other code
                // reads: the ones away from the offset are left out too.
                open.element = !open.body && stack.size() == 3 && stack[0].callStatement && stack[1].bracket == '{' &&
                               !stack[1].body && stack[2].bracket == '[' && (previous == '[' || previous == ',');
                open.body = open.body || open.element;
            }
            if (c == '{' && namespaceDepth == stack.size()) {
                open.namespaceBody = true;
                namespaceDepth = kNoClass;
            }
            if (c == '{' && open.body && !open.element && classDepth == stack.size()) {
                open.classBody = i < offset;
                classDepth = kNoClass;
                if (open.classBody) memberEnd = i + 1;
            }
            open.switchHead = c == '(' && word == "switch";
            open.callStatement = c == '(' && stack.empty() && tsFocusWordByte(previous) &&
                                 !kTSFocusObjectWords.contains(word) && tsFocusCallStatement(text, i);
            stack.push_back(open);
        } else if (c == ')' || c == ']' || c == '}') {
            if (stack.empty()) return std::nullopt;
            Open open = std::move(stack.back());
            stack.pop_back();
            if (open.bracket == 'T') {
                if (c != '}' || !passTemplate(i)) return std::nullopt;
                continue;
            }
            if (!focusClosesOpen(open.bracket, c)) return std::nullopt;
            if (open.body) regions.push_back({open.at, i, open.element});
            if (open.classBody && !members && i >= offset) {
                members = TSFocusMembers{open.at, i, std::move(open.memberStarts)};
            }
            // A method's or an arrow field's body ends its member.
            if (open.body && !stack.empty() && stack.back().classBody) memberEnd = i + 1;
            if (open.body && stack.empty()) topEnd = i + 1;
            closesSwitchHead = open.switchHead;
            if (returnTypeDepth != kNoReturnType && stack.size() < returnTypeDepth) returnTypeDepth = kNoReturnType;
        } else if (c == ':' && previous == ')' && !stack.empty()) {
            returnTypeDepth = stack.size();
        } else if ((c == ';' || c == '=' || c == ',') && returnTypeDepth == stack.size()) {
            // "=>" is an arrow's, whose body the arrow itself marks.
            if (!(c == '=' && i + 1 < n && text[i + 1] == '>')) returnTypeDepth = kNoReturnType;
        }
        if (c == ';' && inMembers()) memberEnd = i + 1;
        if (c == ';' && stack.empty()) endTop(i + 1);
        // A class's body follows its head; a name or a value does not.
        if ((c == ';' || c == ':') && classDepth == stack.size()) classDepth = kNoClass;
        if ((c == ';' || c == ':' || c == '=' || c == ',' || c == '(' || c == ')') && namespaceDepth == stack.size())
            namespaceDepth = kNoClass;
        afterSwitchHead = closesSwitchHead;
        previous = c;
        previousAt = i;
        word = {};
        ++i;
    }
    if (!stack.empty()) return std::nullopt;
    return regions;
}

}  // namespace

std::optional<TSFocus> TSFocus::of(std::string_view text, std::size_t offset, bool jsx, bool leaveStatements) {
    if (text.size() < kMinFileBytes) return std::nullopt;
    std::vector<std::pair<std::size_t, std::size_t>> comments;
    std::optional<TSFocusMembers> members;
    std::vector<TSFocusStatement> assignments;
    auto bodies = tsFocusBodies(text, comments, jsx, offset, members, assignments);
    if (!bodies) return std::nullopt;
    std::sort(bodies->begin(), bodies->end(),
              [](const TSFocusRegion& a, const TSFocusRegion& b) { return a.open < b.open; });
    TSFocus focus;
    // In the class body the question is in, the members before and after
    // the one holding it are left out whole, heads and all: what the
    // resolver reads of them (their names, types and lines) is in the
    // index's facts of the file. The member holding the offset is kept.
    std::vector<std::pair<std::size_t, std::size_t>> cuts;
    // A JavaScript doc comment between members or statements may name
    // another module's type (`@typedef {import("./x").Y} Y`) the file's
    // names read.
    const auto cuttable = [&](std::size_t begin, std::size_t end) {
        const std::string_view range = text.substr(begin, end - begin);
        return end - begin >= kMinBodyBytes && range.find("@typedef") == std::string_view::npos &&
               range.find("@import") == std::string_view::npos;
    };
    // So are the runs of module-level assignments to members of dotted
    // names (`app.Thing.prototype.get = function () {...};`) away from the
    // offset: the file's level is read from its facts, and these declare
    // nothing the file's names record.
    if (leaveStatements) {
        const auto cut = [&](std::size_t begin, std::size_t end) {
            if (begin < end && cuttable(begin, end)) focus.statements.emplace_back(begin, end);
        };
        for (std::size_t k = 0; k < assignments.size();) {
            std::size_t last = k;
            while (last + 1 < assignments.size() && assignments[last + 1].begin == assignments[last].end) ++last;
            std::size_t begin = assignments[k].begin;
            for (std::size_t m = k; m <= last; ++m)
                if (offset >= assignments[m].begin && offset < assignments[m].end) {
                    cut(begin, assignments[m].begin);
                    begin = assignments[m].end;
                }
            cut(begin, assignments[last].end);
            k = last + 1;
        }
    }
    if (members && members->starts.size() > 1) {
        const std::vector<std::size_t>& starts = members->starts;
        // The last start is right after the last member, before the "}".
        const auto after = std::upper_bound(starts.begin(), starts.end(), offset);
        const auto cut = [&](std::size_t begin, std::size_t end) {
            if (cuttable(begin, end)) cuts.emplace_back(begin, end);
        };
        if (after == starts.end()) {
            cut(starts.front(), starts.back());
        } else {
            if (after != starts.begin() && after - 1 != starts.begin()) cut(starts.front(), *(after - 1));
            if (after != starts.end() - 1) cut(*after, starts.back());
        }
        if (!cuts.empty()) focus.membersOf = members->open;
        focus.members = cuts;
    }
    if (!focus.statements.empty()) {
        cuts.insert(cuts.end(), focus.statements.begin(), focus.statements.end());
        std::sort(cuts.begin(), cuts.end());
    }
    // Every body left out whole, but the ones around the offset: inside
    // those, their own bodies away from the offset are left out in turn.
    std::size_t outUntil = 0;
    std::size_t nextCut = 0;
    for (const TSFocusRegion& r : *bodies) {
        if (r.open < outUntil) continue;  // inside a body left out
        while (nextCut < cuts.size() && cuts[nextCut].second <= r.open) ++nextCut;
        if (nextCut < cuts.size() && cuts[nextCut].first <= r.open) continue;  // in a member or statement left out
        if (offset > r.open && offset < r.close) continue;
        if (r.close - r.open < kMinBodyBytes) continue;
        focus.blanked.emplace_back(r.open + 1, r.close);
        if (r.element) focus.elements.emplace_back(r.open + 1, r.close);
        outUntil = r.close;
    }
    if (!cuts.empty()) {
        focus.blanked.insert(focus.blanked.end(), cuts.begin(), cuts.end());
        std::sort(focus.blanked.begin(), focus.blanked.end());
    }
    // Generated code is mostly its doc comments; the kept ones' insides go
    // too, though the resolver reads their tags: the tree holds each as the
    // same comment node, whose text is read from the whole text.
    focus.blanked = mergedFocusRanges(focus.blanked, focusCommentInsides(text, comments, offset, kMinBodyBytes));
    if (focus.blanked.empty()) return std::nullopt;
    return focus;
}

bool TSFocus::holds(const SyntaxTree& tree) const {
    // The grammar does not read every file without an error, so errors
    // elsewhere are the file's own; each body left out must stand, braces
    // and all, as a body node that no error holds.
    // The objects of a table stand as objects, every other range as a body.
    std::vector<std::pair<std::size_t, std::size_t>> bodies;
    bodies.reserve(blanked.size());
    for (const auto& range : blanked)
        if (!std::binary_search(elements.begin(), elements.end(), range) &&
            !std::binary_search(members.begin(), members.end(), range) &&
            !std::binary_search(statements.begin(), statements.end(), range))
            bodies.push_back(range);
    return blankedStandAsBodies(tree, bodies, [](std::string_view type) { return kTSFocusBodyNodes.contains(type); }) &&
           blankedStandAsBodies(tree, elements, [](std::string_view type) { return type == "object"; }) &&
           membersStand(tree) && statementsStand(tree);
}

bool TSFocus::statementsStand(const SyntaxTree& tree) const {
    if (statements.empty()) return true;
    // The statements left out were whole where the module, read without
    // them, has no error and no statement of it runs across a cut. (A file
    // with errors of its own is read with its statements.)
    const SyntaxNode program = tree.root();
    if (program.type() != "program" || program.hasError()) return false;
    const std::vector<SyntaxNode> children = program.children();
    std::size_t k = 0;
    for (const auto& [begin, end] : statements) {
        while (k < children.size() && static_cast<std::size_t>(children[k].endByte()) <= begin) ++k;
        // The first statement ending after the cut begins must start after it.
        if (k < children.size() && static_cast<std::size_t>(children[k].startByte()) < end) return false;
    }
    return true;
}

bool TSFocus::membersStand(const SyntaxTree& tree) const {
    if (members.empty()) return true;
    // The members left out were whole where the class body, read without
    // them, has no error and none of its children runs across a cut.
    const auto body = tree.node(static_cast<std::int64_t>(membersOf));
    if (!body || body->type() != "class_body" || body->startByte() != static_cast<std::int64_t>(membersOf) ||
        body->hasError())
        return false;
    for (auto up = body->parent(); up; up = up->parent())
        if (up->type() == "ERROR") return false;
    if (static_cast<std::size_t>(body->endByte()) < members.back().second) return false;
    for (const SyntaxNode& child : body->children()) {
        const auto start = static_cast<std::size_t>(child.startByte());
        const auto end = static_cast<std::size_t>(child.endByte());
        for (const auto& [begin, last] : members)
            if ((start < begin && end > begin) || (start < last && end > last)) return false;
    }
    return true;
}

std::shared_ptr<SyntaxTree> TSFocus::tree(const std::string& text, std::size_t offset, const LanguagePack& pack,
                                          const SyntaxTree* previous,
                                          std::vector<std::pair<std::size_t, std::size_t>>& blanked) {
    std::optional<TSFocus> focus = of(text, offset, readsJsx(pack));
    if (!focus) return nullptr;
    std::shared_ptr<SyntaxTree> parsed = SyntaxTree::parse(text, pack, focus->blanked, previous);
    if (parsed && !focus->statements.empty() && !focus->holds(*parsed)) {
        // A file with errors of its own is read with its module's statements.
        focus = of(text, offset, readsJsx(pack), false);
        if (!focus) return nullptr;
        parsed = SyntaxTree::parse(text, pack, focus->blanked, previous);
    }
    if (!parsed || !focus->holds(*parsed)) return nullptr;
    blanked = focus->blanked;
    return parsed;
}

bool TSFocus::readsJsx(const LanguagePack& pack) { return pack.id == "tsx" || pack.id == "javascript"; }

}  // namespace tolvan
