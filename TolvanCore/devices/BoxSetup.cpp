/*
 * Moves a pairing setup between its forms: a link, a JSON record and the BoxSetup value, and turns
 * a hand-typed address into a URL. parse() splits the link's query into items, checks the
 * addresses, then the pin, then the code, and builds the value once all of them pass. link()
 * writes the item names that parse() looks for, so the two must change together. The functions
 * share no mutable state; each works on its arguments or on the value itself.
 */
#include "TolvanCore/devices/BoxSetup.h"

#include <arpa/inet.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>
#include <string_view>

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include "TolvanCore/devices/HostAddress.h"
#include "TolvanCore/devices/ServerPin.h"
#include "TolvanCore/json/RecordCoding.h"
#include "TolvanCore/text/AsciiCase.h"
#include "TolvanCore/text/HexString.h"
#include "TolvanCore/text/UnicodeText.h"
#include "TolvanCore/text/Uri.h"

namespace tolvan {
namespace {

constexpr std::string_view kScheme = "tolvanbox";
constexpr std::string_view kHost = "pair";
// parse() keeps the url and up to three alternates. link() and the JSON functions do not apply
// this limit.
constexpr std::size_t kMaxAddresses = 4;
// Both text limits count user-perceived characters, not bytes. A longer name is cut to fit, while
// a longer code is refused.
constexpr std::size_t kMaxBoxName = 80;
constexpr std::size_t kMaxCode = 128;

bool equalsIgnoringCase(std::string_view a, std::string_view b) { return lowerAscii(a) == lowerAscii(b); }

// The code points of a UTF-8 text; a broken sequence gives a negative value.
template <class Visit>
void forEachCodePoint(std::string_view text, Visit visit) {
    const auto* s = reinterpret_cast<const std::uint8_t*>(text.data());
    const auto length = static_cast<std::int32_t>(text.size());
    for (std::int32_t i = 0; i < length;) {
        UChar32 c = 0;
        // U8_NEXT moves i itself, past a broken sequence too, so the loop ends on any input.
        U8_NEXT(s, i, length, c);
        visit(c);
    }
}

// Query-safe characters stay; every other byte becomes "%XX". "+" is among
// the escaped ones, so no reader can take it for a space.
std::string percentEncodeQueryPart(std::string_view text) {
    // "&", "=", "#" and "%" are left out because they would change how the link splits: "a&b=c" is
    // written as "a%26b%3Dc" and stays one value.
    static constexpr std::string_view kKept = "-._~!$'()*,;:@/?";
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        // isalnum depends on the locale, so the 0x80 bound keeps bytes of multi-byte characters
        // out of this branch; they are escaped one by one.
        if (std::isalnum(byte) != 0 && byte < 0x80) {
            out.push_back(c);
        } else if (kKept.find(c) != std::string_view::npos) {
            out.push_back(c);
        } else {
            out.push_back('%');
            appendHexByte(out, byte, HexCase::Upper);
        }
    }
    return out;
}

// The value is absent when the item has no "=" or its escapes do not decode, and empty when
// nothing follows the "=".
struct QueryItem {
    std::string name;
    std::optional<std::string> value;
};

// Splits at each "&" and then at the first "=", so "a=1&b&c=x=y" gives a with "1", b without a
// value and c with "x=y". Order and duplicates are kept: parse() needs every url item in sequence.
std::vector<QueryItem> queryItems(const std::optional<std::string>& query) {
    std::vector<QueryItem> items;
    if (!query) return items;
    std::string_view rest = *query;
    while (true) {
        const auto amp = rest.find('&');
        const std::string_view item = rest.substr(0, amp);
        const auto eq = item.find('=');
        // A name or value whose escapes do not decode to text counts as absent.
        if (auto name = percentDecode(item.substr(0, eq))) {
            std::optional<std::string> value;
            if (eq != std::string_view::npos) value = percentDecode(item.substr(eq + 1));
            items.push_back({std::move(*name), std::move(value)});
        }
        if (amp == std::string_view::npos) break;
        rest = rest.substr(amp + 1);
    }
    return items;
}

// With duplicates the first item counts, even when it has no value. The pointer leads into items,
// so the vector must outlive it unchanged.
const QueryItem* firstItem(const std::vector<QueryItem>& items, std::string_view name) {
    for (const auto& item : items)
        if (item.name == name) return &item;
    return nullptr;
}

// A box address inside a setup: an http or https URL with a host and no user.
std::optional<Uri> boxAddress(std::string_view text) {
    auto uri = Uri::parse(text);
    if (!uri || !uri->hasAuthority || uri->host.empty() || uri->userInfo) return std::nullopt;
    if (!equalsIgnoringCase(uri->scheme, "http") && !equalsIgnoringCase(uri->scheme, "https")) return std::nullopt;
    return uri;
}

bool isIPv6(const std::string& text) {
    std::array<unsigned char, 16> bytes{};
    // inet_pton stops at the first NUL, so without the search a text with more behind a NUL would
    // pass on its first part alone.
    return text.find('\0') == std::string::npos && ::inet_pton(AF_INET6, text.c_str(), bytes.data()) == 1;
}

// A port text that a person typed: decimal digits only.
std::optional<long> decimalPort(std::string_view text) {
    // Nine digits give at most 999999999, which fits even a 32-bit long, so the sum below cannot
    // overflow. The port range is left to the caller, and "0" is a valid result here.
    if (text.empty() || text.size() > 9) return std::nullopt;
    long value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return value;
}

bool isHostNameCharacter(UChar32 c) {
    // These three are punctuation, outside the letter, mark and number classes tested below. Marks
    // are let in so that a letter written as base plus combining accent passes.
    if (c == '.' || c == '-' || c == '_') return true;
    if (c < 0) return false;
    return (U_GET_GC_MASK(c) & (U_GC_L_MASK | U_GC_M_MASK | U_GC_N_MASK)) != 0;
}

// An absolute URL's text: an RFC 3986 scheme, ":" and a rest without white
// space or control characters.
bool isAbsoluteUrlText(std::string_view text) {
    const auto colon = text.find(':');
    // Something must stand on both sides of the colon: "https:" and ":x" fail, "a:b" passes.
    // Neither a host nor a particular scheme is asked for.
    if (colon == std::string_view::npos || colon == 0 || colon + 1 == text.size()) return false;
    const auto isAlpha = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
    if (!isAlpha(text[0])) return false;
    for (std::size_t i = 1; i < colon; ++i) {
        const char c = text[i];
        if (!isAlpha(c) && !(c >= '0' && c <= '9') && c != '+' && c != '-' && c != '.') return false;
    }
    // The cast matters where char is signed: without it, bytes from 0x80 up would be negative and
    // fail as control characters.
    for (const char c : text)
        if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7f) return false;
    return true;
}

