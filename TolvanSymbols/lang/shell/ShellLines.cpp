/*
 * Recognizes shell constructs on single lines by scanning from the front instead of using a
 * grammar. Both patterns strip blanks and markers, cut off a name and give an empty answer when
 * the line does not fit. No state is kept between calls, so the caller tracks whether it is inside
 * a here-document.
 */
#include "TolvanSymbols/lang/shell/ShellLines.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

namespace tolvan::ShellLines {
namespace {

// Dashes, dots and colons are absent, so a name like git-sync stays whole. The equals sign is
// present, so x=(1 2) does not pass as a function: the run stops at x and no parenthesis follows
// directly.
constexpr std::string_view kSeparators = " \t(){}<>|&;\"'`$#=";

std::string_view skipBlanks(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    return text;
}

std::string_view nameRun(std::string_view text) {
    return text.substr(0, std::min(text.find_first_of(kSeparators), text.size()));
}

// An empty rest means the body opens on a later line.
bool endsDefinition(std::string_view rest) {
    return rest.empty() || rest.front() == '{' || rest.front() == '(' || rest.front() == '#';
}

// Needs a non-empty text; ill-formed UTF-8 gives a negative value.
UChar32 firstCodePoint(std::string_view text) {
    std::size_t at = 0;
    UChar32 c;
    U8_NEXT(text.data(), at, text.size(), c);
    return c;
}

}  // namespace

std::optional<std::string> heredocDelimiter(std::string_view line) {
    const std::size_t at = line.find("<<");
    if (at == std::string_view::npos) return std::nullopt;
    std::string_view rest = line.substr(at + 2);
    // Three signs start a here-string, which has no body lines to skip.
    if (rest.starts_with('<')) return std::nullopt;
    while (!rest.empty() && (rest.front() == '-' || rest.front() == '~' || rest.front() == ' ')) rest.remove_prefix(1);
    while (!rest.empty() && (rest.front() == '\'' || rest.front() == '"')) rest.remove_prefix(1);
    std::size_t end = 0;
    // For cat <<-'EOF' > out the scan starts at E and stops at the closing quote, giving EOF.
    while (end < rest.size()) {
        std::size_t next = end;
        UChar32 c;
        U8_NEXT(rest.data(), next, rest.size(), c);
        if (c < 0 || !(c == '_' || (U_GET_GC_MASK(c) & (U_GC_L_MASK | U_GC_N_MASK)) != 0)) break;
        end = next;
    }
    if (end == 0) return std::nullopt;
    return std::string(rest.substr(0, end));
}

std::vector<std::string> definedFunctions(std::string_view line) {
    std::string_view rest = skipBlanks(line);
    if (rest.starts_with("function ") || rest.starts_with("function\t")) {
        // Removes the keyword but not its blank, which the loop skips.
        rest.remove_prefix(8);
        std::vector<std::string> names;
        // A line such as function up down () { gives both names; the empty run at the parenthesis
        // ends the loop.
        for (;;) {
            rest = skipBlanks(rest);
            const std::string_view name = nameRun(rest);
            if (name.empty()) break;
            names.emplace_back(name);
            rest.remove_prefix(name.size());
        }
        rest = skipBlanks(rest);
        if (rest.starts_with("()")) rest = skipBlanks(rest.substr(2));
        return endsDefinition(rest) ? names : std::vector<std::string>{};
    }
    const std::string_view name = nameRun(rest);
    if (name.empty() || !isNameStart(name)) return {};
    rest = skipBlanks(rest.substr(name.size()));
    if (!rest.starts_with('(')) return {};
    rest = skipBlanks(rest.substr(1));
    if (!rest.starts_with(')')) return {};
    rest = skipBlanks(rest.substr(1));
    return endsDefinition(rest) ? std::vector<std::string>{std::string(name)} : std::vector<std::string>{};
}

bool isNameStart(std::string_view text) {
    if (text.empty()) return false;
    const UChar32 c = firstCodePoint(text);
    return c == '_' || c == '-' || c == '.' || c == ':' || c == '+' ||
           (c >= 0 && (U_GET_GC_MASK(c) & U_GC_L_MASK) != 0);
}

}  // namespace tolvan::ShellLines
