#include "TolvanSymbols/index/CallOverloads.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace tolvan::CallOverloads {
namespace {

bool isWordByte(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_' || c == '$'; }

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front())) != 0) text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())) != 0) text.remove_suffix(1);
    return text;
}

// The pieces of a list between `open` (the byte after its opening
// parenthesis) and its closing parenthesis, split at top-level commas;
// none when it does not close. Strings and nested brackets are skipped.
std::optional<std::vector<std::string_view>> listPieces(std::string_view text, std::size_t open, bool angles) {
    constexpr std::size_t kMaxListBytes = 4096;
    std::vector<std::string_view> pieces;
    int depth = 0;
    std::size_t start = open;
    for (std::size_t at = open; at < text.size() && at - open < kMaxListBytes; ++at) {
        const char c = text[at];
        if (c == '"' || c == '\'') {
            for (++at; at < text.size() && text[at] != c; ++at)
                if (text[at] == '\\') ++at;
            continue;
        }
        if (c == '(' || c == '[' || c == '{' || (angles && c == '<')) ++depth;
        else if ((c == ')' || c == ']' || c == '}' || (angles && c == '>')) && depth > 0) --depth;
        else if (c == ')') {
            const std::string_view last = trimmed(text.substr(start, at - start));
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
    if (const std::size_t angle = type.find('<'); angle != std::string_view::npos) type = type.substr(0, angle);
    type = trimmed(type);
    while (!type.empty() && (type.back() == '&' || type.back() == '*' || type.back() == ' ')) type.remove_suffix(1);
    std::size_t end = type.size();
    std::size_t start = end;
    while (start > 0 && isWordByte(type[start - 1])) --start;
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
    return 0;
}

bool takes(std::string_view parameter, std::string_view argument) {
    if (parameter == argument) return true;
    const int p = typeClass(parameter);
    return p != 0 && p == typeClass(argument);
}

// The type of the nearest declaration of `name` before `before`:
// `Type name`, `Type<...> name`, `const Type& name`.
std::optional<std::string> declaredType(std::string_view text, std::size_t before, std::string_view name) {
    constexpr std::size_t kMaxLookBack = 200'000;
    const std::size_t floor = before > kMaxLookBack ? before - kMaxLookBack : 0;
    for (std::size_t at = text.rfind(name, before); at != std::string_view::npos && at >= floor;
         at = at == 0 ? std::string_view::npos : text.rfind(name, at - 1)) {
        if ((at > 0 && isWordByte(text[at - 1])) ||
            (at + name.size() < text.size() && isWordByte(text[at + name.size()])))
            continue;
        std::size_t end = at;
        while (end > 0 &&
               (text[end - 1] == ' ' || text[end - 1] == '\t' || text[end - 1] == '&' || text[end - 1] == '*'))
            --end;
        if (end == at || end == 0) continue;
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
        if (std::isdigit(static_cast<unsigned char>(type.front())) != 0 ||
            std::find(kNoTypes.begin(), kNoTypes.end(), type) != kNoTypes.end())
            continue;
        if (type == "auto" || type == "var" || type == "final" || type == "const") return std::nullopt;
        return std::string(type);
    }
    return std::nullopt;
}

std::optional<std::string> argumentType(std::string_view text, std::size_t callAt, std::string_view argument) {
    if (argument.empty()) return std::nullopt;
    const char first = argument.front();
    if (first == '"') return "String";
    if (first == '\'') return "char";
    if (argument == "true" || argument == "false") return "boolean";
    if (std::isdigit(static_cast<unsigned char>(first)) != 0 || (first == '-' && argument.size() > 1)) {
        const bool real = argument.find('.') != std::string_view::npos;
        const char last = static_cast<char>(std::tolower(static_cast<unsigned char>(argument.back())));
        if (real || last == 'f' || last == 'd') return "double";
        return last == 'l' ? "long" : "int";
    }
    if (argument.starts_with("new ")) return simpleType(argument.substr(4, argument.find('(') - 4));
    if (std::all_of(argument.begin(), argument.end(), isWordByte)) return declaredType(text, callAt, argument);
    return std::nullopt;
}

}  // namespace

std::optional<std::vector<Argument>> argumentsAt(std::string_view text, std::size_t nameEnd) {
    std::size_t at = nameEnd;
    while (at < text.size() && (text[at] == ' ' || text[at] == '\t')) ++at;
    if (at >= text.size() || text[at] != '(') return std::nullopt;
    const std::optional<std::vector<std::string_view>> pieces = listPieces(text, at + 1, false);
    if (!pieces) return std::nullopt;
    std::vector<Argument> arguments;
    for (std::string_view piece : *pieces)
        arguments.push_back({std::string(piece), argumentType(text, nameEnd, piece)});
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
        if (const std::size_t equals = piece.find('='); equals != std::string_view::npos)
            piece = trimmed(piece.substr(0, equals));
        // Annotations and modifiers go; the name after the type goes too.
        while (piece.starts_with('@')) {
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
        std::string_view type = trimmed(piece.substr(0, varargs ? std::min(dots, nameStart) : nameStart));
        if (type.empty()) type = piece;  // a C++ parameter without a name
        std::string simple = simpleType(type);
        if (varargs) simple += "...";
        types.push_back(std::move(simple));
    }
    return types;
}

int fit(const std::vector<Argument>& arguments, const std::optional<std::vector<std::string>>& parameters) {
    if (!parameters) return 50;
    const bool varargs = !parameters->empty() && parameters->back().ends_with("...");
    const std::size_t fixed = varargs ? parameters->size() - 1 : parameters->size();
    if (varargs ? arguments.size() < fixed : arguments.size() != fixed) return 0;
    int score = 100;
    for (std::size_t i = 0; i < arguments.size() && i < fixed; ++i) {
        const std::string& parameter = (*parameters)[i];
        if (!arguments[i].type || parameter.empty()) continue;
        score += takes(parameter, *arguments[i].type) ? 10 : -10;
    }
    return score;
}

void orderByArguments(std::vector<SymbolHit>& hits, const std::vector<Argument>& arguments) {
    if (hits.size() < 2) return;
    const SymbolHit& first = hits.front();
    std::vector<std::size_t> group;
    for (std::size_t i = 0; i < hits.size(); ++i)
        if (hits[i].path == first.path && hits[i].container == first.container && hits[i].name == first.name)
            group.push_back(i);
    if (group.size() < 2) return;
    std::vector<std::pair<int, SymbolHit>> scored;
    for (std::size_t i : group)
        scored.emplace_back(fit(arguments, parameterTypes(hits[i].signature, hits[i].name)), hits[i]);
    std::stable_sort(scored.begin(), scored.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    for (std::size_t k = 0; k < group.size(); ++k) hits[group[k]] = std::move(scored[k].second);
}

}  // namespace tolvan::CallOverloads
