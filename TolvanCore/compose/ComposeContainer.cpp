/*
 * Turns docker's JSON listing of a stack into ComposeContainer values and maps their state words
 * to ComposeState. parse picks the array or the line form by the first character, decodeRaw copies
 * docker's keys into a RawContainer or throws WrongType, and fromRaw then fills in defaults and
 * filters the ports. Only parse catches, so where it does so decides how much one bad record
 * costs: its own line, or the whole array. serviceState works later from the stored words alone.
 */
#include "TolvanCore/compose/ComposeContainer.h"

#include <algorithm>
#include <optional>

#include "TolvanCore/json/RecordCoding.h"
#include "TolvanCore/text/AsciiCase.h"
#include "TolvanCore/text/TextLines.h"
#include "TolvanCore/text/UnicodeText.h"
#include "TolvanCore/text/ValidUtf8.h"

namespace tolvan {
namespace {

// One list serves both encodeRecord and decodeRecord, so a key changed here changes in both
// directions. These keys are not docker's: parse looks for "Service" and would drop a record
// written with "service".
constexpr auto kComposeContainerFields = [](auto& v, auto& field) {
    field("name", v.name);
    field("service", v.service);
    field("state", v.state);
    field("health", v.health);
    field("exitCode", v.exitCode);
    field("status", v.status);
    field("ports", v.ports);
};

// A key of docker's record: absent and null read as none; a value of
// another JSON type makes the whole record unreadable.
struct WrongType {};

// Keeps a missing key apart from an empty text, so fromRaw falls back to the service name only
// when "Name" is absent or null, not when it is "".
std::optional<std::string> rawText(const Json& record, const char* key) {
    const auto it = record.find(key);
    if (it == record.end() || it->is_null()) return std::nullopt;
    if (!it->is_string()) throw WrongType{};
    return it->get<std::string>();
}

std::optional<std::int64_t> rawInteger(const Json& record, const char* key) {
    const auto it = record.find(key);
    if (it == record.end() || it->is_null()) return std::nullopt;
    if (it->is_number_integer()) return it->get<std::int64_t>();
    if (it->is_number_unsigned() && it->get<std::uint64_t>() <= static_cast<std::uint64_t>(INT64_MAX))
        return static_cast<std::int64_t>(it->get<std::uint64_t>());
    throw WrongType{};
}

// Optional members keep "absent" apart from zero or empty until fromRaw decides what an incomplete
// entry means.
struct RawPublisher {
    std::optional<std::string> url;
    std::optional<std::int64_t> targetPort;
    std::optional<std::int64_t> publishedPort;
    std::optional<std::string> protocol;
};

struct RawContainer {
    std::optional<std::string> name, service, state, health, status;
    std::optional<std::int64_t> exitCode;
    std::vector<RawPublisher> publishers;
};

// Throws WrongType.
RawContainer decodeRaw(const Json& record) {
    // find on a JSON value that is not an object just finds nothing, so without this check a bare
    // number in the array would pass as a record with no keys instead of being refused.
    if (!record.is_object()) throw WrongType{};
    RawContainer raw;
    raw.name = rawText(record, "Name");
    raw.service = rawText(record, "Service");
    raw.state = rawText(record, "State");
    raw.health = rawText(record, "Health");
    raw.status = rawText(record, "Status");
    raw.exitCode = rawInteger(record, "ExitCode");
    // A publisher of the wrong shape throws out of the whole record, not just out of its own
    // entry.
    if (const auto it = record.find("Publishers"); it != record.end() && !it->is_null()) {
        if (!it->is_array()) throw WrongType{};
        for (const Json& p : *it) {
            if (!p.is_object()) throw WrongType{};
            raw.publishers.push_back({rawText(p, "URL"), rawInteger(p, "TargetPort"), rawInteger(p, "PublishedPort"),
                                      rawText(p, "Protocol")});
        }
    }
    return raw;
}

std::optional<ComposeContainer> fromRaw(const RawContainer& raw) {
    // The service is the one key a record must have; all others get a default below.
    if (!raw.service) return std::nullopt;
    ComposeContainer c;
    c.service = *raw.service;
    c.name = raw.name.value_or(c.service);
    c.state = raw.state.value_or("");
    c.health = raw.health.value_or("");
    c.status = raw.status.value_or("");
    c.exitCode = raw.exitCode.value_or(0);
    for (const RawPublisher& p : raw.publishers) {
        // An entry with PublishedPort 0, or without a target, is not reachable from the host and
        // is left out.
        if (!p.publishedPort || *p.publishedPort <= 0 || !p.targetPort) continue;
        ComposePort port;
        // An empty URL leaves host as none, which ComposePort takes as bound to every address.
        if (p.url && !p.url->empty()) port.host = p.url;
        port.published = *p.publishedPort;
        port.target = *p.targetPort;
        port.proto = p.protocol.value_or("tcp");
        // Docker lists a port once per address family; the first is kept.
        const bool seen = std::any_of(c.ports.begin(), c.ports.end(), [&](const ComposePort& q) {
            return q.published == port.published && q.target == port.target && q.proto == port.proto;
        });
        if (!seen) c.ports.push_back(std::move(port));
    }
    return c;
}

}  // namespace

std::vector<ComposeContainer> ComposeContainer::parse(std::string_view output) {
    const std::string decoded = withValidUtf8(output);
    // text is a view into decoded, so decoded has to live until the last record is parsed.
    const std::string_view text = trimWhitespaceAndLineEnds(decoded);
    std::vector<RawContainer> raws;
    // Has to come before front(), which is undefined on an empty view.
    if (text.empty()) return {};
    if (text.front() == '[') {
        try {
            const Json all = Json::parse(text);
            if (!all.is_array()) return {};
            // When a later record throws, raws already holds the earlier ones; the catch returns
            // an empty list rather than falling through to them.
            for (const Json& record : all) raws.push_back(decodeRaw(record));
        } catch (...) {
            return {};
        }
    } else {
        for (const std::string& line : textLines(text)) {
            if (line.empty() || line.front() != '{') continue;
            try {
                raws.push_back(decodeRaw(Json::parse(line)));
            } catch (...) {}
        }
    }
    std::vector<ComposeContainer> containers;
    for (const RawContainer& raw : raws)
        if (auto c = fromRaw(raw)) containers.push_back(std::move(*c));
    return containers;
}

// Letter case is ignored. Health counts only while the container runs: "exited" with "unhealthy"
// is Exited, and "running" with an empty, "healthy" or unknown health is Running.
ComposeState ComposeContainer::serviceState() const {
    const std::string s = lowerAscii(state);
    if (s == "running") {
        const std::string h = lowerAscii(health);
        if (h == "unhealthy") return ComposeState::Unhealthy;
        if (h == "starting") return ComposeState::Starting;
        return ComposeState::Running;
    }
    if (s == "restarting") return ComposeState::Restarting;
    if (s == "paused") return ComposeState::Paused;
    if (s == "created") return ComposeState::Created;
    if (s == "dead" || s == "removing") return ComposeState::Dead;
    return ComposeState::Exited;
}

void to_json(nlohmann::json& j, const ComposeContainer& v) { encodeRecord(j, v, kComposeContainerFields); }
void from_json(const nlohmann::json& j, ComposeContainer& v) {
    decodeRecord(j, v, kComposeContainerFields, "ComposeContainer");
}

}  // namespace tolvan
