/*
 * Ranks the overloads a call may mean by setting its arguments against the parameters in each
 * candidate's signature, all by scanning text rather than parsing it. The arguments are cut from
 * the call's parentheses and typed from their own spelling or from an earlier declaration in the
 * same text. The plain dialect compares simple type names, while the C++ one also weighs pointers,
 * families of built-in types and template arguments. A C++ argument that stays untyped may carry
 * the name of what declares it, so typeFromDeclarations has to run after argumentsAt and before
 * orderByArguments to be of use. An unknown type scores neither way, so missing knowledge does not
 * push a candidate down.
 */
#include "TolvanSymbols/index/CallOverloads.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace tolvan::CallOverloads {
namespace {

// The casts here and below keep bytes above 127 from reaching the <cctype> functions as negative
// values, which is undefined behaviour. `$` counts because Java allows it in names.
bool isWordByte(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_' || c == '$'; }

// The result is a view into the same text, so it lives no longer than the text does.
std::string_view trimmed(std::string_view text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front())) != 0) text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())) != 0) text.remove_suffix(1);
    return text;
}

// The pieces of a list between `open` (the byte after its opening
// parenthesis) and its closing parenthesis, split at top-level commas;
// none when it does not close. Strings and nested brackets are skipped.
std::optional<std::vector<std::string_view>> listPieces(std::string_view text, std::size_t open, bool angles) {
    // Bounds the scan when a parenthesis is never closed; a list that has not ended within this
    // many bytes counts as one that does not close.
    constexpr std::size_t kMaxListBytes = 4096;
    std::vector<std::string_view> pieces;
    int depth = 0;
    std::size_t start = open;
    for (std::size_t at = open; at < text.size() && at - open < kMaxListBytes; ++at) {
        const char c = text[at];
        // Brackets and commas inside a literal must not count. The inner loop leaves `at` on the
        // closing quote and the outer loop steps past it; a backslash skips the byte after it, so
        // `"a\"b"` is one literal.
        if (c == '"' || c == '\'') {
            for (++at; at < text.size() && text[at] != c; ++at)
                if (text[at] == '\\') ++at;
            continue;
        }
        // One counter serves all kinds of bracket. With `angles`, `map<int, int> m, int n` gives
        // two pieces because the first comma is met at depth 1; a `)` met at depth 0 is the one
        // that ends the list.
        if (c == '(' || c == '[' || c == '{' || (angles && c == '<')) ++depth;
        else if ((c == ')' || c == ']' || c == '}' || (angles && c == '>')) && depth > 0) --depth;
        else if (c == ')') {
            const std::string_view last = trimmed(text.substr(start, at - start));
            // `()` gives no pieces at all, while an empty piece after a comma is kept so that the
            // count still matches the commas.
            if (!last.empty() || !pieces.empty()) pieces.push_back(last);
            return pieces;
        } else if (c == ',' && depth == 0) {
            pieces.push_back(trimmed(text.substr(start, at - start)));
            start = at + 1;
        }
    }
    return std::nullopt;
}

// The last name of a qualified or generic type: `java.util.List<T>` is List,
// `const std::string&` is string.
std::string simpleType(std::string_view type) {
    // Type arguments go first, otherwise the last name of `List<T>` would be sought behind the
    // `>`.
    if (const std::size_t angle = type.find('<'); angle != std::string_view::npos) type = type.substr(0, angle);
    type = trimmed(type);
    while (!type.empty() && (type.back() == '&' || type.back() == '*' || type.back() == ' ')) type.remove_suffix(1);
    std::size_t end = type.size();
    std::size_t start = end;
    while (start > 0 && isWordByte(type[start - 1])) --start;
    // A type that ends in another sign, such as `int[]`, leaves an empty name, which fit() treats
    // as unknown.
    return std::string(type.substr(start, end - start));
}

// Types that take one another's values: boxing, and the ways of writing text.
int typeClass(std::string_view type) {
    static constexpr std::array<std::pair<std::string_view, int>, 22> kClasses = {{
        {"int", 1},    {"Integer", 1}, {"long", 1},         {"Long", 1},        {"short", 1},   {"Short", 1},
        {"byte", 1},   {"Byte", 1},    {"size_t", 1},       {"boolean", 2},     {"Boolean", 2}, {"bool", 2},
        {"double", 3}, {"Double", 3},  {"float", 3},        {"Float", 3},       {"char", 4},    {"Character", 4},
        {"String", 5}, {"string", 5},  {"CharSequence", 5}, {"string_view", 5},
    }};
    for (const auto& [name, number] : kClasses)
        if (name == type) return number;
    // Zero means the type is in no class; takes() must not treat two zeros as a match, or any two
    // unlisted types would fit each other.
    return 0;
}

// Equal names match whatever they are; different names match just when both are listed in the same
// class, so an `Integer` parameter takes an `int` but `List` does not take `Map`.
bool takes(std::string_view parameter, std::string_view argument) {
    if (parameter == argument) return true;
    const int p = typeClass(parameter);
    return p != 0 && p == typeClass(argument);
}

