#include "TolvanDaemon/compose/DockerTools.h"

#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <set>

#include "TolvanCore/io/CanonicalPath.h"
#include "TolvanCore/text/UnicodeText.h"
#include "TolvanDaemon/process/Spawn.h"

namespace tolvan {
namespace {

std::optional<std::string> realFile(const std::string& path) {
    char resolved[PATH_MAX];
    if (::realpath(path.c_str(), resolved) == nullptr) return std::nullopt;
    return std::string(resolved);
}

std::vector<std::string> pathEntries(const std::string& path) {
    std::vector<std::string> entries;
    std::size_t start = 0;
    while (start <= path.size()) {
        std::size_t end = path.find(':', start);
        if (end == std::string::npos) end = path.size();
        if (end > start) entries.push_back(path.substr(start, end - start));
        start = end + 1;
    }
    return entries;
}

bool containsAny(const std::string& text, std::initializer_list<const char*> words) {
    for (const char* w : words)
        if (text.find(w) != std::string::npos) return true;
    return false;
}

// Lower case for the phrase tests: docker's messages are ASCII; other bytes
// are kept.
std::string lowered(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

}  // namespace

DockerHost DockerHost::current() {
    DockerHost host;
    host.environment = Spawn::processEnvironment();
    const std::string home = homeFolder();
    if (!home.empty()) host.home = home;
    host.uid = ::getuid();
    host.wellKnownFolders = linuxFolders(host.home);
    return host;
}

std::vector<std::string> DockerHost::linuxFolders(const std::optional<std::string>& home) {
    std::vector<std::string> folders = {"/usr/local/bin"};
    if (home) folders.push_back(*home + "/.docker/bin");
    folders.insert(folders.end(), {"/usr/bin", "/snap/bin"});
    return folders;
}

bool DockerTools::isTrusted(const std::string& path, uid_t uid) {
    if (::access(path.c_str(), X_OK) != 0) return false;
    std::set<std::string> names = {path};
    const auto real = realFile(path);
    if (!real) return false;
    names.insert(*real);
    for (const std::string& name : names) {
        struct stat st {};
        if (::stat(name.c_str(), &st) != 0) return false;
        if (!S_ISREG(st.st_mode)) return false;
        if (st.st_uid != 0 && st.st_uid != uid) return false;
        if ((st.st_mode & 022) != 0) return false;
    }
    return true;
}

std::optional<std::string> DockerTools::find(const DockerHost& host) {
    if (const auto it = host.environment.find(kOverrideVariable); it != host.environment.end()) {
        // Resolved once: the file that passed the check is the file that runs,
        // even when a link is moved afterwards.
        if (!it->second.empty() && it->second.front() == '/') {
            if (const auto real = realFile(it->second); real && isTrusted(*real, host.uid)) return real;
        }
    }
    std::vector<std::string> folders;
    if (const auto it = host.environment.find("PATH"); it != host.environment.end()) folders = pathEntries(it->second);
    folders.insert(folders.end(), host.wellKnownFolders.begin(), host.wellKnownFolders.end());
    for (const std::string& folder : folders) {
        if (folder.empty() || folder.front() != '/') continue;
        const std::string candidate = folder + "/docker";
        if (isTrusted(candidate, host.uid)) return candidate;
    }
    return std::nullopt;
}

std::map<std::string, std::string> DockerTools::environment(const std::string& docker,
                                                            const std::map<std::string, std::string>& base) {
    auto env = base;
    const auto it = base.find("PATH");
    const std::string basePath = it != base.end() ? it->second : "/usr/bin:/bin";
    const std::size_t slash = docker.rfind('/');
    const std::string folder = slash == std::string::npos ? "" : slash == 0 ? "/" : docker.substr(0, slash);
    std::string path = folder;
    for (const std::string& entry : pathEntries(basePath))
        if (entry != folder) path += ":" + entry;
    for (const char* extra : {"/usr/local/bin", "/usr/bin"}) path += std::string(":") + extra;
    env["PATH"] = path;
    return env;
}

bool DockerTools::composeMissing(const DockerRun::Result& result) {
    if (result.code == 0 || result.timedOut) return false;
    // Docker's own words, of older and newer releases alike; the plugin,
    // when present, knows every flag the box passes.
    return containsAny(
        lowered(result.stderr),
        {"unknown flag: --project-directory", "'compose' is not a docker command", "unknown command: docker compose"});
}

std::string DockerTools::problem(const DockerRun::Result& result) {
    if (result.timedOut) return "docker did not answer in time";
    if (composeMissing(result)) return kComposeMissing;
    const std::string_view trimmed = trimWhitespaceAndLineEnds(result.stderr);
    const std::string lower = lowered(trimmed);
    if (containsAny(lower,
                    {"cannot connect to the docker daemon", "is the docker daemon running",
                     "docker daemon is not running", "error during connect", "docker.sock: connect: no such file"}))
        return "docker is not running";
    if (lower.find("connection refused") != std::string::npos && lower.find("docker") != std::string::npos)
        return "docker is not running";
    std::vector<std::string_view> lines;
    for (const std::string_view line : splitLines(trimmed))
        if (!line.empty()) lines.push_back(line);
    std::string tail;
    for (std::size_t i = lines.size() > 3 ? lines.size() - 3 : 0; i < lines.size(); ++i) {
        if (!tail.empty()) tail += ' ';
        tail += lines[i];
    }
    if (!tail.empty()) return std::string(firstGraphemes(tail, 400));
    return "docker compose exited with " + std::to_string(result.code);
}

}  // namespace tolvan
