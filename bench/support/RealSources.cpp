/*
 * Turns source tarballs installed on the machine into a cached folder, and that folder into a
 * cached git repository. realRepository asks realRoot for the folder, which asks unpackedTarball
 * for each package. A stage whose marker file exists answers at once; otherwise it builds in a
 * folder named after the process id, writes the marker and renames the result into place. The tar,
 * cp and git steps run as child processes through runQuiet, and one that fails leaves the caller
 * with an empty optional.
 */
#include "bench/support/RealSources.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <system_error>

extern char** environ;

namespace tolvan::bench {

namespace fs = std::filesystem;

fs::path benchCache() {
    const char* cacheHome = std::getenv("XDG_CACHE_HOME");
    const char* home = std::getenv("HOME");
    // An XDG_CACHE_HOME that is set but empty counts as unset. With only HOME=/home/bench the
    // answer is /home/bench/.cache/tolvanbox/bench. The folder is named here, not created.
    const fs::path cache = cacheHome != nullptr && *cacheHome != '\0' ? fs::path(cacheHome)
                           : home != nullptr                          ? fs::path(home) / ".cache"
                                                                      : fs::temp_directory_path();
    return cache / "tolvanbox" / "bench";
}

// Taken by value because argv points into these strings, which must be writable and live until the
// spawn. The list needs at least the program's name.
int runQuiet(std::vector<std::string> args) {
    std::vector<char*> argv;
    for (auto& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int spawned = ::posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return -1;
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0) {}
    // A program ended by a signal gives -1, just like one that never started; the callers here
    // only ask whether the answer is 0.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::optional<fs::path> unpackedTarball(const fs::path& folder, const std::string& prefix, const fs::path& target) {
    std::error_code ec;
    std::optional<fs::path> tarball;
    // A folder that cannot be opened sets ec and gives an empty loop, so a package that is not
    // installed ends as "no tarball".
    for (const auto& item : fs::directory_iterator(folder, ec)) {
        const std::string name = item.path().filename().string();
        // The greatest path wins, compared as text: glibc-2.36.tar.xz comes before
        // glibc-2.31.tar.xz in preference.
        if (name.starts_with(prefix) && name.ends_with(".tar.xz") && (!tarball || item.path() > *tarball))
            tarball = item.path();
    }
    if (!tarball) return std::nullopt;
    // The marker's content is not compared with the tarball found, so a tree once complete stays
    // in use when a newer tarball arrives, until the target is removed.
    if (fs::exists(target / ".complete")) return target;
    // Unpacked beside the target and renamed into place, so a run stopped
    // halfway leaves no tree that looks complete.
    const fs::path work = target.string() + ".unpacking-" + std::to_string(::getpid());
    fs::remove_all(work, ec);
    fs::create_directories(work, ec);
    if (runQuiet({"tar", "-xJf", tarball->string(), "-C", work.string(), "--strip-components=1"}) != 0) {
        fs::remove_all(work, ec);
        return std::nullopt;
    }
    // Written only after tar succeeded and inside the work folder, so the rename brings tree and
    // marker into place together.
    std::ofstream(work / ".complete") << tarball->string() << "\n";
    // A rename cannot replace a folder that has content, so an incomplete target has to go first.
    // Each call overwrites ec, which leaves the test below with the rename's result alone.
    fs::remove_all(target, ec);
    fs::create_directories(target.parent_path(), ec);
    fs::rename(work, target, ec);
    if (ec) return std::nullopt;
    return target;
}

std::optional<fs::path> realRoot() {
    const fs::path root = benchCache() / "real-root";
    // Both packages are tried before either is judged, so a kernel tree unpacked without glibc is
    // kept for the next run.
    const auto kernel = unpackedTarball("/usr/src", "linux-source-", root / "linux");
    const auto glibc = unpackedTarball("/usr/src/glibc", "glibc-", root / "glibc");
    if (!kernel || !glibc) return std::nullopt;
    return root;
}

std::optional<fs::path> realRepository() {
    const auto root = realRoot();
    if (!root) return std::nullopt;
    const fs::path target = benchCache() / "real-repo";
    if (fs::exists(target / ".git" / "tolvan-complete")) return target;
    // Made beside the target and renamed into place, so a run stopped
    // halfway leaves no repository that looks whole.
    std::error_code ec;
    const fs::path work = target.string() + ".making-" + std::to_string(::getpid());
    fs::remove_all(work, ec);
    const std::string at = work.string();
    // The copy is made of hard links, which need one file system; both folders lie in the cache
    // folder. A linked file written in place would change in the real root too.
    if (runQuiet({"cp", "-al", root->string(), at}) != 0) {
        fs::remove_all(work, ec);
        return std::nullopt;
    }
    // Debian's kernel tree ignores everything at its top, its packaging's
    // rule for a repository of its own, which would leave the kernel out
    // here; the copy's rules go without it (a file of its own, so the real
    // root's stays as it is).
    const fs::path rules = work / "linux" / ".gitignore";
    std::string kept;
    {
        std::ifstream in(rules);
        for (std::string line; std::getline(in, line);)
            if (line != "/*" && line != "!/debian/") kept += line + "\n";
    }
    // Removing the name first drops its link; opening the old file for writing would empty the
    // real root's copy as well.
    fs::remove(rules, ec);
    std::ofstream(rules) << kept;
    // The chain stops at the first command that fails. Name and address are passed with -c, so the
    // commit needs no git configuration on the machine.
    const bool made = runQuiet({"git", "-C", at, "init", "-q"}) == 0 &&
                      runQuiet({"git", "-C", at, "-c", "core.looseCompression=1", "add", "-A"}) == 0 &&
                      runQuiet({"git", "-C", at, "-c", "user.name=bench", "-c", "user.email=bench@localhost", "commit",
                                "-q", "--no-verify", "-m", "The real root"}) == 0;
    if (!made) {
        fs::remove_all(work, ec);
        return std::nullopt;
    }
    // Inside .git the marker is no part of the work tree, so git does not show it as an untracked
    // file.
    std::ofstream(work / ".git" / "tolvan-complete") << root->string() << "\n";
    fs::remove_all(target, ec);
    fs::rename(work, target, ec);
    if (ec) return std::nullopt;
    return target;
}

}  // namespace tolvan::bench