// The type of the nearest declaration of `name` before `before`:
// `Type name`, `Type<...> name`, `const Type& name`.
std::optional<std::string> declaredType(std::string_view text, std::size_t before, std::string_view name,
                                        std::size_t* declaredAt = nullptr) {
    // Limits the cost of a name that occurs often in a long text: occurrences that start further
    // back than this are not looked at.
    constexpr std::size_t kMaxLookBack = 200'000;
    const std::size_t floor = before > kMaxLookBack ? before - kMaxLookBack : 0;
    // Goes from the nearest occurrence backwards. The test for 0 matters: `at - 1` would wrap
    // round to npos and start the search again from the end of the text.
    for (std::size_t at = text.rfind(name, before); at != std::string_view::npos && at >= floor;
         at = at == 0 ? std::string_view::npos : text.rfind(name, at - 1)) {
        // An occurrence inside a longer word is no use of the name: `count` must not be found in
        // `discount` or `counter`.
        if ((at > 0 && isWordByte(text[at - 1])) ||
            (at + name.size() < text.size() && isWordByte(text[at + name.size()])))
            continue;
        std::size_t end = at;
        // Newlines are not skipped, so the type has to stand on the same line as the name.
        while (end > 0 &&
               (text[end - 1] == ' ' || text[end - 1] == '\t' || text[end - 1] == '&' || text[end - 1] == '*'))
            --end;
        // Nothing between the name and what precedes it, as in `(name` or `.name`, means a use and
        // not a declaration.
        if (end == at || end == 0) continue;
        // Walks back to the `<` that matches the last `>`, so for `Map<String, List<X>> m` the
        // word read next is `Map` and not `List`.
        if (text[end - 1] == '>') {
            int depth = 0;
            std::size_t open = end;
            while (open > 0) {
                --open;
                if (text[open] == '>') ++depth;
                else if (text[open] == '<' && --depth == 0) break;
            }
            if (depth != 0) continue;
            end = open;
        }
        std::size_t start = end;
        while (start > 0 && isWordByte(text[start - 1])) --start;
        if (start == end) continue;
        const std::string_view type = text.substr(start, end - start);
        static constexpr std::array<std::string_view, 9> kNoTypes = {"return", "new",   "else", "case",  "throw",
                                                                     "yield",  "await", "in",   "delete"};
        // Words such as `return` stand before a name in the same way as a type does; these
        // occurrences are passed over and the search goes on further back.
        if (std::isdigit(static_cast<unsigned char>(type.front())) != 0 ||
            std::find(kNoTypes.begin(), kNoTypes.end(), type) != kNoTypes.end())
            continue;
        // This is taken as the nearest declaration but it does not spell its type. Searching on
        // could pick up an older variable of the same name, so the answer is none.
        if (type == "auto" || type == "var" || type == "final" || type == "const") return std::nullopt;
        // Written just on success; callers must not use the position after an empty result.
        if (declaredAt) *declaredAt = at;
        return std::string(type);
    }
    return std::nullopt;
}

// Types one argument of the plain dialect, from its first characters where it is a literal and
// from an earlier declaration where it is a bare name. Calls, member accesses and other
// expressions stay untyped. The names returned are ones typeClass() lists, or the simple name of a
// class.
std::optional<std::string> argumentType(std::string_view text, std::size_t callAt, std::string_view argument) {
    if (argument.empty()) return std::nullopt;
    const char first = argument.front();
    // The first byte decides, so a concatenation such as `"a" + n` is a String too.
    if (first == '"') return "String";
    if (first == '\'') return "char";
    if (argument == "true" || argument == "false") return "boolean";
    if (std::isdigit(static_cast<unsigned char>(first)) != 0 || (first == '-' && argument.size() > 1)) {
        const bool real = argument.find('.') != std::string_view::npos;
        const char last = static_cast<char>(std::tolower(static_cast<unsigned char>(argument.back())));
        // `double` answers for float literals as well, since typeClass() puts both in class 3:
        // `1.5` and `2f` each fit a `float` parameter.
        if (real || last == 'f' || last == 'd') return "double";
        return last == 'l' ? "long" : "int";
    }
    // `new ArrayList<String>(n)` is cut at the parenthesis and gives `ArrayList`. Without a
    // parenthesis the length is larger than the rest, and substr stops at the end.
    if (argument.starts_with("new ")) return simpleType(argument.substr(4, argument.find('(') - 4));
    if (std::all_of(argument.begin(), argument.end(), isWordByte)) return declaredType(text, callAt, argument);
    return std::nullopt;
}

// C++ types as overloads tell them apart: the name of a built-in type in
// full (`unsigned long`, `long double`), else the last name of the type;
// a pointer or an array is a pointer to it.
struct CppType {
    // Empty when no type name could be read; callers check this before they rely on the other
    // fields.
    std::string base;
    bool pointer = false;
    std::string arguments;  // the template's arguments, without spaces: `wchar_t` of `basic_istream<wchar_t>`
};

bool isBuiltinWord(std::string_view word) {
    static constexpr std::array<std::string_view, 14> kWords = {
        "unsigned", "signed", "short", "long",    "int",     "char",     "double",
        "float",    "bool",   "void",  "wchar_t", "char8_t", "char16_t", "char32_t",
    };
    return std::find(kWords.begin(), kWords.end(), word) != kWords.end();
}