void checkUrl(const std::string& text) {
    if (!isAbsoluteUrlText(text)) throw DecodeError("not an absolute URL");
}

// One list drives both encoding and decoding, hence the generic v, which may be const or not. The
// names are JSON keys, separate from the link's item names: the box name is "boxName" here and
// "box" there.
constexpr auto kBoxSetupFields = [](auto& v, auto& field) {
    field("url", v.url);
    field("pin", v.pin);
    field("code", v.code);
    field("alternates", v.alternates);
    field("boxName", v.boxName);
};

}  // namespace

std::vector<std::string> BoxSetup::addresses() const {
    std::vector<std::string> out;
    out.reserve(alternates.size() + 1);
    out.push_back(url);
    out.insert(out.end(), alternates.begin(), alternates.end());
    return out;
}

std::string_view BoxSetup::message(Problem problem) {
    switch (problem) {
        case Problem::NotASetup: return "This is not a tolvanbox setup.";
        case Problem::BadAddress: return "The setup has no usable box address.";
        case Problem::NotHTTPS:
            return "The setup asks for plain http to a box on the network. A computer with remote access speaks "
                   "https: use its Pair a Device\u2026";
        case Problem::NoPin:
            return "The setup has no certificate pin. On the computer: Server \u2192 Pair a Device\u2026";
        case Problem::NoCode:
            return "The pairing link has no pairing code. On the computer: Server \u2192 Pair a Device\u2026 makes a "
                   "new one.";
    }
    // Reached only by a value outside the enum. The switch has no default, so a compiler can warn
    // when a new Problem lacks its sentence.
    return "This is not a tolvanbox setup.";
}

std::string BoxSetup::link() const {
    // The items below hold views into these strings, so the list needs a name that lives until the
    // link is built; a temporary would leave the views dangling.
    const std::vector<std::string> all = addresses();
    std::vector<std::pair<std::string_view, std::string_view>> items;
    for (const auto& address : all) items.emplace_back("url", address);
    if (pin) items.emplace_back("pin", *pin);
    // The code is written even when empty, and parse() answers such a link with NoCode.
    items.emplace_back("code", code);
    if (boxName) items.emplace_back("box", *boxName);

    std::string out = std::string(kScheme) + "://" + std::string(kHost) + "?";
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (i > 0) out += '&';
        out += percentEncodeQueryPart(items[i].first);
        out += '=';
        out += percentEncodeQueryPart(items[i].second);
    }
    return out;
}

