#include "TolvanDaemon/git/GitService.h"

#include <climits>
#include <cstdlib>
#include <memory>

#include "TolvanCore/io/Clock.h"
#include "TolvanCore/text/UnicodeText.h"
#include "TolvanDaemon/box/DaemonError.h"
#include "TolvanDaemon/fs/RelativePath.h"
#include "TolvanDaemon/git/GitStatusCache.h"

namespace tolvan {
namespace {

GitWorktree mainCheckoutOf(const GitRepo& repo) {
    GitWorktree main;
    main.id = repo.id;
    main.repo = repo.id;
    main.name = repo.name;
    main.path = repo.path;
    main.isMain = true;
    return main;
}

const GitWorktree* findCheckout(const std::vector<GitWorktree>& list, const std::string& id) {
    for (const GitWorktree& entry : list)
        if (entry.id == id) return &entry;
    return nullptr;
}

// Whether the code point that starts at `text[i]` is white space, and its
// length in bytes. Covers every Unicode space separator and line or
// paragraph break, so a ref can never smuggle in a break git splits at.
bool isUnicodeSpaceAt(std::string_view text, std::size_t i, std::size_t& length) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char c = byte(i);
    length = 1;
    if (c == ' ' || (c >= 0x09 && c <= 0x0D)) return true;
    if (c == 0xC2 && i + 1 < text.size()) {
        length = 2;
        return byte(i + 1) == 0x85 || byte(i + 1) == 0xA0;  // next line, no-break space
    }
    if (c == 0xE1 && i + 2 < text.size()) {
        length = 3;
        return byte(i + 1) == 0x9A && byte(i + 2) == 0x80;  // ogham space mark
    }
    if (c == 0xE2 && i + 2 < text.size()) {
        length = 3;
        const unsigned char b1 = byte(i + 1), b2 = byte(i + 2);
        if (b1 == 0x80 && (b2 <= 0x8A || b2 == 0xA8 || b2 == 0xA9 || b2 == 0xAF)) return true;  // U+2000-200A, 2028/9, 202F
        return b1 == 0x81 && b2 == 0x9F;  // medium mathematical space
    }
    if (c == 0xE3 && i + 2 < text.size()) {
        length = 3;
        return byte(i + 1) == 0x80 && byte(i + 2) == 0x80;  // ideographic space
    }
    return false;
}

}  // namespace

GitService::GitService(const std::filesystem::path& dataDir) : GitService(dataDir, SystemClock::shared()) {}

GitService::GitService(const std::filesystem::path& dataDir, const Clock& clock, const LogSink& log)
    : clock_(clock),
      store_(dataDir, log),
      worktreeCache_(clock),
      // The callback holds the worktree cache only: a change on disk (a
      // commit in a terminal, an editor's fetch) must make every status and
      // this repository's worktree list be read again.
      changeWatch_([this](const std::string& repo) { return commonDir(repo); },
                   [cache = &worktreeCache_](const std::string& repo) {
                       GitStatusCache::shared().invalidateAll();
                       cache->drop(repo);
                   },
                   clock) {}

GitService::~GitService() = default;

GitWorktree GitService::checkout(const std::string& id) {
    try {
        return mainCheckoutOf(store_.repo(id));
    } catch (const DaemonError& e) {
        if (e.code() != ErrorCode::NotFound) throw;
    }
    const std::size_t separator = id.find("--");
    if (separator == std::string::npos) throw DaemonError::notFound("no repo " + id);
    const std::string repo = id.substr(0, separator);
    const std::vector<GitWorktree> cached = worktrees(repo);
    if (const GitWorktree* found = findCheckout(cached, id)) return *found;
    // A worktree made a moment ago in a terminal is not in the cached list yet.
    worktreeCache_.drop(repo);
    const std::vector<GitWorktree> fresh = worktrees(repo);
    if (const GitWorktree* found = findCheckout(fresh, id)) return *found;
    throw DaemonError::notFound("no worktree " + id);
}

GitRunner GitService::runner(const std::string& id) {
    const GitWorktree resolved = checkout(id);
    std::optional<std::string> trusted;
    try {
        const GitRepo repo = store_.repo(resolved.repo);
        if (repo.trustLocalDrivers.value_or(false)) trusted = repo.trustedDrivers;
    } catch (const DaemonError&) {
        // Removed meanwhile: the runner then trusts nothing.
    }
    return GitRunner{resolved.path, GitRunner::Mode::Read, trusted, false};
}

GitRunner GitService::writeRunner(const std::string& id) {
    GitRunner write = runner(id);
    write.mode = GitRunner::Mode::Write;
    return write;
}

std::optional<std::string> GitService::commonDir(const std::string& repo) {
    try {
        store_.repo(repo);
        const GitRunner main = runner(repo);
        const GitRunner::Output out = main.run({"rev-parse", "--path-format=absolute", "--git-common-dir"});
        std::string dir(trimWhitespaceAndLineEnds(out.text()));
        if (dir.empty()) return std::nullopt;
        return dir;
    } catch (...) {
        return std::nullopt;
    }
}

GitChanges GitService::changes(const std::vector<std::string>& repos, std::optional<std::int64_t> since,
                               std::int64_t waitMillis, std::stop_token stop) {
    return changeWatch_.changes(repos, since, waitMillis, std::move(stop));
}

void GitService::validateRef(std::string_view ref) {
    const auto refuse = [&] { throw DaemonError::invalid("invalid ref: " + std::string(ref)); };
    if (ref.empty() || ref.starts_with('-') || ref.find("..") != std::string_view::npos) refuse();
    for (std::size_t i = 0; i < ref.size();) {
        const auto c = static_cast<unsigned char>(ref[i]);
        if (c < 0x20) refuse();
        // Byte by byte: a continuation byte never matches a space's first byte.
        std::size_t length = 1;
        if (isUnicodeSpaceAt(ref, i, length)) refuse();
        ++i;
    }
}

void GitService::validatePath(std::string_view path) {
    if (path.empty()) throw DaemonError::invalid("invalid path: ");
    checkRelativePath(path);
}

std::string GitService::realPath(const std::string& path) {
    if (const std::unique_ptr<char, decltype(&std::free)> resolved(::realpath(path.c_str(), nullptr), &std::free);
        resolved) {
        return resolved.get();
    }
    std::error_code failed;
    const std::filesystem::path absolute = std::filesystem::absolute(path, failed);
    const std::filesystem::path resolved = std::filesystem::weakly_canonical(absolute, failed);
    return (failed ? absolute : resolved).lexically_normal().string();
}

}  // namespace tolvan