// Brings the spellings of a built-in type to one name whatever the order of its words: `long
// unsigned int` and `unsigned long` both give `unsigned long`. The names must stay those that
// familyOf() lists, or the type drops out of its family.
std::string builtinName(const std::vector<std::string_view>& words) {
    const auto has = [&](std::string_view w) { return std::find(words.begin(), words.end(), w) != words.end(); };
    const bool isUnsigned = has("unsigned");
    const auto longs = std::count(words.begin(), words.end(), "long");
    // Tested before the integers, because `long double` also contains `long`.
    if (has("double")) return longs > 0 ? "long double" : "double";
    for (std::string_view w : {"float", "bool", "void", "wchar_t", "char8_t", "char16_t", "char32_t"})
        if (has(w)) return std::string(w);
    // Plain, signed and unsigned char are three distinct types in C++, so each keeps its own name.
    if (has("char")) return isUnsigned ? "unsigned char" : has("signed") ? "signed char" : "char";
    const std::string integer = longs >= 2 ? "long long" : longs == 1 ? "long" : has("short") ? "short" : "int";
    if (!isUnsigned) return integer;
    return integer == "int" ? "unsigned" : "unsigned " + integer;
}

// Reads a written type in one pass. Names outside angle brackets are gathered as words, a `*` or
// `[` outside them marks a pointer, and what is inside them goes to `arguments`. For `const
// std::map<int, Foo*>&` that gives base `map`, no pointer and arguments `int,Foo*`. References
// leave no trace, so `T` and `T&` compare as equal.
CppType cppType(std::string_view type) {
    CppType out;
    std::vector<std::string_view> words;
    int depth = 0;
    for (std::size_t at = 0; at < type.size();) {
        const char c = type[at];
        // Each new outermost list replaces the one before, so of `A<int>::B<char>` only `char` is
        // kept.
        if (c == '<') {
            if (depth++ == 0) out.arguments.clear();
        } else if (c == '>' && depth > 0) --depth;
        // By now the depth already counts this byte: the outermost `<` is left out by the depth-1
        // test and the outermost `>` by being back at depth 0, while nested brackets are copied.
        if (depth > 0 && !(depth == 1 && c == '<') && c != ' ') out.arguments += c;
        else if (depth == 0 && (c == '*' || c == '[')) out.pointer = true;
        if (!isWordByte(c) || depth > 0) {
            ++at;
            continue;
        }
        std::size_t end = at;
        while (end < type.size() && isWordByte(type[end])) ++end;
        const std::string_view word = type.substr(at, end - at);
        std::size_t next = end;
        while (next < type.size() && type[next] == ' ') ++next;
        // A word followed by `::` names a namespace or class around the type and is dropped, so
        // `std::string` and `string` compare as equal.
        const bool qualifier = type.substr(next).starts_with("::");
        static constexpr std::array<std::string_view, 15> kSkipped = {
            "const",  "volatile", "struct", "class",     "enum",     "typename", "register", "mutable",
            "static", "inline",   "extern", "constexpr", "explicit", "virtual",  "friend"};
        // Words that start with a digit are array sizes, as in `char[8]`, and are no part of the
        // type's name.
        if (!qualifier && std::find(kSkipped.begin(), kSkipped.end(), word) == kSkipped.end() &&
            std::isdigit(static_cast<unsigned char>(word.front())) == 0)
            words.push_back(word);
        at = end;
    }
    if (words.empty()) return out;
    // Built-in words are joined into one name. Otherwise the last word wins, so a macro in front,
    // as in `SOME_API Foo`, is passed over.
    if (std::all_of(words.begin(), words.end(), isBuiltinWord)) out.base = builtinName(words);
    else out.base = std::string(words.back());
    return out;
}

// Groups of built-in types for scoring: within one family an argument scores higher than across
// two. None covers classes and also `void`.
enum class Family { None, Integral, Floating, Bool, Char };

// Expects names as builtinName() and numberType() spell them, or a common alias such as
// `uint32_t`. No alias is resolved to its width, so `int` and `int64_t` are different names in one
// family.
Family familyOf(std::string_view base) {
    static constexpr std::array<std::string_view, 24> kIntegral = {
        "int",       "unsigned",       "long",     "unsigned long", "long long", "unsigned long long",
        "short",     "unsigned short", "size_t",   "ssize_t",       "ptrdiff_t", "intptr_t",
        "uintptr_t", "int8_t",         "uint8_t",  "int16_t",       "uint16_t",  "int32_t",
        "uint32_t",  "int64_t",        "uint64_t", "intmax_t",      "uintmax_t", "off_t",
    };
    if (std::find(kIntegral.begin(), kIntegral.end(), base) != kIntegral.end()) return Family::Integral;
    if (base == "float" || base == "double" || base == "long double") return Family::Floating;
    if (base == "bool") return Family::Bool;
    if (base == "char" || base == "wchar_t" || base == "char8_t" || base == "char16_t" || base == "char32_t" ||
        base == "signed char" || base == "unsigned char")
        return Family::Char;
    return Family::None;
}

// `void` has no family, so it has to be named separately here.
bool isBuiltin(std::string_view base) { return base == "void" || familyOf(base) != Family::None; }

// A name that holds characters: `char_t`, `TCHAR`, `XML_Char`.
bool isCharLike(std::string_view base) {
    // A substring test without regard to case, which `char` and `wchar_t` pass as well as the
    // names projects choose.
    std::string lower(base);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); });
    return lower.find("char") != std::string::npos;
}

// A class that a string literal converts to: std::string, string_view and
// a project's own string type.
bool isStringClass(std::string_view base) {
    // The test is loose in the same way: `wstring`, `string_view` and `MyString` all pass.
    std::string lower(base);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); });
    return lower.find("string") != std::string::npos;
}

// A template's type parameter by the way such names are written: `T`, `U2`.
bool looksLikeTypeParameter(std::string_view base) {
    return !base.empty() && base.size() <= 2 && std::isupper(static_cast<unsigned char>(base.front())) != 0;
}