std::expected<BoxSetup, BoxSetup::Problem> BoxSetup::parse(std::string_view text) {
    text = trimWhitespaceAndLineEnds(text);

    const auto uri = Uri::parse(text);
    if (!uri || !equalsIgnoringCase(uri->scheme, kScheme)) return std::unexpected(Problem::NotASetup);
    const std::string place = uri->hasAuthority && !uri->host.empty() ? uri->host + uri->path : uri->path;
    if (!equalsIgnoringCase(place, "pair") && !equalsIgnoringCase(place, "pair/"))
        return std::unexpected(Problem::NotASetup);

    const auto items = queryItems(uri->query);

    std::vector<std::string> urlTexts;
    for (const auto& item : items)
        if (item.name == "url" && item.value) urlTexts.push_back(*item.value);
    if (urlTexts.empty()) return std::unexpected(Problem::BadAddress);
    // A link may carry more addresses than a device tries; the rest are not
    // looked at, so a broken one among them does not spoil the setup.
    if (urlTexts.size() > kMaxAddresses) urlTexts.resize(kMaxAddresses);
    // Runs parallel to urlTexts: the parsed form serves the checks, the text form is what the
    // setup stores.
    std::vector<Uri> addresses;
    for (const auto& text : urlTexts) {
        auto address = boxAddress(text);
        if (!address) return std::unexpected(Problem::BadAddress);
        addresses.push_back(std::move(*address));
    }

    const QueryItem* pinItem = firstItem(items, "pin");
    std::optional<std::string> normalizedPin;
    if (pinItem && pinItem->value) normalizedPin = ServerPin::normalize(*pinItem->value);
    // Tells a malformed pin from a missing one. An empty or undecodable pin item counts as not
    // given.
    const bool pinGiven = pinItem && pinItem->value && !pinItem->value->empty();

    for (const auto& address : addresses) {
        if (isLoopbackHost(address.host)) {
            if (pinGiven && !normalizedPin) return std::unexpected(Problem::NoPin);
            continue;
        }
        if (!equalsIgnoringCase(address.scheme, "https")) return std::unexpected(Problem::NotHTTPS);
        if (!normalizedPin) return std::unexpected(Problem::NoPin);
    }

    std::optional<std::string> boxName;
    if (const QueryItem* box = firstItem(items, "box"); box && box->value && !box->value->empty())
        boxName = std::string(firstGraphemes(*box->value, kMaxBoxName));

    // Checked last, so a link with several faults reports the address or pin first. An overlong
    // code is refused rather than cut, since a shortened code would be a different one.
    const QueryItem* codeItem = firstItem(items, "code");
    if (!codeItem || !codeItem->value || codeItem->value->empty() || graphemeCount(*codeItem->value) > kMaxCode)
        return std::unexpected(Problem::NoCode);

    BoxSetup setup;
    setup.url = urlTexts.front();
    // The list is not empty here, as the BadAddress check above has returned otherwise, so begin()
    // + 1 is valid.
    setup.alternates.assign(urlTexts.begin() + 1, urlTexts.end());
    setup.code = *codeItem->value;
    setup.boxName = std::move(boxName);
    // A plain-http first address is a loopback box; a pin would only mislead.
    if (equalsIgnoringCase(addresses.front().scheme, "https")) setup.pin = normalizedPin;
    return setup;
}

std::optional<BoxSetup> BoxSetup::parsing(std::string_view text) {
    auto result = parse(text);
    if (!result) return std::nullopt;
    return std::move(*result);
}

std::string BoxSetup::hostLabel() const { return hostLabel(url); }

std::string BoxSetup::hostLabel(std::string_view url) {
    const auto uri = Uri::parse(url);
    if (!uri || !uri->hasAuthority || uri->host.empty()) return std::string(url);
    std::string label = uri->host;
    // Brackets keep the port apart from the address: host fe80::1 with port 7000 becomes
    // "[fe80::1]:7000". A host that already has them is left alone.
    if (label.find(':') != std::string::npos && !label.starts_with('[')) label = "[" + label + "]";
    if (uri->port) label += ":" + std::to_string(*uri->port);
    return label;
}

