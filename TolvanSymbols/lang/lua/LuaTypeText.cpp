/*
 * Takes apart the text of annotation comments: where a type ends and prose begins, which class
 * names a type mentions, and what class, param and type lines declare. splitType cuts off the type
 * and typeNames reduces it to names, which annotationTypes turns into references. The line parsers
 * consume their text from the left and tolerate unfinished input by returning what they have read
 * so far, or nothing when the name is missing.
 */
#include "TolvanSymbols/lang/lua/LuaTypeText.h"

#include <algorithm>

#include "TolvanSymbols/lang/lua/LuaNames.h"
#include "TolvanSymbols/lang/lua/LuaText.h"

namespace tolvan::LuaTypeText {
namespace {

bool isOpener(char32_t c) { return c == U'(' || c == U'<' || c == U'{' || c == U'['; }
bool isCloser(char32_t c) { return c == U')' || c == U'>' || c == U'}' || c == U']'; }

// Collects the class names a value of the type may have. From "Foo|Bar<A|B>|string?" it takes Foo
// and Bar: the inner "|" lies at depth 1, type arguments are ignored, and string is a builtin.
void appendNames(std::string_view text, int level, std::vector<std::string>& names) {
    // Alternatives are cut at "|" on depth 0; the counter may go below 0, so
    // an unmatched closer keeps the rest together.
    std::vector<std::string_view> alternatives;
    int depth = 0;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '(' || c == '<' || c == '{' || c == '[') ++depth;
        else if (c == ')' || c == '>' || c == '}' || c == ']') --depth;
        else if (c == '|' && depth == 0) {
            alternatives.push_back(text.substr(start, i - start));
            start = i + 1;
        }
    }
    alternatives.push_back(text.substr(start));

    for (std::string_view alternative : alternatives) {
        alternative = LuaText::trimSpaces(alternative);
        while (!alternative.empty() && alternative.back() == '?') alternative.remove_suffix(1);
        if (alternative.size() >= 2 && alternative.front() == '(' && alternative.back() == ')') {
            // Groups nested to the limit are dropped, which bounds the recursion on long runs of
            // parentheses.
            if (level + 1 >= kMaxGroupDepth) continue;
            // Names of a group join as they come, repeats included.
            std::vector<std::string> inner;
            appendNames(alternative.substr(1, alternative.size() - 2), level + 1, inner);
            names.insert(names.end(), inner.begin(), inner.end());
            continue;
        }
        // An array such as "Foo[]" is skipped, since its value is a table of Foo and not a Foo.
        if (alternative.empty() || alternative.back() == ']') continue;
        std::size_t after = 0;
        const char32_t first = LuaText::next(alternative, 0, after);
        // Keeps out quoted literals, numbers and table shapes in braces.
        if (!LuaText::isLetter(first) && first != U'_') continue;
        const std::string_view name = LuaText::leadingName(alternative);
        // Only "<" may follow the name. In "fun(a): B" the name is followed by "(", so the whole
        // alternative is left out.
        if (name.size() < alternative.size() && alternative[name.size()] != '<') continue;
        // self is listed among the builtins but passes here, because annotationTypes replaces it
        // with the receiver's types.
        if (name != "self" && builtinTypes().contains(name)) continue;
        if (std::find(names.begin(), names.end(), name) == names.end()) names.emplace_back(name);
    }
}

}  // namespace

// The transparent comparator lets a string_view be looked up without building a string.
const std::set<std::string, std::less<>>& builtinTypes() {
    static const std::set<std::string, std::less<>> names{
        "nil",   "any",    "boolean",  "bool",          "string",  "number", "integer", "function",
        "table", "thread", "userdata", "lightuserdata", "unknown", "void",   "true",    "false",
        "fun",   "async",  "float",    "self",          "never",   "...",
    };
    return names;
}

