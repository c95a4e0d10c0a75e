/*
 * Turns repository and checkout ids into folders and git runners, then builds statuses, worktree
 * lists and the shared parts of write answers on top of them. A request usually flows from an id
 * through checkout() to runner(), whose folder and driver trust then form the key of the
 * process-wide status cache. Worktree lists sit in a cache of this object, which is dropped after
 * writes, on a change seen on disk, or when an id is missing from it. Client text has to pass the
 * validate functions before it is put in a git argument list. Reads throw on failure, while the
 * status read after a write falls back to an empty one.
 */
#include "TolvanDaemon/git/GitCheckouts.h"

#include <sys/stat.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "TolvanCore/gitactions/GitActionResult.h"
#include "TolvanCore/gitparsers/GitOutputText.h"
#include "TolvanCore/gitparsers/GitStatusParser.h"
#include "TolvanCore/gitparsers/GitWorktreeParser.h"
#include "TolvanCore/io/Clock.h"
#include "TolvanCore/text/Slug.h"
#include "TolvanCore/text/UnicodeText.h"
#include "TolvanDaemon/base/DaemonError.h"
#include "TolvanDaemon/base/EchoedText.h"
#include "TolvanDaemon/fs/RelativePath.h"
#include "TolvanDaemon/git/GitConfigCache.h"
#include "TolvanDaemon/git/GitHeadState.h"
#include "TolvanDaemon/git/GitPathCache.h"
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

// The result points into `list`, so the caller keeps that vector alive in a named variable while
// it uses the entry. Null when no id matches.
const GitWorktree* findCheckout(const std::vector<GitWorktree>& list, const std::string& id) {
    for (const GitWorktree& entry : list)
        if (entry.id == id) return &entry;
    return nullptr;
}

// Whether the code point that starts at `text[i]` is white space, and its
// length in bytes. Covers every Unicode space separator and line or
// paragraph break, so a ref can never smuggle in a break git splits at.
bool isUnicodeSpaceAt(std::string_view text, std::size_t i, std::size_t& length) {
    // Plain char may be signed, and then a byte such as 0xC2 would compare as negative and match
    // none of the constants below.
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char c = byte(i);
    length = 1;
    if (c == ' ' || (c >= 0x09 && c <= 0x0D)) return true;
    // Each multi-byte case first checks that the whole sequence fits. A sequence cut off at the
    // end of the text falls through to false with length 1, without a read past the end.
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
        // For example, U+2003 is E2 80 83: b1 is 0x80 and b2 is at most 0x8A, so it counts as a
        // space.
        if (b1 == 0x80 && (b2 <= 0x8A || b2 == 0xA8 || b2 == 0xA9 || b2 == 0xAF))
            return true;                  // U+2000-200A, 2028/9, 202F
        return b1 == 0x81 && b2 == 0x9F;  // medium mathematical space
    }
    if (c == 0xE3 && i + 2 < text.size()) {
        length = 3;
        return byte(i + 1) == 0x80 && byte(i + 2) == 0x80;  // ideographic space
    }
    return false;
}

// The operation each marker of GitPathCache::kMarkers stands for.
constexpr GitOperation kStatusMarkerOperations[] = {GitOperation::Rebase, GitOperation::Rebase, GitOperation::Merge,
                                                    GitOperation::CherryPick, GitOperation::Revert};

DaemonError statusTooLarge() {
    // The shift by 20 divides bytes by 1,048,576, which gives the limit in whole MiB.
    return DaemonError::tooLarge("this checkout has too many changes to list: git's status passed " +
                                 std::to_string(GitRunner::kDefaultMaxBytes >> 20) + " MiB");
}

// lstat looks at the entry itself, so a marker that is a symbolic link counts even when its target
// is gone.
bool statusPathExists(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

// The first marker found wins, so the order of the table is a priority: with both a rebase marker
// and a cherry-pick marker on disk the answer is Rebase. `paths` must hold the markers in the same
// order as the table.
std::optional<GitOperation> operationAt(const GitPathCache::Paths& paths) {
    for (std::size_t i = 0; i < std::size(kStatusMarkerOperations); ++i)
        if (statusPathExists(paths[i])) return kStatusMarkerOperations[i];
    return std::nullopt;
}

}  // namespace

GitCheckouts::GitCheckouts(const std::filesystem::path& dataDir) : GitCheckouts(dataDir, SystemClock::shared()) {}