// Types a numeric literal by its base, point, exponent and suffix, or gives none when the text is
// not one. `42` is int, `10ull` unsigned long long, `5uz` size_t and `1.5f` float.
std::optional<CppType> numberType(std::string_view number) {
    if (number.starts_with('-') || number.starts_with('+')) number.remove_prefix(1);
    if (number.empty() || std::isdigit(static_cast<unsigned char>(number.front())) == 0) {
        if (!number.starts_with('.') || number.size() < 2) return std::nullopt;
    }
    std::string lower(number);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); });
    // The signs are let through for exponents such as `1e-5`; a space, bracket or other operator
    // rules the text out.
    if (!std::all_of(lower.begin(), lower.end(),
                     [](char c) { return isWordByte(c) || c == '.' || c == '-' || c == '+'; }))
        return std::nullopt;
    // Found first because `e` is a digit in hexadecimal: `0x1e` is an int, not a number with an
    // exponent.
    const bool hex = lower.starts_with("0x") || lower.starts_with("0b");
    const bool real = !hex && (lower.find('.') != std::string::npos || lower.find('e') != std::string::npos);
    if (real) {
        if (lower.ends_with('f')) return CppType{"float"};
        if (lower.ends_with('l')) return CppType{"long double"};
        return CppType{"double"};
    }
    // None of the suffix letters is a hexadecimal digit, so stripping them from the end stops at
    // the number itself: `0xFFul` leaves the suffix `ul`.
    std::size_t end = lower.size();
    while (end > 0 && (lower[end - 1] == 'u' || lower[end - 1] == 'l' || lower[end - 1] == 'z')) --end;
    const std::string_view suffix = std::string_view(lower).substr(end);
    const bool isUnsigned = suffix.find('u') != std::string_view::npos;
    const auto longs = std::count(suffix.begin(), suffix.end(), 'l');
    if (suffix.find('z') != std::string_view::npos) return CppType{"size_t"};
    const std::string integer = longs >= 2 ? "long long" : longs == 1 ? "long" : "int";
    if (!isUnsigned) return CppType{integer};
    return CppType{integer == "int" ? "unsigned" : "unsigned " + integer};
}

// The character type a literal's prefix gives: `L"..."` holds wchar_t.
std::optional<std::string> literalCharacter(std::string_view argument, char quote) {
    // The longest prefix, `u8R`, has three letters, so a quote further in belongs to something
    // inside the argument. For `'"'` the double quote is at 1 behind a single quote, which is no
    // known prefix, and the later test for a character literal gets its turn.
    const std::size_t open = argument.find(quote);
    if (open == std::string_view::npos || open > 3) return std::nullopt;
    std::string_view prefix = argument.substr(0, open);
    // `R` changes how the literal is written and not what it holds, so `LR` reads as `L`.
    if (quote == '"' && prefix.ends_with('R')) prefix.remove_suffix(1);
    if (prefix.empty() || prefix == "u8") return "char";
    if (prefix == "L") return "wchar_t";
    if (prefix == "u") return "char16_t";
    if (prefix == "U") return "char32_t";
    return std::nullopt;
}

// The name a call of a function or a method ends in: `attribute` of
// `node.attribute(name)`; none for anything else.
std::optional<std::string_view> calledName(std::string_view argument) {
    if (argument.empty() || argument.back() != ')') return std::nullopt;
    int depth = 0;
    // The match is sought from the last `)` backwards, which skips calls nested in the arguments:
    // `f(g(x))` gives `f`.
    std::size_t open = argument.size();
    while (open > 0) {
        --open;
        if (argument[open] == ')') ++depth;
        else if (argument[open] == '(' && --depth == 0) break;
    }
    // A parenthesis that opens at the very start, as in `(a + b)`, groups an expression and has no
    // name before it.
    if (depth != 0 || open == 0) return std::nullopt;
    std::size_t start = open;
    while (start > 0 && isWordByte(argument[start - 1])) --start;
    if (start == open || std::isdigit(static_cast<unsigned char>(argument[start])) != 0) return std::nullopt;
    // What stands before the name is an object or a qualifier; anything else is no plain call.
    if (start > 0 && !(argument[start - 1] == '.' || argument.substr(0, start).ends_with("->") ||
                       argument.substr(0, start).ends_with("::")))
        return std::nullopt;
    // A view into the argument, so whoever keeps the name longer has to copy it.
    return argument.substr(start, open - start);
}

