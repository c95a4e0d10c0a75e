/*
 * Turns a recorded mismatch into the user's sentence, an APIError carrying that sentence, and a
 * hash. describe formats each side, message joins both, and apiError wraps the message.
 */
#include "TolvanCore/client/VersionMismatch.h"

namespace tolvan {

std::string VersionMismatch::describe(std::string_view version, std::int64_t level) {
    std::string out(version);
    out += " (protocol ";
    out += std::to_string(level);
    out += ')';
    return out;
}

std::string VersionMismatch::message(std::string_view app) const {
    std::string out = "the box runs tolvanbox ";
    out += describe(boxVersion, boxLevel);
    out += ", this ";
    out += app;
    out += ' ';
    out += describe(version, level);
    out += ": they cannot talk, ";
    if (update == Side::App) {
        out += "update ";
        out += app;
    } else {
        out += "update tolvanbox on the box";
    }
    return out;
}

APIError VersionMismatch::apiError() const { return APIError(std::string(code), message("app")); }

}  // namespace tolvan

// Covers the same five fields the defaulted operator== compares, so equal values hash alike.
std::size_t std::hash<tolvan::VersionMismatch>::operator()(const tolvan::VersionMismatch& v) const noexcept {
    std::size_t h = std::hash<int>{}(static_cast<int>(v.update));
    const auto mix = [&h](std::size_t x) { h ^= x + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2); };
    mix(std::hash<std::string>{}(v.boxVersion));
    mix(std::hash<std::int64_t>{}(v.boxLevel));
    mix(std::hash<std::string>{}(v.version));
    mix(std::hash<std::int64_t>{}(v.level));
    return h;
}
