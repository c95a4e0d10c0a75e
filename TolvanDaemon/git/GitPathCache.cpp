/*
 * Answers where a checkout's marker files are by running one git rev-parse for all of them and
 * remembering the result per repository path. Each call first stamps the checkout's ".git" entry
 * and reuses the remembered paths only if the stamp is unchanged. Failures are not remembered, so
 * the next call asks git again.
 */
#include "TolvanDaemon/git/GitPathCache.h"

#include <sys/stat.h>

#include "TolvanCore/gitparsers/GitOutputText.h"
#include "TolvanDaemon/git/GitRunner.h"

namespace tolvan {

GitPathCache& GitPathCache::shared() {
    static GitPathCache* const cache = new GitPathCache();
    return *cache;
}

std::vector<double> GitPathCache::stamp(const std::string& checkout) {
    struct stat st {};
    if (::stat((checkout + "/.git").c_str(), &st) != 0) return {};
    // A folder's size and time change as git works inside it, so only its inode is compared.
    if (S_ISDIR(st.st_mode)) return {static_cast<double>(st.st_ino)};
    // A linked worktree's ".git" file: rewritten when the worktree moves.
    if (!S_ISREG(st.st_mode)) return {static_cast<double>(st.st_ino), 0, 0};
    const double modified = static_cast<double>(st.st_mtim.tv_sec) + static_cast<double>(st.st_mtim.tv_nsec) / 1e9;
    return {static_cast<double>(st.st_ino), static_cast<double>(st.st_size), modified};
}

std::optional<GitPathCache::Paths> GitPathCache::paths(const GitRunner& runner) {
    // Taken before git runs: if ".git" changes meanwhile, the entry is stored under the old stamp
    // and the next call asks again.
    const std::vector<double> now = stamp(runner.repo);
    {
        std::scoped_lock lock(mutex_);
        if (const auto it = known_.find(runner.repo); it != known_.end() && it->second.stamp == now) {
            return it->second.paths;
        }
    }
    std::vector<std::string> args = {"rev-parse"};
    for (const char* marker : kMarkers) {
        args.emplace_back("--git-path");
        args.emplace_back(marker);
    }
    GitRunner::Output out;
    try {
        out = runner.run(args);
    } catch (...) {
        return std::nullopt;  // the operation is then unknown, the status still stands
    }
    std::vector<std::string> found;
    const std::string text = out.text();
    gitText::forEachPiece(text, '\n', [&](std::string_view line) {
        // git answers relative to the checkout, so ".git/MERGE_HEAD" in /srv/app becomes
        // "/srv/app/.git/MERGE_HEAD".
        found.push_back(line.starts_with('/') ? std::string(line) : runner.repo + "/" + std::string(line));
    });
    // A path containing a line break would yield extra pieces and shift the order.
    if (found.size() != kMarkers.size()) return std::nullopt;
    Paths paths;
    for (std::size_t i = 0; i < paths.size(); ++i) paths[i] = std::move(found[i]);
    std::scoped_lock lock(mutex_);
    known_[runner.repo] = Known{now, paths};
    return paths;
}

}  // namespace tolvan
