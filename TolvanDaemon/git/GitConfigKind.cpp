#include "TolvanDaemon/git/GitConfigKind.h"

#include <string>

#include "TolvanCore/text/AsciiCase.h"

namespace tolvan {
namespace {}  // namespace

std::optional<GitConfigKind> classifyGitConfigKey(std::string_view rawKey) {
    // Section and name are ASCII in git's grammar; a subsection may be
    // anything, and only its presence matters here.
    const std::string key = lowerAscii(rawKey);
    const std::size_t first = key.find('.');
    if (first == std::string::npos) return std::nullopt;
    const std::size_t last = key.rfind('.');
    const std::string_view section = std::string_view(key).substr(0, first);
    const std::string_view name = std::string_view(key).substr(last + 1);
    const bool sub = first != last;
    using K = GitConfigKind;

    if (section == "filter" && sub && (name == "clean" || name == "smudge" || name == "process" || name == "required"))
        return K::Driver;
    if (section == "diff" && sub && (name == "textconv" || name == "command")) return K::Driver;
    if (section == "gpg" && name == "program") return K::Driver;
    // A merge driver is a program the repository names as well; left alone it
    // would run on a merge asked for by another device.
    if (section == "merge" && sub && name == "driver") return K::Driver;

    if (section == "remote" && sub && name == "proxy") return K::Network;
    if (section == "core" && !sub && (name == "sshcommand" || name == "askpass" || name == "alternaterefscommand"))
        return K::Network;
    if (section == "protocol" && name == "allow") return K::Network;

    if (section == "credential" && name == "helper") return K::Credential;

    if (section == "url" && sub && (name == "insteadof" || name == "pushinsteadof")) return K::Fixed;
    if (section == "remote" && sub && (name == "vcs" || name == "uploadpack" || name == "receivepack")) return K::Fixed;
    if (section == "core" && !sub && name == "gitproxy") return K::Fixed;

    if (section == "remote" && sub && name == "promisor") return K::Promisor;
    if (section == "extensions" && !sub && name == "partialclone") return K::Promisor;

    if (section == "includeif" && sub && name == "path") return K::Include;
    if (section == "include" && !sub && name == "path") return K::Include;
    return std::nullopt;
}

}  // namespace tolvan