std::optional<std::string> BoxSetup::urlFromAddress(std::string_view typed, int defaultPort) {
    const std::string_view text = trimWhitespaceAndLineEnds(typed);
    if (text.empty()) return std::nullopt;
    bool clean = true;
    forEachCodePoint(
        text, [&clean](UChar32 c) { clean = clean && c >= 0 && !isWhitespaceOrLineEnd(static_cast<char32_t>(c)); });
    if (!clean) return std::nullopt;

    std::optional<std::string> scheme;
    std::string_view rest = text;
    // Without "://" a colon is no scheme mark, so "localhost:7000" goes on whole and is split as
    // host and port below.
    if (const auto mark = text.find("://"); mark != std::string_view::npos) {
        scheme = lowerAscii(text.substr(0, mark));
        if (*scheme != "http" && *scheme != "https") return std::nullopt;
        rest = text.substr(mark + 3);
    }

    // Cutting the tail off first keeps a ":" or "@" in a path or query from being read as part of
    // the host.
    const auto cut = rest.find_first_of("/?#");
    const std::string_view hostAndPort = rest.substr(0, cut);
    const std::string_view tail = cut == std::string_view::npos ? std::string_view() : rest.substr(cut);
    if (hostAndPort.empty() || hostAndPort.find('@') != std::string_view::npos) return std::nullopt;

    std::string host;
    std::optional<long> port;
    if (hostAndPort.starts_with('[')) {
        const auto close = hostAndPort.find(']');
        if (close == std::string_view::npos) return std::nullopt;
        // For "[::1]:70" the bracket closes at index 4, so the host is the three characters "::1"
        // and ":70" remains for the port.
        host = std::string(hostAndPort.substr(1, close - 1));
        const auto after = hostAndPort.substr(close + 1);
        if (!after.empty()) {
            if (after.front() != ':') return std::nullopt;
            port = decimalPort(after.substr(1));
            if (!port) return std::nullopt;
        }
        if (!isIPv6(host)) return std::nullopt;
    } else if (std::count(hostAndPort.begin(), hostAndPort.end(), ':') >= 2) {
        // Two or more colons without brackets are read as a bare IPv6 address, never as one with a
        // port: in "fe80::1:7000" the 7000 belongs to the address.
        host = std::string(hostAndPort);
        if (!isIPv6(host)) return std::nullopt;
    } else if (const auto colon = hostAndPort.find(':'); colon != std::string_view::npos) {
        host = std::string(hostAndPort.substr(0, colon));
        port = decimalPort(hostAndPort.substr(colon + 1));
        if (!port) return std::nullopt;
    } else {
        host = std::string(hostAndPort);
    }
    // Catches texts such as ":7000", which have a port but no host.
    if (host.empty()) return std::nullopt;
    if (port && (*port < 1 || *port > 65535)) return std::nullopt;

    std::string writtenHost;
    // A colon can be left in the host only after isIPv6 accepted it; the single-colon branch cuts
    // the host before its colon.
    if (host.find(':') != std::string::npos) {
        writtenHost = "[" + lowerAscii(host) + "]";
    } else {
        bool valid = true;
        forEachCodePoint(host, [&valid](UChar32 c) { valid = valid && isHostNameCharacter(c); });
        if (!valid) return std::nullopt;
        writtenHost = host;
    }

    // Must be noted before the scheme is filled in, because the default port is added only when
    // the user typed no scheme.
    const bool schemeTyped = scheme.has_value();
    if (!scheme) scheme = isLoopbackHost(host) ? "http" : "https";
    std::string result = *scheme + "://" + writtenHost;
    if (port) result += ":" + std::to_string(*port);
    else if (!schemeTyped) result += ":" + std::to_string(defaultPort);
    result += tail;

    // The tail has been checked only for white space and broken UTF-8, so the joined text must
    // still parse as a URL with a host.
    const auto uri = Uri::parse(result);
    if (!uri || !uri->hasAuthority || uri->host.empty()) return std::nullopt;
    return result;
}

void to_json(nlohmann::json& j, const BoxSetup& v) { encodeRecord(j, v, kBoxSetupFields); }

// After decoding, only the form of the URLs is checked; the https and pin rules of parse() are not
// applied here.
void from_json(const nlohmann::json& j, BoxSetup& v) {
    decodeRecord(j, v, kBoxSetupFields, "BoxSetup");
    try {
        checkUrl(v.url);
    } catch (const DecodeError& e) {
        throw e.under("url");
    }
    for (std::size_t i = 0; i < v.alternates.size(); ++i) {
        try {
            checkUrl(v.alternates[i]);
        } catch (const DecodeError& e) {
            // The place is named from the inside out: first the index, then the field that holds
            // the list.
            throw e.under("[" + std::to_string(i) + "]").under("alternates");
        }
    }
}

}  // namespace tolvan
