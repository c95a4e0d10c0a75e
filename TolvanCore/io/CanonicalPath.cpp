/*
 * Turns path text into one absolute form in a fixed order: tilde, current folder, links, trailing
 * slashes. Where a lookup fails, a fallback stands in, so a result still comes out. Tilde
 * expansion and homeFolder share one lookup and agree whenever it finds a home.
 */
#include "TolvanCore/io/CanonicalPath.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <system_error>
#include <vector>

namespace tolvan {
namespace {

namespace fs = std::filesystem;

std::optional<std::string> homeOf(std::string_view user) {
    if (user.empty()) {
        if (const char* home = std::getenv("HOME"); home && *home) return std::string(home);
    }
    // sysconf gives -1 when the system names no limit; 16384 bytes then serve.
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(static_cast<std::size_t>(size > 0 ? size : 16384));
    passwd entry{};
    passwd* found = nullptr;
    const std::string name(user);
    const int rc = user.empty() ? getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found)
                                : getpwnam_r(name.c_str(), &entry, buffer.data(), buffer.size(), &found);
    if (rc != 0 || !found || !found->pw_dir) return std::nullopt;
    return std::string(found->pw_dir);
}

// "~" and "~/x" name the current user's home, "~name/x" that user's; an
// unknown user leaves the text as it is.
std::string expandTilde(std::string_view path) {
    if (!path.starts_with('~')) return std::string(path);
    const std::size_t slash = path.find('/');
    // In "~ann/x" the slash is at 4, so three characters from 1 give "ann"; the rest, "/x", keeps
    // its slash.
    const std::string_view user = path.substr(1, slash == std::string_view::npos ? std::string_view::npos : slash - 1);
    const std::optional<std::string> home = homeOf(user);
    if (!home) return std::string(path);
    return *home + std::string(slash == std::string_view::npos ? std::string_view{} : path.substr(slash));
}

}  // namespace

std::string homeFolder() { return homeOf({}).value_or("/"); }

std::string canonicalPath(std::string_view path) {
    fs::path p(expandTilde(path));
    if (!p.is_absolute()) {
        std::error_code ec;
        const fs::path here = fs::current_path(ec);
        p = (ec ? fs::path("/") : here) / p;
    }
    std::error_code ec;
    fs::path resolved = fs::weakly_canonical(p, ec);
    // This fallback works on the text alone: "/a/link/../b" becomes "/a/b" wherever the link
    // points.
    if (ec) resolved = p.lexically_normal();
    std::string out = resolved.lexically_normal().string();
    while (out.size() > 1 && out.back() == '/') out.pop_back();
    return out;
}

}  // namespace tolvan