// The type the nearest earlier declaration of function `name` in the text
// returns: `Type name(` or `Type Class::name(`.
std::optional<CppType> returnType(std::string_view text, std::size_t before, std::string_view name) {
    constexpr std::size_t kMaxLookBack = 400'000;
    const std::size_t floor = before > kMaxLookBack ? before - kMaxLookBack : 0;
    for (std::size_t at = text.rfind(name, before); at != std::string_view::npos && at >= floor;
         at = at == 0 ? std::string_view::npos : text.rfind(name, at - 1)) {
        // At position 0 there is no room for a type in front, and behind a word byte this is the
        // tail of a longer name.
        if (at == 0 || isWordByte(text[at - 1])) continue;
        std::size_t after = at + name.size();
        if (after < text.size() && isWordByte(text[after])) continue;
        while (after < text.size() && text[after] == ' ') ++after;
        // Just a name followed by `(` can declare a function; variables and other uses of the same
        // name are passed over.
        if (after >= text.size() || text[after] != '(') continue;
        std::size_t end = at;
        // Over the qualifier, `Class::` and `ns::Class::`.
        while (end >= 2 && text.substr(end - 2, 2) == "::") {
            end -= 2;
            while (end > 0 && isWordByte(text[end - 1])) --end;
        }
        std::size_t typeEnd = end;
        while (typeEnd > 0 && (text[typeEnd - 1] == ' ' || text[typeEnd - 1] == '&' || text[typeEnd - 1] == '*'))
            --typeEnd;
        // A declaration has a gap and then a type before the name. This drops calls such as
        // `x.name(`, where nothing separates them, and `= name(`, where the byte before the gap
        // ends no type.
        if (typeEnd == end || typeEnd == 0 || !(isWordByte(text[typeEnd - 1]) || text[typeEnd - 1] == '>')) continue;
        std::size_t start = typeEnd;
        // Goes back to the start of the statement or line, at most 200 bytes, so that all words of
        // `const unsigned long` are read and not just the last.
        while (start > 0 && text[start - 1] != ';' && text[start - 1] != '{' && text[start - 1] != '}' &&
               text[start - 1] != '\n' && text[start - 1] != '(' && text[start - 1] != ',' && end - start < 200)
            --start;
        const std::string_view written = text.substr(start, end - start);
        std::size_t word = typeEnd;
        while (word > start && isWordByte(text[word - 1])) --word;
        const std::string_view last = text.substr(word, typeEnd - word);
        static constexpr std::array<std::string_view, 7> kNoTypes = {"return", "new",    "else",     "case",
                                                                     "throw",  "delete", "co_return"};
        // `return name(` has the shape of a declaration but is a call, so an earlier occurrence is
        // tried.
        if (std::find(kNoTypes.begin(), kNoTypes.end(), last) != kNoTypes.end()) continue;
        // Here the function itself was found but gives no usable type, so the search ends instead
        // of falling back on another function with the same name.
        if (last == "auto" || last == "void") return std::nullopt;
        CppType type = cppType(written);
        if (type.base.empty()) return std::nullopt;
        return type;
    }
    return std::nullopt;
}

// The type of the nearest declaration of variable `name` before `before`,
// as C++ writes it: `const char* name`, `unsigned int name`, `char name[8]`.
std::optional<CppType> declaredCppType(std::string_view text, std::size_t before, std::string_view name) {
    std::size_t at = 0;
    // declaredType() finds the place and turns down what is no declaration, but its result is one
    // word: `int` for `unsigned int n`. Just the position is used, and the full type is read again
    // from there.
    if (!declaredType(text, before, name, &at)) return std::nullopt;
    // The declaration's whole type: back from the name to the start of its statement.
    std::size_t start = at;
    while (start > 0 && text[start - 1] != ';' && text[start - 1] != '{' && text[start - 1] != '}' &&
           text[start - 1] != '(' && text[start - 1] != ',' && text[start - 1] != '\n' && at - start < 200)
        --start;
    CppType type = cppType(text.substr(start, at - start));
    if (type.base.empty()) return std::nullopt;
    std::size_t after = at + name.size();
    while (after < text.size() && text[after] == ' ') ++after;
    // An array passed to a call decays to a pointer, so `char name[8]` is typed like `char* name`.
    if (after < text.size() && text[after] == '[') type.pointer = true;
    return type;
}

// Types one C++ argument, trying the plainest forms first. Where the text before the call does not
// show the type, a name left in `out` tells typeFromDeclarations what to look for; `out.type`
// itself is left for the caller to set. An empty result with no name in `out` means the expression
// is not understood.
std::optional<CppType> cppArgumentType(std::string_view text, std::size_t callAt, std::string_view argument,
                                       Argument& out) {
    if (argument.empty()) return std::nullopt;
    if (const auto character = literalCharacter(argument, '"')) return CppType{*character, true};
    if (const auto character = literalCharacter(argument, '\'')) return CppType{*character};
    if (argument == "true" || argument == "false") return CppType{"bool"};
    if (const auto number = numberType(argument)) return number;
    // A macro that wraps a string literal, as `TEXT("name")` does.
    if (const std::size_t open = argument.find('(');
        open != std::string_view::npos && open > 0 && argument.back() == ')' &&
        std::all_of(argument.begin(), argument.begin() + open, [](char c) {
            return std::isupper(static_cast<unsigned char>(c)) != 0 ||
                   std::isdigit(static_cast<unsigned char>(c)) != 0 || c == '_';
        })) {
        const std::string_view inner = trimmed(argument.substr(open + 1, argument.size() - open - 2));
        // The closing quote is checked too, so a macro with a further argument after the string,
        // `M("a", n)`, gives none.
        if (const auto character = literalCharacter(inner, '"'); character && inner.back() == '"')
            return CppType{*character, true};
        return std::nullopt;
    }
    for (std::string_view cast : {"static_cast<", "const_cast<", "reinterpret_cast<"})
        if (argument.starts_with(cast)) {
            // The type is what stands between the brackets: `static_cast<const char*>(p)` gives a
            // pointer to char.
            const std::size_t close = argument.find(">(");
            if (close == std::string_view::npos) return std::nullopt;
            return cppType(argument.substr(cast.size(), close - cast.size()));
        }
    // Has to come before calledName(), which would take `sizeof(x)` for a call of a function named
    // `sizeof`.
    if (argument.starts_with("sizeof")) return CppType{"size_t"};
    if (const auto called = calledName(argument)) {
        // A return type seen earlier in this text wins; otherwise the function's name is left for
        // a look through declarations elsewhere.
        if (auto type = returnType(text, callAt, *called)) return type;
        out.declaredBy = std::string(*called);
        out.declaredByCall = true;
        return std::nullopt;
    }
    bool address = false;
    if (argument.starts_with('&')) {
        address = true;
        argument = trimmed(argument.substr(1));
    }
    // A member of an object, `cell.width`, `node->next`: its class declares it.
    const std::size_t dot = argument.rfind('.');
    const std::size_t arrow = argument.rfind("->");
    // The later separator splits off the field: in `a.b->c` the arrow is later and the field is
    // `c`. npos is the largest size_t, so a plain max would choose the separator that is absent.
    const std::size_t member = dot == std::string_view::npos     ? arrow
                               : arrow == std::string_view::npos ? dot
                                                                 : std::max(dot, arrow);
    if (member != std::string_view::npos) {
        const std::string_view object = argument.substr(0, member);
        const std::string_view field = argument.substr(member + (member == arrow ? 2 : 1));
        const auto objectByte = [](char c) { return isWordByte(c) || c == '.' || c == '-' || c == '>'; };
        // An object with a call or an index in it, such as `rows[0].width`, is not followed and
        // leaves no name behind.
        if (field.empty() || object.empty() || !std::all_of(field.begin(), field.end(), isWordByte) ||
            !std::all_of(object.begin(), object.end(), objectByte) ||
            std::isdigit(static_cast<unsigned char>(field.front())) != 0)
            return std::nullopt;
        out.declaredBy = std::string(field);
        out.address = address;
        return std::nullopt;
    }
    // `nullptr`, `NULL` and `this` are made of word bytes but are declared nowhere, so looking for
    // them would be pointless.
    if (argument.empty() || !std::all_of(argument.begin(), argument.end(), isWordByte) ||
        std::isdigit(static_cast<unsigned char>(argument.front())) != 0 || argument == "nullptr" ||
        argument == "NULL" || argument == "this")
        return std::nullopt;
    std::optional<CppType> type = declaredCppType(text, callAt, argument);
    if (!type) {
        // A member the class declares in another file.
        out.declaredBy = std::string(argument);
        out.address = address;
        return std::nullopt;
    }
    if (address) {
        if (type->pointer) return std::nullopt;  // a pointer to a pointer: nothing here reads those
        type->pointer = true;
    }
    return type;
}