GitCheckouts::GitCheckouts(const std::filesystem::path& dataDir, const Clock& clock, const LogSink& log)
    : clock_(clock),
      store_(dataDir, log),
      worktreeCache_(clock),
      // The callback holds the worktree cache only: a change on disk (a
      // commit in a terminal, an editor's fetch) must make every status and
      // this repository's worktree list be read again.
      changeWatch_([this](const std::string& repo) { return commonDir(repo); },
                   [cache = &worktreeCache_](const std::string& repo) {
                       // Statuses are keyed by checkout folder and drivers, not by repository, so
                       // all of them go; the worktree list is keyed by repository and only that
                       // one is dropped.
                       GitStatusCache::shared().invalidateAll();
                       cache->drop(repo);
                   },
                   clock) {}

GitCheckouts::~GitCheckouts() = default;

GitWorktree GitCheckouts::checkout(const std::string& id) {
    try {
        return mainCheckoutOf(store_.repo(id));
    } catch (const DaemonError& e) {
        // Only an unknown repo id goes on to the worktree lookup. Any other error of the store is
        // passed on, so it is not mistaken for a missing checkout.
        if (e.code() != ErrorCode::NotFound) throw;
    }
    const std::size_t separator = id.find("--");
    if (separator == std::string::npos) throw DaemonError::notFound("no repo " + echoed(id));
    // The first "--" ends the repository part: "app--fix-login" gives "app". The whole id, not the
    // rest after the separator, is then compared with the list, and an unregistered "app" makes
    // worktrees() throw its own notFound.
    const std::string repo = id.substr(0, separator);
    const std::vector<GitWorktree> cached = worktrees(repo);
    if (const GitWorktree* found = findCheckout(cached, id)) return *found;
    // A worktree made a moment ago in a terminal is not in the cached list yet.
    worktreeCache_.drop(repo);
    // One retry only: an id that names nothing ends in notFound here instead of running git over
    // and over.
    const std::vector<GitWorktree> fresh = worktrees(repo);
    if (const GitWorktree* found = findCheckout(fresh, id)) return *found;
    throw DaemonError::notFound("no worktree " + echoed(id));
}

GitRunner GitCheckouts::runner(const std::string& id) {
    const GitWorktree resolved = checkout(id);
    std::optional<std::string> trusted;
    try {
        const GitRepo repo = store_.repo(resolved.repo);
        // Trust needs the owner's explicit yes; an unset flag counts as no. What is passed on is
        // the recorded value of the trusted drivers, which statusKey() also puts in the cache key.
        if (repo.trustLocalDrivers.value_or(false)) trusted = repo.trustedDrivers;
    } catch (const DaemonError&) {
        // Removed meanwhile: the runner then trusts nothing.
    }
    return GitRunner{resolved.path, GitRunner::Mode::Read, trusted, false};
}

// Resolution and driver trust are those of the read runner, so a write never runs with more trust
// than a read of the same checkout.
GitRunner GitCheckouts::writeRunner(const std::string& id) {
    GitRunner write = runner(id);
    write.mode = GitRunner::Mode::Write;
    return write;
}

std::optional<std::string> GitCheckouts::commonDir(const std::string& repo) {
    try {
        // Called for its exception: runner() alone would also accept a worktree id, and this
        // answer is for registered repositories only.
        store_.repo(repo);
        const GitRunner main = runner(repo);
        // Without the absolute format git may answer a path relative to the folder it ran in, such
        // as ".git", which means nothing to a caller elsewhere.
        const GitRunner::Output out = main.run({"rev-parse", "--path-format=absolute", "--git-common-dir"});
        std::string dir(trimWhitespaceAndLineEnds(out.text()));
        if (dir.empty()) return std::nullopt;
        return dir;
    } catch (...) {
        return std::nullopt;
    }
}

void GitCheckouts::forgetWorktrees(const std::string& repo) { worktreeCache_.drop(repo); }

GitChanges GitCheckouts::changes(const std::vector<std::string>& repos, std::optional<std::int64_t> since,
                                 std::int64_t waitMillis, std::stop_token stop) {
    return changeWatch_.changes(repos, since, waitMillis, std::move(stop));
}

void GitCheckouts::validateLength(std::string_view text, std::string_view field) {
    // Counts bytes, not characters: 65536 bytes pass and 65537 are refused.
    if (text.size() <= kMaxArgumentText) return;
    throw DaemonError::invalid(std::string(field) + " is too long for git's command line (" +
                               std::to_string(text.size()) + " bytes, at most " + std::to_string(kMaxArgumentText) +
                               ")");
}

