/*
 * Answers two lookups on a declared compose service: the host port published for a container port,
 * and the place of a host path inside the container. For the second, the host path is first
 * brought to the form normalize() gives, then compared with the mount sources as they are stored.
 * One field list serves both JSON directions, so encoding and decoding cover the same members.
 */
#include "TolvanCore/compose/ComposeServiceSpec.h"

#include "TolvanCore/json/RecordCoding.h"

namespace tolvan {
namespace {

constexpr auto kComposeServiceSpecFields = [](auto& v, auto& field) {
    field("name", v.name);
    field("workingDir", v.workingDir);
    field("mounts", v.mounts);
    field("image", v.image);
    field("containerName", v.containerName);
    field("ports", v.ports);
};

}  // namespace

std::optional<std::int64_t> ComposeServiceSpec::publishedPort(std::int64_t target) const {
    for (const ComposePort& port : ports)
        if (port.target == target && port.proto == "tcp") return port.published;
    return std::nullopt;
}

std::optional<std::string> ComposeServiceSpec::containerPath(std::string_view hostPath) const {
    const std::string path = normalize(hostPath);
    const ComposeMount* best = nullptr;
    for (const ComposeMount& mount : mounts) {
        // The slash check stops a match in the middle of a name: /srv/app holds /srv/app/src but
        // not /srv/application.
        const bool holds =
            path == mount.source || mount.source == "/" ||
            (path.size() > mount.source.size() && path.compare(0, mount.source.size(), mount.source) == 0 &&
             path[mount.source.size()] == '/');
        // The longer source is the more specific mount: with /srv and /srv/app both mounted,
        // /srv/app/x goes through the second.
        if (holds && (!best || mount.source.size() > best->source.size())) best = &mount;
    }
    if (!best) return std::nullopt;
    std::string target = best->target;
    if (target.size() > 1 && target.back() == '/') target.pop_back();
    std::string rest;
    // The root source is itself the slash, so one character is cut; otherwise the separator after
    // the source goes too, and /srv/app/src under /srv/app leaves src.
    if (path != best->source) rest = path.substr(best->source == "/" ? 1 : best->source.size() + 1);
    if (rest.empty()) return target;
    return target == "/" ? "/" + rest : target + "/" + rest;
}

std::string ComposeServiceSpec::normalize(std::string_view path) {
    std::vector<std::string_view> kept;
    std::size_t start = 0;
    while (start <= path.size()) {
        std::size_t end = path.find('/', start);
        if (end == std::string_view::npos) end = path.size();
        const std::string_view segment = path.substr(start, end - start);
        if (segment == "..") {
            // A ".." at the top has nothing to drop and is ignored: /a/../../b becomes /b.
            if (!kept.empty()) kept.pop_back();
        } else if (!segment.empty() && segment != ".") {
            kept.push_back(segment);
        }
        start = end + 1;
    }
    std::string out;
    for (const std::string_view segment : kept) {
        out += '/';
        out += segment;
    }
    return out.empty() ? "/" : out;
}

void to_json(nlohmann::json& j, const ComposeServiceSpec& v) { encodeRecord(j, v, kComposeServiceSpecFields); }
void from_json(const nlohmann::json& j, ComposeServiceSpec& v) {
    decodeRecord(j, v, kComposeServiceSpecFields, "ComposeServiceSpec");
}

}  // namespace tolvan