// Joins base and arguments into the one string that Argument carries; cppTakes() splits it again
// at the first `<`, which a base never contains.
std::optional<std::string> writtenType(const CppType& type) {
    return type.arguments.empty() ? type.base : type.base + "<" + type.arguments + ">";
}

struct CppParameter {
    CppType type;
    bool defaulted = false;
};

// `fixed` holds the parameters before a `...`. With `varargs` set, arguments beyond them are
// accepted but not scored.
struct CppParameters {
    std::vector<CppParameter> fixed;
    bool varargs = false;
};

std::optional<CppParameters> cppParameters(std::string_view signature, std::string_view name) {
    std::size_t at = signature.find(name);
    while (at != std::string_view::npos && at > 0 && isWordByte(signature[at - 1])) at = signature.find(name, at + 1);
    if (at == std::string_view::npos) return std::nullopt;
    // Only blanks may stand between the name and its parenthesis; anything else means the
    // signature is not read, and cppFit() gives its middle score.
    const std::size_t open = signature.find('(', at + name.size());
    if (open == std::string_view::npos || trimmed(signature.substr(at + name.size(), open - at - name.size())).size())
        return std::nullopt;
    const std::optional<std::vector<std::string_view>> pieces = listPieces(signature, open + 1, true);
    if (!pieces) return std::nullopt;
    CppParameters out;
    for (std::string_view piece : *pieces) {
        // C's way of writing an empty list: `f(void)` has no parameters.
        if (piece == "void" && pieces->size() == 1) break;
        CppParameter parameter;
        if (const std::size_t equals = piece.find('='); equals != std::string_view::npos) {
            piece = trimmed(piece.substr(0, equals));
            parameter.defaulted = true;
        }
        // Covers both C's `...` and a parameter pack such as `Args&&... args`. Either one ends the
        // list of fixed parameters.
        if (piece.find("...") != std::string_view::npos) {
            out.varargs = true;
            break;
        }
        std::size_t nameStart = piece.size();
        while (nameStart > 0 && isWordByte(piece[nameStart - 1])) --nameStart;
        std::string_view type = trimmed(piece.substr(0, nameStart));
        // A parameter without a name, or one whose last word is its type's (`unsigned int`).
        const std::string_view last = piece.substr(nameStart);
        // Taking off the last word would hurt three forms: for `Foo` nothing would be left, for
        // `std::string` just `std::`, and `unsigned int` would lose its `int`. In these cases the
        // whole piece is the type.
        if (type.empty() || type.ends_with("::") || isBuiltinWord(last) || last == "const") type = piece;
        parameter.type = cppType(type);
        out.fixed.push_back(std::move(parameter));
    }
    return out;
}