void GitCheckouts::validateRef(std::string_view ref, std::string_view field) {
    // The length comes first because refuse() echoes the ref, and a text over the limit should not
    // end up in an error message.
    validateLength(ref, field);
    const auto refuse = [&] { throw DaemonError::invalid("invalid ref: " + echoed(std::string(ref))); };
    // git would read a leading "-" as an option, and "a..b" as a range of commits instead of one
    // ref.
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

void GitCheckouts::validatePath(std::string_view path, std::string_view field) {
    validateLength(path, field);
    if (path.empty()) throw DaemonError::invalid("invalid path: ");
    checkRelativePath(path);
}

std::string GitCheckouts::realPath(const std::string& path) {
    // With a null buffer realpath allocates the result with malloc, so it has to be released with
    // free; the unique_ptr does that after the copy into the returned string.
    if (const std::unique_ptr<char, decltype(&std::free)> resolved(::realpath(path.c_str(), nullptr), &std::free);
        resolved) {
        return resolved.get();
    }
    std::error_code failed;
    const std::filesystem::path absolute = std::filesystem::absolute(path, failed);
    // Reached when realpath fails, for instance because the last part does not exist yet. If
    // /srv/link points to /data, "/srv/link/new" becomes "/data/new". The error_code overloads
    // report a failure in `failed`, and the unresolved absolute path is then the answer.
    const std::filesystem::path resolved = std::filesystem::weakly_canonical(absolute, failed);
    return (failed ? absolute : resolved).lexically_normal().string();
}

std::string GitCheckouts::statusKey(const GitRunner& runner) const {
    // A change of the repository's own drivers, or of the trust given to
    // them, gives a new key: a status read with other drivers is another
    // status.
    std::string current;
    // Without trust no configuration scan is needed, and the key is just the folder followed by
    // two NULs.
    if (runner.trustedDrivers) current = GitConfigCache::shared().scan(runner.repo).driverFingerprint();
    std::string key = runner.repo;
    // A path cannot contain a NUL, so the folder can never run into the driver parts and make two
    // different checkouts share a key.
    key += '\0';
    key += runner.trustedDrivers.value_or("");
    key += '\0';
    key += current;
    return key;
}

GitStatus GitCheckouts::status(const std::string& checkout) { return *sharedStatus(checkout); }

std::shared_ptr<const GitStatus> GitCheckouts::sharedStatus(const std::string& checkout) {
    const GitRunner read = runner(checkout);
    const std::string key = statusKey(read);
    // The loader holds `read` by reference, so it may only run while this call is still in
    // progress.
    return GitStatusCache::shared().loadShared(key, [this, &read] { return freshStatus(read); });
}

GitStatus GitCheckouts::freshStatus(const GitRunner& runner) {
    // Read while git writes: git lists a large checkout's changes in one
    // burst at its end, and reading them as they come hides most of the
    // reading behind git's own writing.
    GitStatusReader reader;
    GitRunner::Options options;
    options.onOutput = [&reader](std::string_view piece) { reader.feed(piece); };
    // With -z paths come unquoted and end in NUL, so a name with a line feed stays one entry.
    // Untracked folders are listed file by file, and edits inside a submodule's own working tree
    // are left out, while a moved submodule commit still shows.
    const GitRunner::Output out = runner.run(
        {"status", "--porcelain=v2", "-z", "--branch", "--untracked-files=all", "--ignore-submodules=dirty"}, options);
    // Checked before finish(), since the reader has then seen only part of the list.
    if (out.truncated) throw statusTooLarge();
    return withCheckoutState(runner, reader.finish());
}

GitStatus GitCheckouts::statusOfPorcelain(const GitRunner& runner, std::string_view porcelain) {
    return withCheckoutState(runner, GitStatusParser::parse(porcelain));
}

// When the git paths cannot be found, the operation is cleared and the head state is not filled
// in, but the list of changes is still answered. The drivers flag is only ever set here, never
// reset.
GitStatus GitCheckouts::withCheckoutState(const GitRunner& runner, GitStatus status) {
    const std::optional<GitPathCache::Paths> paths = GitPathCache::shared().paths(runner);
    status.operation = paths ? operationAt(*paths) : std::nullopt;
    if (paths) GitHeadState::fill(runner, *paths, status);
    if (runner.localDriversOff()) status.localDriversOff = true;
    return status;
}

GitStatus GitCheckouts::statusAfterHunkWrite(const std::string& checkout,
                                             const std::function<GitRunner::Output()>& others) {
    try {
        const GitRunner read = runner(checkout);
        // Uses the same key as sharedStatus(), so this cheaper read and a full one stand for the
        // same cache entry and must give the same content.
        return GitStatusCache::shared().load(statusKey(read), [&] {
            GitRunner::Output out = read.run(
                {"status", "--porcelain=v2", "-z", "--branch", "--untracked-files=no", "--ignore-submodules=dirty"});
            const GitRunner::Output untracked = others();
            if (out.truncated || untracked.truncated) throw statusTooLarge();
            // As git's own status lists them: after the tracked entries, in
            // the same order, a folder only for a repository of its own.
            gitText::forEachPiece(untracked.data, '\0', [&](std::string_view path) {
                if (path.empty()) return;
                // Rebuilds porcelain v2 records: the list "a.txt", NUL, "b.txt", NUL adds "?
                // a.txt", NUL, "? b.txt", NUL. The combined text then goes through the ordinary
                // parser.
                out.data += "? ";
                out.data += path;
                out.data += '\0';
            });
            return statusOfPorcelain(read, out.data);
        });
    } catch (const std::exception&) {
        // Also reached when either list was truncated. The fallback reads the whole status and
        // itself answers an empty one on failure, so no std::exception from the quick path reaches
        // a client whose write succeeded.
        return statusAfterWrite(checkout);
    }
}

std::optional<GitOperation> GitCheckouts::operationInProgress(const GitRunner& runner) {
    const std::optional<GitPathCache::Paths> paths = GitPathCache::shared().paths(runner);
    return paths ? operationAt(*paths) : std::nullopt;
}

std::vector<GitWorktree> GitCheckouts::worktrees(const std::string& repoId) {
    // Looked up before the cache, so a repository that is no longer registered gives notFound even
    // if a list of it is still cached.
    const GitRepo repo = store_.repo(repoId);
    if (std::optional<std::vector<GitWorktree>> cached = worktreeCache_.cached(repoId)) return std::move(*cached);
    // Taken before git runs and handed back to store() with the result, so the cache can tell
    // which state of the repository the list belongs to. Taken after the run, it would hide a drop
    // that came during it.
    const std::uint64_t ticket = worktreeCache_.ticket(repoId);
    // The repository as a whole, not one checkout of it: no trust, so its
    // own drivers never run for a list.
    const GitRunner list{repo.path, GitRunner::Mode::Read, std::nullopt, false};
    const GitRunner::Output out = list.run({"worktree", "list", "--porcelain", "-z"});
    std::vector<GitWorktree> worktrees = arrangeMainWorktree(GitWorktreeParser::parse(out.data, repoId), repo);
    // git never counts a locked worktree prunable, though its folder may be
    // gone all the same.
    for (GitWorktree& worktree : worktrees) {
        std::error_code unknown;
        // A folder counts as missing only when the check gave a clear no. An error, such as a
        // parent folder that may not be searched, sets `unknown` and leaves the entry as git
        // reported it.
        if (!worktree.isMain && !worktree.missing && !std::filesystem::exists(worktree.path, unknown) && !unknown)
            worktree.missing = true;
    }
    // Stored after the main entry is arranged and missing folders are marked, so a cached answer
    // equals a fresh one.
    worktreeCache_.store(repoId, worktrees, ticket);
    return worktrees;
}

// Accepts a ".git" folder as well as the ".git" file of a linked worktree. A bare repository has
// neither, which is how arrangeMainWorktree() recognises one.
bool GitCheckouts::hasGitEntry(const std::string& path) {
    struct stat st {};
    return ::lstat((path + "/.git").c_str(), &st) == 0;
}

std::vector<GitWorktree> GitCheckouts::arrangeMainWorktree(std::vector<GitWorktree> list, const GitRepo& repo) {
    // Both sides are compared with links resolved, because the registered path may lead through a
    // symbolic link that git's list has already followed.
    const std::string registered = realPath(repo.path);
    std::size_t match = list.size();
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (realPath(list[i].path) == registered) {
            match = i;
            break;
        }
    }
    // The registered folder is not in git's list, so nothing is reordered or renamed.
    if (match == list.size()) return list;
    // Say repo "app" is registered at /w/app-dev, while git lists /w/app first and /w/app-dev
    // second. Then match is 1, /w/app-dev moves to the front with id "app", and /w/app follows as
    // a linked worktree whose id starts with "app--".
    if (match > 0) {
        GitWorktree registeredEntry = std::move(list[match]);
        list.erase(list.begin() + static_cast<std::ptrdiff_t>(match));
        if (hasGitEntry(list.front().path)) {
            // git's own main worktree stays, as one linked worktree among the rest.
            GitWorktree& gitMain = list.front();
            const std::string candidate = repo.id + "--" + slugify(gitMain.name);
            const auto taken = [&](const std::string& id) {
                // Skips the first entry, which is gitMain itself: it already carries the candidate
                // id and would otherwise always count as taken.
                return std::any_of(list.begin() + 1, list.end(), [&](const GitWorktree& w) { return w.id == id; });
            };
            gitMain.id = candidate;
            // The first clash gives the suffix "-2", the next "-3", until no other entry has the
            // id.
            for (int n = 2; taken(gitMain.id); ++n) gitMain.id = candidate + "-" + std::to_string(n);
            gitMain.isMain = false;
            gitMain.isAgent = GitWorktreeParser::isAgentPath(gitMain.path, repo.path);
        } else {
            list.erase(list.begin());  // gone or bare
        }
        registeredEntry.id = repo.id;
        registeredEntry.isMain = true;
        registeredEntry.isAgent = false;
        list.insert(list.begin(), std::move(registeredEntry));
    }
    // The path as registered replaces git's spelling of it, so this entry and the one checkout()
    // builds without git name the same folder. A match was found, so the list is not empty here.
    list.front().path = repo.path;
    return list;
}