// Ends the type at the first blank outside brackets that does not sit next to a joining sign. "Foo
// | Bar the shape" gives "Foo | Bar" and "the shape": the blanks around "|" continue the type, the
// one after Bar ends it. A leading blank would give an empty type, so classAnnotation and
// paramAnnotation trim first.
std::pair<std::string, std::string> splitType(std::string_view text) {
    int depth = 0;
    char32_t lastNonBlank = 0;
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t after = at;
        const char32_t c = LuaText::next(text, at, after);
        if (!LuaText::isBlank(c)) {
            if (isOpener(c)) ++depth;
            else if (isCloser(c) && depth > 0) --depth;
            lastNonBlank = c;
            at = after;
            continue;
        }
        if (depth > 0) {
            at = after;
            continue;
        }
        // Look past the run of blanks once, so a long run costs one pass.
        std::size_t following = after;
        while (following < text.size()) {
            std::size_t next = following;
            if (!LuaText::isBlank(LuaText::next(text, following, next))) break;
            following = next;
        }
        const bool continues = lastNonBlank == U'|' || lastNonBlank == U',' || lastNonBlank == U':' ||
                               (following < text.size() && text[following] == '|');
        if (!continues) {
            return {std::string(text.substr(0, at)), std::string(text.substr(following))};
        }
        at = following;
    }
    return {std::string(text), std::string()};
}

std::vector<std::string> typeNames(std::string_view text) {
    std::vector<std::string> names;
    appendNames(text, 0, names);
    return names;
}

std::vector<TypeRef> annotationTypes(std::string_view text, const std::vector<TypeRef>& self) {
    std::vector<TypeRef> refs;
    for (std::string& name : typeNames(text)) {
        // self may stand for several types or for none. With an empty list it simply vanishes from
        // the result.
        if (name == "self") refs.insert(refs.end(), self.begin(), self.end());
        else refs.push_back(LuaNames::annotationRef(std::move(name)));
    }
    return refs;
}

// For "(exact) Point<T> : Shape, Base<X> note" the flag and "<T>" are skipped, the name is Point,
// and splitType ends the supers before "note", leaving Shape and Base.
std::optional<ClassLine> classAnnotation(std::string_view rest) {
    if (rest.starts_with('(')) {
        const std::size_t close = rest.find(')');
        // An unclosed flag leaves nothing to read, so the line yields no class.
        rest =
            close == std::string_view::npos ? std::string_view() : LuaText::trimLeadingBlanks(rest.substr(close + 1));
    }
    const std::string_view name = LuaText::leadingName(rest);
    if (name.empty()) return std::nullopt;
    rest.remove_prefix(name.size());
    if (rest.starts_with('<')) {
        const std::size_t close = rest.find('>');
        rest = close == std::string_view::npos ? std::string_view() : rest.substr(close + 1);
    }
    rest = LuaText::trimLeadingBlanks(rest);
    ClassLine line{.name = std::string(name)};
    if (!rest.starts_with(':')) return line;
    const std::string type = splitType(LuaText::trimLeadingBlanks(rest.substr(1))).first;
    // The loop works on views into type, which therefore has to be a named string that outlives
    // it.
    std::string_view pieces = type;
    while (!pieces.empty()) {
        const std::size_t comma = pieces.find(',');
        const std::string_view piece = pieces.substr(0, comma);
        if (!piece.empty())
            for (std::string& super : typeNames(piece)) line.supers.push_back(std::move(super));
        if (comma == std::string_view::npos) break;
        pieces.remove_prefix(comma + 1);
    }
    return line;
}

std::optional<ParamLine> paramAnnotation(std::string_view rest) {
    std::size_t end = 0;
    // The name runs up to the first blank and not just over name characters, so "..." is accepted
    // as well. "size? number the width" gives the name size and the type number.
    while (end < rest.size()) {
        std::size_t after = end;
        if (LuaText::isBlank(LuaText::next(rest, end, after))) break;
        end = after;
    }
    std::string_view name = rest.substr(0, end);
    if (name.empty()) return std::nullopt;
    if (name.back() == '?') name.remove_suffix(1);
    return ParamLine{std::string(name), splitType(LuaText::trimLeadingBlanks(rest.substr(end))).first};
}

std::vector<TypeRef> typeAnnotation(const std::vector<LuaDoc>& docs) {
    // Searched from the end, so the last type line wins, even if it names no class. The empty self
    // list means that "self" gives nothing here.
    for (auto it = docs.rbegin(); it != docs.rend(); ++it)
        if (it->tag == "type") return annotationTypes(splitType(it->rest).first, {});
    return {};
}

}  // namespace tolvan::LuaTypeText
