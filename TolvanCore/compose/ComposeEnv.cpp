/*
 * Reads ".env" text into a map and replaces dollar forms in compose text from such a map.
 * interpolate scans left to right and hands the inside of each ${...} to substitute, which calls
 * interpolate again on the word after an operator, so a default may itself hold $NAME. Each such
 * call gets a shorter text, so the recursion ends. Values taken from the map are written out as
 * they are and not scanned again.
 */
#include "TolvanCore/compose/ComposeEnv.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include "TolvanCore/text/TextLines.h"

namespace tolvan {
namespace {

// Strips spaces and tabs only, and returns a view into the caller's text.
std::string_view trimEnvBlanks(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

// The code point at `i` and the index after it.
std::pair<UChar32, std::size_t> codePointAt(std::string_view s, std::size_t i) {
    // U8_NEXT moves the index past what it read and sets a negative code point for ill-formed
    // bytes; the callers' c >= 0 tests turn those away.
    UChar32 c = 0;
    std::int32_t at = static_cast<std::int32_t>(i);
    U8_NEXT(reinterpret_cast<const std::uint8_t*>(s.data()), at, static_cast<std::int32_t>(s.size()), c);
    return {c, static_cast<std::size_t>(at)};
}

bool isLetter(UChar32 c) { return c >= 0 && (U_GET_GC_MASK(c) & U_GC_L_MASK) != 0; }
// Letters, numbers and "_"; a combining mark continues the character before it.
bool continuesName(UChar32 c) {
    return c == '_' || (c >= 0 && (U_GET_GC_MASK(c) & (U_GC_L_MASK | U_GC_N_MASK | U_GC_M_MASK)) != 0);
}

// Unlike a bare $NAME, a name in braces may start with a digit: ${1A} looks up 1A, while $1A stays
// as written.
bool isName(std::string_view s) {
    if (s.empty()) return false;
    for (std::size_t i = 0; i < s.size();) {
        const auto [c, next] = codePointAt(s, i);
        if (!continuesName(c)) return false;
        i = next;
    }
    return true;
}

// Null means unset, which substitute must tell apart from set but empty. The pointer is valid only
// while the map keeps that entry.
const std::string* variable(const ComposeEnv::Environment& env, std::string_view name) {
    const auto it = env.find(std::string(name));
    return it == env.end() ? nullptr : &it->second;
}

}  // namespace

ComposeEnv::Environment ComposeEnv::parse(std::string_view text) {
    Environment env;
    for (const std::string& rawLine : textLines(text)) {
        std::string_view line = trimEnvBlanks(rawLine);
        if (line.empty() || line.front() == '#') continue;
        if (line.substr(0, 7) == "export ") line.remove_prefix(7);
        const std::size_t equals = line.find('=');
        if (equals == std::string_view::npos) continue;
        const std::string_view name = trimEnvBlanks(line.substr(0, equals));
        const std::string_view raw = trimEnvBlanks(line.substr(equals + 1));
        std::string_view value = raw;
        // Quotes are tested before the comment, so "a #b" in quotes keeps its #. The size test
        // stops a lone quote from counting as both the opening and the closing one.
        if (raw.size() >= 2 && (raw.front() == '"' || raw.front() == '\'') && raw.back() == raw.front()) {
            value = raw.substr(1, raw.size() - 2);
        } else if (const std::size_t comment = raw.find(" #"); comment != std::string_view::npos) {
            // A # starts a comment only after a space: a #b gives a, while a#b stays whole.
            value = trimEnvBlanks(raw.substr(0, comment));
        }
        if (name.empty()) continue;
        env[std::string(name)] = std::string(value);
    }
    return env;
}

std::string ComposeEnv::interpolate(std::string_view text, const Environment& env) {
    if (text.find('$') == std::string_view::npos) return std::string(text);
    std::string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        // A dollar sign at the very end is copied like any other character, so text[i + 1] below
        // always exists.
        if (text[i] != '$' || i + 1 == text.size()) {
            out += text[i++];
            continue;
        }
        const char next = text[i + 1];
        if (next == '$') {
            // Both signs are consumed, so $$HOME comes out as the plain text $HOME and is not
            // looked up.
            out += '$';
            i += 2;
        } else if (next == '{') {
            const std::size_t close = text.find('}', i + 2);
            if (close == std::string_view::npos) {
                // With no closing brace only the dollar sign is copied, and the scan goes on with
                // the brace as ordinary text.
                out += '$';
                ++i;
            } else {
                out += substitute(text.substr(i + 2, close - i - 2), env);
                i = close + 1;
            }
        } else if (const auto [c, after] = codePointAt(text, i + 1); c == '_' || isLetter(c)) {
            std::size_t end = after;
            while (end < text.size()) {
                const auto [d, past] = codePointAt(text, end);
                if (!continuesName(d)) break;
                end = past;
            }
            // An unset variable adds nothing, yet its name is still skipped.
            if (const std::string* value = variable(env, text.substr(i + 1, end - i - 1))) out += *value;
            i = end;
        } else {
            out += '$';
            ++i;
        }
    }
    return out;
}

std::string ComposeEnv::substitute(std::string_view expression, const Environment& env) {
    // The order matters: "-" tried before ":-" would still be refused for A:-b, since "A:" is no
    // name, but each two-character form is settled first this way.
    static constexpr std::string_view kOperators[] = {":-", "-", ":?", "?", ":+", "+"};
    for (const std::string_view op : kOperators) {
        const std::size_t at = expression.find(op);
        // The text before the operator must be a name, so an operator inside the word is passed
        // over: in A-b:-c the ":-" is refused because "A-b" is no name, then "-" gives A with the
        // word b:-c.
        if (at == std::string_view::npos || !isName(expression.substr(0, at))) continue;
        const std::string* value = variable(env, expression.substr(0, at));
        const std::string_view word = expression.substr(at + op.size());
        const bool set = value != nullptr;
        const bool setNonEmpty = set && !value->empty();
        // With A set to empty, ${A:-x} gives x but ${A-x} gives empty text; the colon makes empty
        // count as unset.
        if (op == ":-") return setNonEmpty ? *value : interpolate(word, env);
        if (op == "-") return set ? *value : interpolate(word, env);
        if (op == ":+") return setNonEmpty ? interpolate(word, env) : std::string();
        if (op == "+") return set ? interpolate(word, env) : std::string();
        return set ? *value : std::string();  // :? and ? never raise
    }
    const std::string* value = variable(env, expression);
    return value ? *value : std::string();
}

}  // namespace tolvan
