#include "TolvanSymbols/lang/go/GoFocus.h"

#include <algorithm>

#include "TolvanSymbols/lang/walks/FocusBlanks.h"
#include "TolvanSymbols/syntax/SyntaxTree.h"

namespace tolvan {
namespace {

struct GoFocusRegion {
    std::size_t open = 0;   // the "{"
    std::size_t close = 0;  // its "}"
};

bool goFocusWordByte(char c) {
    const auto u = static_cast<unsigned char>(c);
    return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || c == '_' || u >= 0x80;
}

// The braces that may be left out, in the order they close: the bodies of
// package-level functions and methods (and of the function literals their
// declarations hold), and the composite literals of package-level var and
// const declarations, grouped or not, and also when a conversion or a call
// wraps them (`string([]byte{...})`, as newer protobuf generators write a
// descriptor); and the fields of the structs that type declarations name,
// grouped or not; and inside those bodies and values, the bodies of the
// function literals (a block's declarations are seen nowhere outside it). Never an interface's braces, nor those of a
// struct without a name. None when a string, comment or bracket is left open or a closing bracket does not match.
std::optional<std::vector<GoFocusRegion>> goFocusBodies(std::string_view text) {
    std::vector<GoFocusRegion> regions;
    struct Open {
        char bracket;
        std::size_t at = 0;
        bool body = false;   // a brace that may be left out
        bool group = false;  // the "(" of a var, const or type group
        bool wraps = false;  // a "(" around a package-level var's or const's value
    };
    std::vector<Open> stack;
    std::string_view declaration;  // the keyword of the package-level declaration being read
    std::string_view word;         // the last word, when it ends right before the next byte of code
    bool wordLast = false;
    char lastPunctuation = 0;  // the last byte of code that was no word, string or blank
    // The levels at which a function literal's "func" was read inside a
    // body or a value, whose body is the next brace at that level: no
    // declaration of a body is seen outside it, so one away from the
    // question may be left out of the body around it.
    std::vector<std::size_t> literalAt;
    const std::size_t n = text.size();
    for (std::size_t i = 0; i < n;) {
        const std::optional<std::size_t> code = pastFocusBlanks(text, i);
        if (!code) return std::nullopt;
        if (*code != i) {
            // A line's end ends a func type's line (`var f func()`); a
            // literal's signature only breaks inside its parentheses.
            if (!literalAt.empty() && literalAt.back() == stack.size() &&
                text.substr(i, *code - i).find('\n') != std::string_view::npos)
                literalAt.pop_back();
            i = *code;
            continue;
        }
        const char c = text[i];
        if (goFocusWordByte(c)) {
            const std::size_t start = i;
            while (i < n && goFocusWordByte(text[i])) ++i;
            word = text.substr(start, i - start);
            wordLast = true;
            if (stack.empty() && (word == "func" || word == "var" || word == "const" || word == "type" ||
                                  word == "import" || word == "package"))
                declaration = word;
            // Not a func type's: `[]func()`, `map[K]func()`, `chan func()`.
            if (!stack.empty() && word == "func" && lastPunctuation != ']' && lastPunctuation != '*')
                literalAt.push_back(stack.size());
            lastPunctuation = 0;
            continue;
        }
        if (c == '"' || c == '\'') {
            const std::optional<std::size_t> close = focusQuoteClose(text, i);
            if (!close) return std::nullopt;
            i = *close + 1;
            wordLast = false;
            continue;
        }
        if (c == '`') {
            const std::size_t end = text.find('`', i + 1);
            if (end == std::string_view::npos) return std::nullopt;
            i = end + 1;
            wordLast = false;
            continue;
        }
        const bool afterWord = wordLast;
        const bool afterType = afterWord && (word == "struct" || word == "interface");
        wordLast = false;
        if (c == '(' || c == '[' || c == '{') {
            Open open{c, i};
            // The level a package-level declaration reads at: the file's
            // own, or a var or const group's, seen through the parentheses
            // of a conversion or call its value is wrapped in.
            const bool topLevel =
                std::all_of(stack.begin(), stack.end(), [](const Open& o) { return o.group || o.wraps; });
            const bool valueLevel = declaration == "var" || declaration == "const";
            // A type declaration's own level: the file's, or its group's.
            const bool typeLevel =
                stack.empty() || (stack.size() == 1 && stack.front().bracket == '(' && stack.front().group);
            if (c == '(' && stack.empty() && afterWord && (word == "var" || word == "const" || word == "type"))
                open.group = true;
            else if (c == '(' && topLevel && valueLevel) open.wraps = true;
            if (c == '{' && topLevel && !afterType)
                open.body = declaration == "func" || declaration == "var" || declaration == "const";
            // A named struct's fields are the type's members, which a
            // question elsewhere reads from the package's facts, never from
            // this tree; a var's struct without a name is read here and kept.
            if (c == '{' && afterWord && word == "struct" && declaration == "type" && typeLevel) open.body = true;
            if (c == '{' && !afterType && !literalAt.empty() && literalAt.back() == stack.size()) {
                open.body = true;
                literalAt.pop_back();
            }
            stack.push_back(open);
        } else if (c == ')' || c == ']' || c == '}') {
            if (stack.empty()) return std::nullopt;
            const Open open = stack.back();
            stack.pop_back();
            if (!focusClosesOpen(open.bracket, c)) return std::nullopt;
            if (open.body) regions.push_back({open.at, i});
            while (!literalAt.empty() && literalAt.back() > stack.size()) literalAt.pop_back();
        } else if (c == ';' && !literalAt.empty() && literalAt.back() == stack.size()) {
            literalAt.pop_back();
        }
        lastPunctuation = c;
        ++i;
    }
    if (!stack.empty()) return std::nullopt;
    return regions;
}

}  // namespace

std::optional<GoFocus> GoFocus::of(std::string_view text, std::size_t offset) {
    if (text.size() < kMinFileBytes) return std::nullopt;
    auto bodies = goFocusBodies(text);
    if (!bodies) return std::nullopt;
    std::sort(bodies->begin(), bodies->end(),
              [](const GoFocusRegion& a, const GoFocusRegion& b) { return a.open < b.open; });
    GoFocus focus;
    for (const GoFocusRegion& r : *bodies) {
        if (offset > r.open && offset < r.close) continue;
        if (r.close - r.open < kMinBodyBytes) continue;
        // A function literal's body inside one left out goes with it.
        if (!focus.blanked.empty() && r.open < focus.blanked.back().second) continue;
        focus.blanked.emplace_back(r.open + 1, r.close);
    }
    if (focus.blanked.empty()) return std::nullopt;
    return focus;
}

bool GoFocus::holds(const SyntaxTree& tree) const {
    return blankedStandAsBodies(tree, blanked, [](std::string_view type) {
        return type == "block" || type == "literal_value" || type == "field_declaration_list";
    });
}

std::shared_ptr<SyntaxTree> GoFocus::tree(const std::string& text, std::size_t offset, const LanguagePack& pack,
                                          const SyntaxTree* previous,
                                          std::vector<std::pair<std::size_t, std::size_t>>& blanked) {
    return focusedParse<GoFocus>(text, offset, pack, previous, blanked);
}

}  // namespace tolvan
