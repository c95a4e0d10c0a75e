#include "TolvanCore/client/wire/RemoteUrl.h"

#include <charconv>
#include <string>
#include <string_view>
#include <vector>

#include "TolvanCore/text/AsciiCase.h"

namespace tolvan {
namespace {

bool isUnreserved(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
           c == '_' || c == '~';
}

bool isHex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

std::string percentEncode(std::string_view text, std::string_view alsoAllowed) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if (isUnreserved(c) || alsoAllowed.find(ch) != std::string_view::npos) {
            out += ch;
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 0xF];
        }
    }
    return out;
}

// Whether `path` holds only what a URL reference may hold, with whole escapes.
bool isUrlText(std::string_view path) {
    static constexpr std::string_view kAllowed = "!$&'()*+,;=:@/?#%";
    for (std::size_t i = 0; i < path.size(); ++i) {
        const auto c = static_cast<unsigned char>(path[i]);
        if (isUnreserved(c)) continue;
        if (kAllowed.find(path[i]) == std::string_view::npos) return false;
        if (path[i] == '%' && (i + 2 >= path.size() || !isHex(path[i + 1]) || !isHex(path[i + 2]))) return false;
    }
    return true;
}

// The standard removal of "." and ".." segments from an absolute path.
std::string removeDotSegments(std::string_view path) {
    std::vector<std::string_view> kept;
    std::size_t start = 1;  // after the leading "/"
    while (true) {
        const std::size_t slash = path.find('/', start);
        const bool last = slash == std::string_view::npos;
        const std::string_view segment = path.substr(start, last ? std::string_view::npos : slash - start);
        if (segment == ".") {
            if (last) kept.emplace_back();
        } else if (segment == "..") {
            if (!kept.empty()) kept.pop_back();
            if (last) kept.emplace_back();
        } else {
            kept.push_back(segment);
        }
        if (last) break;
        start = slash + 1;
    }
    std::string out;
    for (const std::string_view segment : kept) {
        out += '/';
        out += segment;
    }
    return out.empty() ? "/" : out;
}

}  // namespace

RemoteUrl::Endpoint RemoteUrl::parseBaseURL(std::string_view url) {
    Endpoint endpoint;
    const std::size_t schemeEnd = url.find("://");
    if (schemeEnd == std::string_view::npos) return endpoint;
    endpoint.scheme = lowerAscii(url.substr(0, schemeEnd));
    std::uint16_t defaultPort = 0;
    if (endpoint.scheme == "http") defaultPort = 80;
    else if (endpoint.scheme == "https") defaultPort = 443;
    else return endpoint;

    std::string_view rest = url.substr(schemeEnd + 3);
    const std::size_t authorityEnd = rest.find_first_of("/?#");
    const std::string_view authority = rest.substr(0, authorityEnd);
    // A user name in the box's address would be sent nowhere; refusing it
    // keeps "user@host" from being taken for the host.
    if (authority.empty() || authority.find('@') != std::string_view::npos) return endpoint;

    std::string_view host;
    std::string_view portText;
    if (authority.front() == '[') {
        const std::size_t close = authority.find(']');
        if (close == std::string_view::npos) return endpoint;
        host = authority.substr(1, close - 1);
        const std::string_view after = authority.substr(close + 1);
        if (!after.empty()) {
            if (after.front() != ':') return endpoint;
            portText = after.substr(1);
        }
    } else {
        const std::size_t colon = authority.find(':');
        host = authority.substr(0, colon);
        if (colon != std::string_view::npos) portText = authority.substr(colon + 1);
    }
    if (host.empty() || !isUrlText(host)) return endpoint;
    endpoint.port = defaultPort;
    if (!portText.empty()) {
        unsigned value = 0;
        const auto [end, ec] = std::from_chars(portText.data(), portText.data() + portText.size(), value);
        if (ec != std::errc() || end != portText.data() + portText.size() || value == 0 || value > 65535)
            return endpoint;
        endpoint.port = static_cast<std::uint16_t>(value);
    }
    endpoint.host = std::string(host);

    std::string_view path = authorityEnd == std::string_view::npos ? std::string_view() : rest.substr(authorityEnd);
    path = path.substr(0, path.find_first_of("?#"));
    if (!isUrlText(path)) return endpoint;
    // Relative paths resolve against the base's folder: everything up to its last "/".
    endpoint.path = path.empty() ? "/" : std::string(path.substr(0, path.rfind('/') + 1));
    endpoint.valid = true;
    return endpoint;
}

std::optional<std::string> RemoteUrl::resolve(const Endpoint& endpoint, std::string_view path) {
    if (!endpoint.valid || !isUrlText(path)) return std::nullopt;
    path = path.substr(0, path.find('#'));  // a fragment never goes on the wire
    const std::size_t queryStart = path.find('?');
    const std::string_view pathPart = path.substr(0, queryStart);
    const std::string_view query = queryStart == std::string_view::npos ? std::string_view() : path.substr(queryStart);
    // Another host ("//x") or another scheme ("x:") is not a path under this box.
    if (pathPart.starts_with("//")) return std::nullopt;
    if (pathPart.substr(0, pathPart.find('/')).find(':') != std::string_view::npos) return std::nullopt;
    std::string merged;
    if (pathPart.empty()) merged = endpoint.path;
    else if (pathPart.front() == '/') merged = std::string(pathPart);
    else merged = endpoint.path + std::string(pathPart);
    return removeDotSegments(merged) + std::string(query);
}

std::string RemoteUrl::queryString(const QueryItems& items) {
    // Only characters that no query reader splits on or decodes stay as they
    // are: "+" reads as a blank in form decoding, so it is always escaped.
    static constexpr std::string_view kKept = "!$'()*,:@/?";
    std::string out = "?";
    bool first = true;
    for (const auto& [name, value] : items) {  // a std::map is ordered by name
        if (!value) continue;
        if (!first) out += '&';
        first = false;
        out += percentEncode(name, kKept);
        out += '=';
        out += percentEncode(*value, kKept);
    }
    return out;
}

std::string RemoteUrl::pathSegment(std::string_view id) {
    // "/" is escaped so an id stays one segment, and an id of only "." or
    // ".." is escaped so resolving the path cannot climb out of the route.
    if (id == "." || id == "..") return id.size() == 1 ? "%2E" : "%2E%2E";
    return percentEncode(id, "!$&'()*+,=:@");
}

std::string RemoteUrl::revisionETag(std::optional<std::int64_t> revision) {
    return "\"rev-" + std::to_string(revision.value_or(0)) + "\"";
}

}  // namespace tolvan