std::vector<std::string> GitCheckouts::untrackedFiles(const GitRunner& runner, const std::optional<std::string>& path) {
    // Literal pathspecs keep characters such as "*" or "[" in a file name from acting as a
    // pattern, and the final "--" keeps a path from being read as an option.
    std::vector<std::string> args = {"--literal-pathspecs", "ls-files", "--others", "--exclude-standard", "-z", "--"};
    if (path) args.push_back(*path);
    const GitRunner::Output out = runner.run(args);
    if (out.truncated) {
        throw DaemonError::tooLarge("this checkout has too many untracked files to list: git's list passed " +
                                    std::to_string(GitRunner::kDefaultMaxBytes >> 20) + " MiB");
    }
    std::vector<std::string> files;
    gitText::forEachPiece(out.data, '\0', [&](std::string_view piece) {
        if (!piece.ends_with('/')) files.emplace_back(piece);  // a nested repository
    });
    return files;
}

std::optional<BranchUpstream> GitCheckouts::upstream(const GitRunner& runner, const std::string& branch) {
    // A branch without upstream prints two NULs and a line end, which split into three empty
    // fields; a branch that does not exist prints nothing at all. Only the second case is
    // notFound, so just line ends are stripped before the test for empty text.
    const GitRunner::Output out =
        runner.run({"for-each-ref", "--format=%(upstream:remotename)%00%(upstream:remoteref)%00%(upstream:short)",
                    "--end-of-options", "refs/heads/" + branch});
    std::string_view text = out.data;
    while (!text.empty() && (text.front() == '\n' || text.front() == '\r')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.remove_suffix(1);
    if (text.empty()) throw DaemonError::notFound("no branch " + echoed(branch));
    std::vector<std::string_view> fields;
    std::size_t start = 0;
    // "origin", NUL, "refs/heads/main", NUL, "origin/main" gives three fields. Two matching
    // branches give five, as the last field of one line and the first of the next are joined by a
    // line feed, not a NUL.
    for (;;) {
        const std::size_t end = text.find('\0', start);
        fields.push_back(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    // An empty field: no upstream; more fields: the pattern matched several branches.
    if (fields.size() != 3 || fields[0].empty() || fields[1].empty()) return std::nullopt;
    return BranchUpstream{std::string(fields[0]), std::string(fields[1]), std::string(fields[2])};
}

std::string GitCheckouts::trackingFlag(const GitRunner& runner, const std::string& name,
                                       const std::optional<std::string>& from) {
    if (!from) return "--no-track";
    const GitRunner::Output out = runner.run({"remote"});
    bool tracks = false;
    gitText::forEachPiece(out.data, '\n', [&](std::string_view remote) {
        // Builds each possible name instead of splitting `from` at a slash, because remote names
        // may contain slashes too. With remote "origin" and name "fix", only "origin/fix" tracks;
        // starting "fix" from "origin/main" does not.
        if (std::string(remote) + "/" + name == *from) tracks = true;
    });
    return tracks ? "--track" : "--no-track";
}

// Call this only once the write itself has succeeded: a failed read comes back as an empty status,
// with no error to tell the two apart.
GitStatus GitCheckouts::statusAfterWrite(const std::string& checkout) {
    try {
        return status(checkout);
    } catch (const std::exception&) {
        // The write happened: failing now would tell the user it did not.
        return GitStatus{};
    }
}

GitActionResult GitCheckouts::actionResult(const GitRunner::Output& output, const std::string& fallback,
                                           const std::string& checkout) {
    std::string message = output.tail();
    if (message.empty()) message = fallback;
    // The status is read now, after the write, so the answer shows the checkout as the action left
    // it.
    return GitActionResult{std::move(message), statusAfterWrite(checkout)};
}

}  // namespace tolvan
