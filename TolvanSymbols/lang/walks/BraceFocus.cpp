#include "TolvanSymbols/lang/walks/BraceFocus.h"

#include <algorithm>
#include <array>

#include <tree_sitter/api.h>

#include "TolvanSymbols/lang/walks/FocusBlanks.h"
#include "TolvanSymbols/packs/LanguagePack.h"
#include "TolvanSymbols/syntax/SyntaxTree.h"

namespace tolvan {
namespace {

// A block (a method's, a lambda's, an initializer's, a statement's), a
// constructor's body, the bodies of the kinds of class (an anonymous one's
// too) and a switch's cases. Never an array initializer: it is no scope, so
// the scope walk reads into it.
bool isJavaBody(std::string_view type) {
    static constexpr std::array<std::string_view, 8> kBodies = {
        "block",     "constructor_body",     "class_body",   "interface_body",
        "enum_body", "annotation_type_body", "switch_block", "module_body"};
    return std::find(kBodies.begin(), kBodies.end(), type) != kBodies.end();
}

constexpr BraceFocus::Language kLanguages[] = {
    {"java", &isJavaBody, true},
};

struct BraceRegion {
    std::size_t open = 0;   // the "{"
    std::size_t close = 0;  // its "}"
};

bool braceWordByte(char c) {
    const auto u = static_cast<unsigned char>(c);
    return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || c == '_' || c == '$' ||
           u >= 0x80;
}

// Past the `"""` that closes the text block opening at `i`; none when the
// text ends first.
std::optional<std::size_t> textBlockEnd(std::string_view text, std::size_t i) {
    const std::size_t n = text.size();
    for (std::size_t j = i + 3; j < n;) {
        if (text[j] == '\\') {
            j += 2;
        } else if (text.compare(j, 3, R"(""")") == 0) {
            return j + 3;
        } else {
            ++j;
        }
    }
    return std::nullopt;
}

// The braces that may be left out, in the order they close: every "{" but
// an array initializer's (after `=`, `,`, `(`, `]`, an annotation element's
// `default`, or inside another initializer), whose values the scope walk
// reads. None when a string, comment or bracket is left open or a closing
// bracket does not match.
std::optional<std::vector<BraceRegion>> braceBodies(std::string_view text, const BraceFocus::Language& language,
                                                    std::vector<std::pair<std::size_t, std::size_t>>& comments) {
    struct Open {
        char bracket;
        std::size_t at = 0;
        bool values = false;  // an array initializer
    };
    std::vector<BraceRegion> regions;
    std::vector<Open> stack;
    char last = 0;  // the last byte of code before this one; 'a' after a word
    std::string_view word;
    const std::size_t n = text.size();
    for (std::size_t i = 0; i < n;) {
        const std::optional<std::size_t> code = pastFocusBlanks(text, i, &comments);
        if (!code) return std::nullopt;
        if (*code != i) {
            i = *code;
            continue;
        }
        const char c = text[i];
        if (braceWordByte(c)) {
            const std::size_t start = i;
            while (i < n && braceWordByte(text[i])) ++i;
            word = text.substr(start, i - start);
            last = 'a';
            continue;
        }
        if (c == '"' && language.textBlocks && text.compare(i, 3, R"(""")") == 0) {
            const std::optional<std::size_t> end = textBlockEnd(text, i);
            if (!end) return std::nullopt;
            i = *end;
            last = '"';
            continue;
        }
        if (c == '"' || c == '\'') {
            const std::optional<std::size_t> close = focusQuoteClose(text, i);
            if (!close) return std::nullopt;
            i = *close + 1;
            last = '"';
            continue;
        }
        if (c == '(' || c == '[') {
            stack.push_back({c, i});
        } else if (c == '{') {
            const bool inValues = !stack.empty() && stack.back().bracket == '{' && stack.back().values;
            const bool values = last == '=' || last == ',' || last == '(' || last == ']' || (last == '{' && inValues) ||
                                (last == 'a' && word == "default");
            stack.push_back({c, i, values});
        } else if (c == ')' || c == ']' || c == '}') {
            if (stack.empty()) return std::nullopt;
            const Open open = stack.back();
            stack.pop_back();
            if (!focusClosesOpen(open.bracket, c)) return std::nullopt;
            if (c == '}' && !open.values) regions.push_back({open.at, i});
        }
        last = c;
        ++i;
    }
    if (!stack.empty()) return std::nullopt;
    return regions;
}

}  // namespace

const BraceFocus::Language* BraceFocus::languageOf(std::string_view id) {
    for (const Language& language : kLanguages)
        if (language.id == id) return &language;
    return nullptr;
}

std::optional<BraceFocus> BraceFocus::of(std::string_view text, std::size_t offset, const Language& language) {
    // A text too large to parse at all is not read for its braces either.
    if (text.size() < kMinFileBytes || text.size() > SyntaxTree::kMaxBytes) return std::nullopt;
    std::vector<std::pair<std::size_t, std::size_t>> comments;
    auto bodies = braceBodies(text, language, comments);
    if (!bodies) return std::nullopt;
    std::sort(bodies->begin(), bodies->end(),
              [](const BraceRegion& a, const BraceRegion& b) { return a.open < b.open; });
    BraceFocus focus;
    focus.language = &language;
    // The outermost bodies away from the offset: what one holds goes with it.
    std::size_t keptTo = 0;
    for (const BraceRegion& r : *bodies) {
        if (r.open < keptTo) continue;
        if (offset > r.open && offset < r.close) continue;
        if (r.close - r.open < kMinBodyBytes) continue;
        focus.blanked.emplace_back(r.open + 1, r.close);
        keptTo = r.close;
    }
    // Generated code is mostly its doc comments: the insides of those that
    // start a line go too. The tree holds each as the same comment node.
    focus.blanked = mergedFocusRanges(focus.blanked, focusCommentInsides(text, comments, offset, kMinBodyBytes));
    if (focus.blanked.empty()) return std::nullopt;
    return focus;
}

bool BraceFocus::holds(const SyntaxTree& tree) const {
    // An error anywhere may have been read differently with the whole text.
    if (language == nullptr || ts_node_has_error(ts_tree_root_node(tree.raw()))) return false;
    return blankedStandAsBodies(tree, blanked, language->isBody);
}

std::shared_ptr<SyntaxTree> BraceFocus::tree(const std::string& text, std::size_t offset, const LanguagePack& pack,
                                             const SyntaxTree* previous,
                                             std::vector<std::pair<std::size_t, std::size_t>>& blanked) {
    const Language* language = languageOf(pack.id);
    if (language == nullptr) return nullptr;
    return focusedParse(of(text, offset, *language), text, pack, previous, blanked);
}

}  // namespace tolvan
