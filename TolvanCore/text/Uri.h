#pragma once
// A URI split into its parts (RFC 3986), for texts that come from outside:
// setup links a person scanned or pasted and box addresses. Parsing is
// strict: a character outside the URI alphabet or a broken percent escape
// makes the whole text no URI, so nothing half-read reaches a connection.
// Hosts may also hold non-ASCII letters (as in an internationalised name).
// Pure; any thread.

#include <optional>
#include <string>
#include <string_view>

namespace tolvan {

struct Uri {
    std::string scheme;                   // as written
    bool hasAuthority = false;            // "//" followed the scheme
    std::optional<std::string> userInfo;  // before "@", as written
    std::string host;                     // as written, percent escapes kept; an IP literal without its brackets
    bool ipLiteral = false;               // the host stood in square brackets
    std::optional<int> port;              // absent when not written or written empty
    std::string path;                     // as written
    std::optional<std::string> query;     // after "?", as written
    std::optional<std::string> fragment;  // after "#", as written

    // Nothing when the text is no absolute URI (a scheme is required).
    static std::optional<Uri> parse(std::string_view text);

    bool operator==(const Uri&) const = default;
};

// Percent-decodes a URI part; nothing when an escape is broken or the bytes
// are not valid UTF-8. "+" stays "+".
std::optional<std::string> percentDecode(std::string_view text);

}  // namespace tolvan
