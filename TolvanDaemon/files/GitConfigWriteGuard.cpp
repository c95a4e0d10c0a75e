/*
 * Decides whether a write may go ahead by running tests in turn and throwing at the first that
 * matches; a normal return means none did. Names are tested first because that needs neither the
 * disk nor git. The nearest repository above the target is then found, and without one the
 * remaining tests are skipped. With one, the target is compared with the files its configuration
 * includes and then with its configured hooks folder.
 */
#include "TolvanDaemon/files/GitConfigWriteGuard.h"

#include <unistd.h>

#include <array>
#include <vector>

#include "TolvanCore/io/CanonicalPath.h"
#include "TolvanCore/text/AsciiCase.h"
#include "TolvanCore/text/UnicodeCompare.h"
#include "TolvanCore/text/Utf16.h"
#include "TolvanDaemon/base/DaemonError.h"
#include "TolvanDaemon/files/PathGuard.h"
#include "TolvanDaemon/git/GitConfigCache.h"
#include "TolvanDaemon/git/GitRunner.h"

namespace tolvan {
namespace {

constexpr std::array<std::string_view, 5> kHookManagerNames = {".husky", ".lefthook", ".lefthook-local",
                                                               ".pre-commit-config.yaml", ".pre-commit-config.yml"};
// Matched against the whole remainder after "lefthook" or "lefthook-local", so "lefthook.yml"
// matches and "lefthook.yml.bak" does not.
constexpr std::array<std::string_view, 5> kHookConfigSuffixes = {".yml", ".yaml", ".json", ".jsonc", ".toml"};

bool namesHookManager(std::string_view path) {
    std::size_t start = 0;
    while (start <= path.size()) {
        std::size_t end = path.find('/', start);
        if (end == std::string_view::npos) end = path.size();
        // Empty components, from a leading, doubled or trailing slash, are passed over.
        if (end > start && isHookManagerName(path.substr(start, end - start))) return true;
        start = end + 1;
    }
    return false;
}

std::string parentOf(const std::string& path) {
    const auto slash = path.rfind('/');
    if (slash == std::string::npos) return {};
    // The parent of "/a" is "/", not an empty string, so a climb from an absolute path still tests
    // the root folder.
    return slash == 0 ? "/" : path.substr(0, slash);
}

// The nearest folder at or above `folder` that holds a ".git" entry.
std::string repositoryAbove(std::string folder) {
    while (!folder.empty()) {
        if (::access((folder + "/.git").c_str(), F_OK) == 0) return folder;
        // parentOf("/") is "/" again, so without this stop the loop would never end.
        if (folder == "/") return {};
        folder = parentOf(folder);
    }
    return {};
}

std::string reasonOf(std::exception_ptr error) { return DaemonError::wrapping(error).message(); }

// Both sides of a comparison go through this, so two spellings that differ only in letter case or
// in Unicode composition count as the same file.
std::string foldedForCompare(std::string_view path) { return lowercased(canonicalForm(path)); }

}  // namespace

bool isHookManagerName(std::string_view component) {
    const std::string lower = lowerAscii(component);
    for (const auto name : kHookManagerNames)
        if (lower == name) return true;
    std::string_view rest = lower;
    if (rest.starts_with('.')) rest.remove_prefix(1);
    if (!rest.starts_with("lefthook")) return false;
    rest.remove_prefix(8);
    // For ".lefthook-local.yml" the dot, "lefthook" and "-local" are cut in turn, which leaves
    // ".yml" to match a suffix. A bare "lefthook" leaves nothing and is not matched.
    if (rest.starts_with("-local")) rest.remove_prefix(6);
    for (const auto suffix : kHookConfigSuffixes)
        if (rest == suffix) return true;
    return false;
}

void guardGitConfigWrite(const std::string& target, const std::string& rootReal, std::string_view path) {
    const std::string named(path);
    std::string relative;
    // Needs a target equal to or below the root. Root "/srv/app" and target "/srv/app/web/x" give
    // "web/x"; a root that already ends in "/" has no separator to skip.
    if (target != rootReal) relative = target.substr(rootReal.size() + (rootReal.ends_with('/') ? 0 : 1));
    // Both spellings are tested because a link can hide the name in one of them:
    // "hooks/pre-commit" may resolve to ".husky/pre-commit".
    if (namesHookManager(path) || namesHookManager(relative))
        throw DaemonError::forbidden(named +
                                     " holds commands this computer's git hooks run: it can be changed only "
                                     "on the computer");

    // The search starts at the target's folder, so the innermost repository is used, and it may
    // climb above the root.
    const std::string repo = repositoryAbove(parentOf(target));
    if (repo.empty()) return;

    std::vector<std::string> included;
    try {
        included = GitConfigCache::shared().includeFiles(repo);
    } catch (...) {
        throw DaemonError::forbidden(named + ": cannot tell which files this repo's git config includes (" +
                                     reasonOf(std::current_exception()) + "), it can be changed only on the computer");
    }
    const std::string targetFolded = foldedForCompare(target);
    for (const auto& file : included)
        if (foldedForCompare(realPathAllowingMissing(file)) == targetFolded)
            throw DaemonError::forbidden(named +
                                         " is included by this repo's git config: it is config, it can be "
                                         "changed only on the computer, or with the project trusting its "
                                         "devices");

    std::string output;
    try {
        const GitRunner git{.repo = repo, .mode = GitRunner::Mode::Read};
        // git config exits with 1 when the key is not set, which is an answer here and not a
        // failure.
        output = git.run({"config", "--show-scope", "--get-all", "core.hooksPath"}, {.ok = {0, 1}}).text();
    } catch (...) {
        throw DaemonError::forbidden(named + ": cannot tell where this repo's hooks are (" +
                                     reasonOf(std::current_exception()) + "), it can be changed only on the computer");
    }
    std::string value;
    std::size_t start = 0;
    while (start < output.size()) {
        std::size_t end = output.find('\n', start);
        if (end == std::string::npos) end = output.size();
        const std::string_view line = std::string_view(output).substr(start, end - start);
        start = end + 1;
        const auto tab = line.find('\t');
        if (tab == std::string_view::npos || tab == 0 || tab + 1 >= line.size()) continue;
        // The runner's own "-c" settings come with the scope "command".
        if (line.substr(0, tab) == "command") continue;
        // Later lines overwrite earlier ones, as git lets the last value win: "global", tab,
        // "/opt/hooks" followed by "local", tab, ".githooks" leaves ".githooks".
        value = std::string(line.substr(tab + 1));
    }
    if (value.empty()) return;
    // A relative value is taken from the repository folder, so ".githooks" in "/srv/app" becomes
    // "/srv/app/.githooks".
    const std::string hooks =
        canonicalPath(value.starts_with('/') || value.starts_with('~') ? value : repo + "/" + value);
    if (isSameOrBelow(target, hooks))
        throw DaemonError::forbidden(named + " is in this repo's hooks folder (core.hooksPath " + value +
                                     "): it can be changed only on the computer");
}

}  // namespace tolvan