// How well one argument goes to one parameter: an exact type most, one of
// its family less, and a type it cannot take below nothing known.
int cppTakes(const Argument& argument, const CppType& parameter) {
    // Zero leaves the total as it is, so an argument of unknown type does not count for or against
    // an overload.
    if (!argument.type || parameter.base.empty()) return 0;
    constexpr int kExact = 12, kFamily = 10, kOtherArguments = 9, kConverts = 8, kTemplate = 6, kArithmetic = 4,
                  kNot = -20;
    const std::string_view written = *argument.type;
    const std::string_view a = written.substr(0, written.find('<'));
    // Takes off the base and both outer brackets: `vector<int>` has 11 bytes and its base 6, so 3
    // bytes are read from position 7, which is `int`.
    const std::string_view templateArguments =
        a.size() < written.size() ? written.substr(a.size() + 1, written.size() - a.size() - 2) : std::string_view();
    const std::string& p = parameter.base;
    // Type arguments tell two types apart just when both sides show them: `vector<int>` to
    // `vector<char>` scores 9, but to a bare `vector` it scores 12.
    if (a == p && argument.pointer == parameter.pointer)
        return templateArguments.empty() || parameter.arguments.empty() || templateArguments == parameter.arguments
                   ? kExact
                   : kOtherArguments;
    if (argument.pointer && parameter.pointer) {
        // Pointers to different built-in types do not convert, apart from any of them to `void*`:
        // `int*` scores 6 there and -20 for `char*`.
        if (isBuiltin(a) && isBuiltin(p)) return p == "void" ? kTemplate : kNot;
        if (isCharLike(a) && isCharLike(p)) return kFamily;
        // Pointers to two different classes stay at 0, since one class may derive from the other
        // and the names alone do not show it.
        return looksLikeTypeParameter(p) ? kTemplate : 0;
    }
    if (argument.pointer) {
        // A string literal or `char*` can build a string object, so this ranks above a template
        // parameter but below another character pointer.
        if (isCharLike(a) && isStringClass(p)) return kConverts;
        if (looksLikeTypeParameter(p)) return kTemplate;
        if (isBuiltin(p) || a == p) return kNot;
        // A string literal goes to no other class.
        return isCharLike(a) && familyOf(a) == Family::Char ? kNot : 0;
    }
    if (parameter.pointer) {
        if (argument.text == "0") return 0;  // the null pointer
        // A known value does not become a pointer, so `int` to `char*` scores -20. With an
        // unrelated class name nothing is known.
        return isBuiltin(a) || a == p ? kNot : 0;
    }
    const Family fa = familyOf(a);
    const Family fp = familyOf(p);
    // `int` to `size_t` scores 10 and `int` to `double` 4, so the overload for whole numbers is
    // preferred while the other stays possible.
    if (fa != Family::None && fp != Family::None) return fa == fp ? kFamily : kArithmetic;
    if (fa != Family::None && isStringClass(p)) return kNot;
    if (isStringClass(a) && isStringClass(p)) return kFamily;
    if (isStringClass(a) && fp != Family::None) return kNot;
    return looksLikeTypeParameter(p) ? kTemplate : 0;
}

}  // namespace

std::optional<std::vector<Argument>> argumentsAt(std::string_view text, std::size_t nameEnd, Dialect dialect) {
    std::size_t at = nameEnd;
    while (at < text.size() && (text[at] == ' ' || text[at] == '\t')) ++at;
    // Without a list there is nothing to compare: the name is used here but not called.
    if (at >= text.size() || text[at] != '(') return std::nullopt;
    // In a call `<` is mostly a comparison. Counted as a bracket, the one in `f(a < b, c)` would
    // hide the comma and the closing parenthesis.
    const std::optional<std::vector<std::string_view>> pieces = listPieces(text, at + 1, false);
    if (!pieces) return std::nullopt;
    std::vector<Argument> arguments;
    for (std::string_view piece : *pieces) {
        if (dialect == Dialect::Plain) {
            // `nameEnd` bounds the search for declarations, so a variable declared after the call
            // is not considered.
            arguments.push_back({std::string(piece), argumentType(text, nameEnd, piece)});
            continue;
        }
        Argument argument{std::string(piece), std::nullopt};
        if (const std::optional<CppType> type = cppArgumentType(text, nameEnd, piece, argument)) {
            argument.type = writtenType(*type);
            argument.pointer = type->pointer;
        }
        // An untyped argument is added too: the position of an argument decides which parameter it
        // is compared with, and the count decides which overloads fit.
        arguments.push_back(std::move(argument));
    }
    return arguments;
}

std::optional<std::vector<std::string>> parameterTypes(std::string_view signature, std::string_view name) {
    std::size_t at = signature.find(name);
    while (at != std::string_view::npos && at > 0 && isWordByte(signature[at - 1])) at = signature.find(name, at + 1);
    if (at == std::string_view::npos) return std::nullopt;
    const std::size_t open = signature.find('(', at + name.size());
    if (open == std::string_view::npos || trimmed(signature.substr(at + name.size(), open - at - name.size())).size())
        return std::nullopt;
    // A declaration's `<` opens type arguments: `std::map<int, int>` is one parameter.
    const std::optional<std::vector<std::string_view>> pieces = listPieces(signature, open + 1, true);
    if (!pieces) return std::nullopt;
    std::vector<std::string> types;
    for (std::string_view piece : *pieces) {
        if (piece == "void" && pieces->size() == 1) break;  // C's empty list
        // The default value goes before the name is looked for, or the last word of `int n = kMax`
        // would be `kMax`.
        if (const std::size_t equals = piece.find('='); equals != std::string_view::npos)
            piece = trimmed(piece.substr(0, equals));
        // Annotations and modifiers go; the name after the type goes too.
        while (piece.starts_with('@')) {
            // For `@Named("x") String s` the name is skipped and then the parentheses, which
            // leaves `String s`. `end` is at least 1, so each round shortens the piece and the
            // loop ends.
            std::size_t end = 1;
            while (end < piece.size() && isWordByte(piece[end])) ++end;
            if (end < piece.size() && piece[end] == '(')
                if (const std::size_t close = piece.find(')', end); close != std::string_view::npos) end = close + 1;
            piece = trimmed(piece.substr(end));
        }
        const std::size_t dots = piece.find("...");
        const bool varargs = dots != std::string_view::npos;
        std::size_t nameStart = piece.size();
        while (nameStart > 0 && isWordByte(piece[nameStart - 1])) --nameStart;
        // In `String... names` the dots come before the name, so the type is cut at the dots.
        std::string_view type = trimmed(piece.substr(0, varargs ? std::min(dots, nameStart) : nameStart));
        if (type.empty()) type = piece;  // a C++ parameter without a name
        std::string simple = simpleType(type);
        // The dots are put back on the simple name, since fit() recognises an open-ended list by
        // them.
        if (varargs) simple += "...";
        types.push_back(std::move(simple));
    }
    return types;
}

