#pragma once
// What a device needs to reach a box and pair with it: where the box answers,
// the pin of its certificate, the one-time pairing credential and its name.
// Plain value; URLs are kept as their absolute text form.

#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace tolvan {

struct BoxSetup {
    std::string url;                      // tried first
    std::optional<std::string> pin;       // 64 lower-case hex digits; absent for plain http
    std::string code;                     // pairing secret, or a typed 8-character code
    std::vector<std::string> alternates;  // tried after url, in order
    std::optional<std::string> boxName;

    // url followed by alternates.
    std::vector<std::string> addresses() const;

    // Why a text is not a usable setup; the first failing check wins.
    enum class Problem { NotASetup, BadAddress, NotHTTPS, NoPin, NoCode };
    // The sentence a device shows for a problem.
    static std::string_view message(Problem problem);

    // The setup link: "tolvanbox://pair?" and the percent-encoded items url
    // (one per address), pin, code and box. Reads back through parse().
    std::string link() const;
    // A setup from anything a user scanned, pasted or typed.
    static std::expected<BoxSetup, Problem> parse(std::string_view text);
    // The same, with nothing in place of a problem.
    static std::optional<BoxSetup> parsing(std::string_view text);

    // The short address for display: host (an IPv6 host in brackets) and
    // ":port" when the URL names one.
    std::string hostLabel() const;
    // The same for any URL text; a text that is no URL comes back unchanged,
    // a URL without host as its whole text.
    static std::string hostLabel(std::string_view url);

    // The absolute URL for a box address typed by hand ("10.0.0.5",
    // "localhost:7000/x", "https://[fe80::1]"), or nothing when it is not one.
    static std::optional<std::string> urlFromAddress(std::string_view typed, int defaultPort);

    bool operator==(const BoxSetup&) const = default;
};

// "url", "code" and "alternates" are required; a URL that is not an absolute
// URL text fails the decode.
void to_json(nlohmann::json& j, const BoxSetup& v);
void from_json(const nlohmann::json& j, BoxSetup& v);

}  // namespace tolvan
