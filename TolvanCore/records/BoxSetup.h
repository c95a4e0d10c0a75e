#pragma once
// What a device needs to reach a box and pair with it: where the box answers,
// the pin of its certificate, the one-time pairing credential and its name.
// Plain value; URLs are kept as their absolute text form.

#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace tolvan {

struct BoxSetup {
    std::string url;                       // tried first
    std::optional<std::string> pin;        // 64 lower-case hex digits; absent for plain http
    std::string code;                      // pairing secret, or a typed 8-character code
    std::vector<std::string> alternates;   // tried after url, in order
    std::optional<std::string> boxName;

    // url followed by alternates.
    std::vector<std::string> addresses() const;

    bool operator==(const BoxSetup&) const = default;
};

// "url", "code" and "alternates" are required; a URL that is not an absolute
// URL text fails the decode.
void to_json(nlohmann::json& j, const BoxSetup& v);
void from_json(const nlohmann::json& j, BoxSetup& v);

}  // namespace tolvan
