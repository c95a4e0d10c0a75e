/*
 * Labels a published port, tests whether it serves a given host and port, and converts it to and
 * from JSON through one shared field list.
 */
#include "TolvanCore/compose/ComposePort.h"

#include <algorithm>

#include "TolvanCore/json/RecordCoding.h"

namespace tolvan {
namespace {

constexpr auto kComposePortFields = [](auto& v, auto& field) {
    field("host", v.host);
    field("published", v.published);
    field("target", v.target);
    field("proto", v.proto);
};

bool isLocalHost(std::string_view host) {
    return std::find(std::begin(ComposePort::kLocalHosts), std::end(ComposePort::kLocalHosts), host) !=
           std::end(ComposePort::kLocalHosts);
}

}  // namespace

std::string ComposePort::label() const {
    std::string text = std::to_string(published) + "\u2192" + std::to_string(target);
    // Port 53 to 53 over udp reads 53→53/udp.
    if (proto != "tcp") text += "/" + proto;
    return text;
}

bool ComposePort::matches(std::string_view givenHost, std::int64_t port) const {
    if (published != port) return false;
    std::string lowered(givenHost);
    std::transform(lowered.begin(), lowered.end(), lowered.begin(),
                   [](unsigned char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c); });
    if (isLocalHost(lowered)) return !host || isLocalHost(*host);
    // A port with no host does not match here, although it is bound to every address.
    return host && *host == givenHost;
}

void to_json(nlohmann::json& j, const ComposePort& v) { encodeRecord(j, v, kComposePortFields); }
void from_json(const nlohmann::json& j, ComposePort& v) { decodeRecord(j, v, kComposePortFields, "ComposePort"); }

}  // namespace tolvan
