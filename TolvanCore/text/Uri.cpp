/*
 * Splits an absolute URI by peeling parts off: the scheme up to the first colon, then the
 * fragment, the query and the authority, with the path as what remains. Each part is checked
 * against its own alphabet before it is stored, and the first bad one ends the parse without a
 * value, so a half-filled record is never returned. Parts keep their percent escapes. Decoding is
 * a separate call to make on a single part after the split, since an escaped delimiter decoded
 * earlier would look like a real one.
 */
#include "TolvanCore/text/Uri.h"

#include <arpa/inet.h>

#include <array>
#include <cstdint>

#include "TolvanCore/text/HexString.h"
#include "TolvanCore/text/ValidUtf8.h"

namespace tolvan {
namespace {

bool isAlpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isAsciiDigit(char c) { return c >= '0' && c <= '9'; }
bool isUnreserved(char c) { return isAlpha(c) || isAsciiDigit(c) || c == '-' || c == '.' || c == '_' || c == '~'; }
bool isSubDelim(char c) {
    switch (c) {
        case '!':
        case '$':
        case '&':
        case '\'':
        case '(':
        case ')':
        case '*':
        case '+':
        case ',':
        case ';':
        case '=': return true;
        default: return false;
    }
}

// Every character belongs to the part's alphabet (unreserved, sub-delims and
// `extra`) or starts a well-formed percent escape.
bool isValidPart(std::string_view text, std::string_view extra, bool allowNonAscii = false) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '%') {
            // Both hex digits must lie inside the text: "%4" has size 2, so at i = 0 the test 0 +
            // 2 >= 2 rejects it.
            if (i + 2 >= text.size()) return false;
            if (hexDigitValue(text[i + 1]) < 0 || hexDigitValue(text[i + 2]) < 0) return false;
            i += 2;
            continue;
        }
        if (static_cast<unsigned char>(c) >= 0x80 && allowNonAscii) continue;
        if (!isUnreserved(c) && !isSubDelim(c) && extra.find(c) == std::string_view::npos) return false;
    }
    // The loop passes non-ASCII bytes one by one; only the whole text shows whether they form
    // valid UTF-8.
    return !allowNonAscii || isValidUtf8(text);
}

// Writes into `uri` as it goes, so on false the caller must drop the record. User info is cut off
// first because it may contain colons, which would otherwise be taken for the port separator. A
// second "@" ends up in the host or port and fails there.
bool parseAuthority(std::string_view authority, Uri& uri) {
    if (const auto at = authority.find('@'); at != std::string_view::npos) {
        const auto info = authority.substr(0, at);
        if (!isValidPart(info, ":")) return false;
        uri.userInfo = std::string(info);
        authority = authority.substr(at + 1);
    }
    std::string_view portText;
    bool portWritten = false;
    if (authority.starts_with('[')) {
        const auto close = authority.find(']');
        if (close == std::string_view::npos) return false;
        const std::string literal(authority.substr(1, close - 1));
        std::array<unsigned char, 16> bytes{};
        // inet_pton reads up to the first NUL, so a NUL inside the literal would hide the rest
        // from the check. The address bytes are not used; only the verdict counts.
        if (literal.find('\0') != std::string::npos || ::inet_pton(AF_INET6, literal.c_str(), bytes.data()) != 1)
            return false;
        uri.host = literal;
        uri.ipLiteral = true;
        const auto rest = authority.substr(close + 1);
        if (!rest.empty()) {
            if (rest.front() != ':') return false;
            portText = rest.substr(1);
            portWritten = true;
        }
    } else {
        // A host without a colon gives npos, and substr then takes all of it. With "a:b:80" the
        // host would be "a:b", which fails because a colon is not in the host's alphabet.
        const auto colon = authority.rfind(':');
        const auto host = authority.substr(0, colon);
        if (colon != std::string_view::npos) {
            portText = authority.substr(colon + 1);
            portWritten = true;
        }
        if (!isValidPart(host, "", true)) return false;
        uri.host = std::string(host);
    }
    // "host:" is accepted and leaves the port absent.
    if (portWritten && !portText.empty()) {
        // Five digits reach at most 99999, so the sum cannot overflow an int before the range
        // check. Leading zeros count as digits: "00080" is 80, "000080" is refused.
        if (portText.size() > 5) return false;
        int port = 0;
        for (const char c : portText) {
            if (!isAsciiDigit(c)) return false;
            port = port * 10 + (c - '0');
        }
        if (port > 65535) return false;
        uri.port = port;
    }
    return true;
}

}  // namespace

std::optional<Uri> Uri::parse(std::string_view text) {
    Uri uri;
    const auto colon = text.find(':');
    if (colon == std::string_view::npos || colon == 0 || !isAlpha(text[0])) return std::nullopt;
    for (std::size_t i = 1; i < colon; ++i) {
        const char c = text[i];
        if (!isAlpha(c) && !isAsciiDigit(c) && c != '+' && c != '-' && c != '.') return std::nullopt;
    }
    uri.scheme = std::string(text.substr(0, colon));
    std::string_view rest = text.substr(colon + 1);

    // The fragment goes first because it may contain "?": in "x:p#a?b" the fragment is "a?b" and
    // there is no query.
    if (const auto hash = rest.find('#'); hash != std::string_view::npos) {
        const auto fragment = rest.substr(hash + 1);
        if (!isValidPart(fragment, ":@/?")) return std::nullopt;
        uri.fragment = std::string(fragment);
        rest = rest.substr(0, hash);
    }
    if (const auto question = rest.find('?'); question != std::string_view::npos) {
        const auto query = rest.substr(question + 1);
        if (!isValidPart(query, ":@/?")) return std::nullopt;
        uri.query = std::string(query);
        rest = rest.substr(0, question);
    }
    if (rest.starts_with("//")) {
        rest.remove_prefix(2);
        const auto slash = rest.find('/');
        uri.hasAuthority = true;
        if (!parseAuthority(rest.substr(0, slash), uri)) return std::nullopt;
        rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash);
    }
    if (!isValidPart(rest, ":@/")) return std::nullopt;
    uri.path = std::string(rest);
    return uri;
}

std::optional<std::string> percentDecode(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out.push_back(text[i]);
            continue;
        }
        if (i + 2 >= text.size()) return std::nullopt;
        const int high = hexDigitValue(text[i + 1]);
        const int low = hexDigitValue(text[i + 2]);
        if (high < 0 || low < 0) return std::nullopt;
        out.push_back(static_cast<char>(high * 16 + low));
        i += 2;
    }
    // Checked on the finished bytes, since one character may span several escapes: "%C3%A9"
    // decodes to "é", while "%C3" alone is a sound escape but not valid UTF-8.
    if (!isValidUtf8(out)) return std::nullopt;
    return out;
}

}  // namespace tolvan