// Scores a plain-dialect candidate: 100 for a matching count, plus or minus 10 for each argument
// whose type is known on both sides. `f("a", 1)` against (String, int) gives 120 and against (int,
// int) 100. A signature that could not be read gets 50, ahead of a wrong count, which gets 0.
int fit(const std::vector<Argument>& arguments, const std::optional<std::vector<std::string>>& parameters) {
    if (!parameters) return 50;
    const bool varargs = !parameters->empty() && parameters->back().ends_with("...");
    const std::size_t fixed = varargs ? parameters->size() - 1 : parameters->size();
    // An open-ended list needs just its fixed parameters: `format(String, Object...)` takes one
    // argument or more.
    if (varargs ? arguments.size() < fixed : arguments.size() != fixed) return 0;
    int score = 100;
    for (std::size_t i = 0; i < arguments.size() && i < fixed; ++i) {
        const std::string& parameter = (*parameters)[i];
        if (!arguments[i].type || parameter.empty()) continue;
        score += takes(parameter, *arguments[i].type) ? 10 : -10;
    }
    return score;
}

// Fills in an argument's type from declaration lines the caller found, each read alone. Every line
// that shows a type has to agree on it. With `int width;` twice the result is int, but a `float
// width;` among them leaves the argument untyped, since nothing tells which class is meant. An
// argument that already has a type is not changed.
void typeFromDeclarations(Argument& argument, const std::vector<std::string_view>& lines) {
    if (argument.type || argument.declaredBy.empty()) return;
    std::optional<CppType> agreed;
    for (std::string_view line : lines) {
        const std::optional<CppType> type = argument.declaredByCall
                                                ? returnType(line, line.size(), argument.declaredBy)
                                                : declaredCppType(line, line.size(), argument.declaredBy);
        if (!type) continue;
        if (agreed &&
            (agreed->base != type->base || agreed->pointer != type->pointer || agreed->arguments != type->arguments))
            return;
        agreed = type;
    }
    // The address of a pointer would be a pointer to a pointer, which CppType cannot express.
    if (!agreed || (argument.address && agreed->pointer)) return;
    argument.type = writtenType(*agreed);
    argument.pointer = agreed->pointer || argument.address;
}

// Scores a C++ candidate from 100 by the sum of cppTakes(). For `f(5)`, `f(int)` gets 112,
// `f(double)` 104 and `f(std::string)` 80; `f(int, int)` gets 92, as the missing argument costs 20
// once, however many are missing.
int cppFit(const std::vector<Argument>& arguments, std::string_view signature, std::string_view name) {
    const std::optional<CppParameters> parameters = cppParameters(signature, name);
    if (!parameters) return 50;
    const std::size_t fixed = parameters->fixed.size();
    if (arguments.size() > fixed && !parameters->varargs) return 0;
    int score = 100;
    // Parameters left unwritten must have defaults. A definition's line
    // shows none where its declaration's does, so the lines that show them
    // count for no more than those that do not.
    if (arguments.size() < fixed) score -= 20;
    for (std::size_t i = 0; i < arguments.size() && i < fixed; ++i)
        score += cppTakes(arguments[i], parameters->fixed[i].type);
    return score;
}

// Reorders just the overloads of the first hit, those with the same path, container and name,
// among the places they already hold. Other hits do not move: if A1, B, A2 come in and A2 fits
// better, the result is A2, B, A1.
void orderByArguments(std::vector<SymbolHit>& hits, const std::vector<Argument>& arguments, Dialect dialect) {
    if (hits.size() < 2) return;
    const SymbolHit& first = hits.front();
    std::vector<std::size_t> group;
    for (std::size_t i = 0; i < hits.size(); ++i)
        if (hits[i].path == first.path && hits[i].container == first.container && hits[i].name == first.name)
            group.push_back(i);
    if (group.size() < 2) return;
    // Holds copies of the hits, because the write-back below overwrites places whose hits may
    // still be needed.
    std::vector<std::pair<int, SymbolHit>> scored;
    for (std::size_t i : group)
        scored.emplace_back(dialect == Dialect::Cpp ? cppFit(arguments, hits[i].signature, hits[i].name)
                                                    : fit(arguments, parameterTypes(hits[i].signature, hits[i].name)),
                            hits[i]);
    // Stable, so overloads with equal scores keep the order they came in, and arguments that tell
    // nothing apart change nothing.
    std::stable_sort(scored.begin(), scored.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    for (std::size_t k = 0; k < group.size(); ++k) hits[group[k]] = std::move(scored[k].second);
}

}  // namespace tolvan::CallOverloads
