/*
 * Turns a worktree folder into the database its environment files name, by stamping the watched
 * files, reading the ones that count and handing their texts to the two readers. database()
 * compares fresh stamps with the cached ones and calls resolve() when they differ;
 * importedConnection() calls resolve() each time and keeps nothing. Inside resolve() the
 * environment reader goes first, and compose files are opened once it has found a connection. Both
 * callers hold mutex_ through the file reading, so resolve() takes no lock itself.
 */
#include "TolvanDaemon/git/insight/WorktreeEnv.h"

#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>

#include "TolvanCore/io/BoundedRead.h"
#include "TolvanCore/text/Slug.h"
#include "TolvanCore/text/UnicodeText.h"
#include "TolvanCore/text/ValidUtf8.h"
#include "TolvanDaemon/fs/Beneath.h"

namespace tolvan {
namespace {

// Both constants are positions in kWatchedNames: a name added to or moved within that array has to
// be matched here, or an environment file would be read as a compose file.
constexpr std::size_t kEnvironmentFiles = 5;
constexpr std::size_t kFirstOverride = 9;  // positions 5..8 are base names, 9..12 overrides

// The real path is the cache key, so a worktree reached through a link and by its own path shares
// one entry.
std::optional<std::string> realPathOf(const std::string& path) {
    char buffer[PATH_MAX];
    if (::realpath(path.c_str(), buffer) == nullptr) return std::nullopt;
    return std::string(buffer);
}

// A regular file gets a stamp; a link, a folder or a missing name none.
std::optional<WorktreeEnv::Stamp> stampOf(const std::string& path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
    return WorktreeEnv::Stamp{static_cast<std::uint64_t>(st.st_ino), static_cast<std::int64_t>(st.st_size),
                              static_cast<std::int64_t>(st.st_mtim.tv_sec),
                              static_cast<std::int64_t>(st.st_mtim.tv_nsec)};
}

// The file's text, opened without following a link anywhere beneath the
// worktree; none when it is not a regular file within the limit.
std::optional<std::string> readBeneath(const std::string& root, const std::string& name, std::int64_t limit) {
    try {
        Beneath file = Beneath::open(root, name);
        struct stat st {};
        // Type and size are checked again on the open descriptor, because the file may have been
        // replaced or grown since its stamp was taken.
        if (::fstat(file.fd(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > limit) return std::nullopt;
        const auto size = static_cast<std::size_t>(st.st_size);
        const BoundedRead read = readUpTo(file.fd(), size, size);
        if (read.error != 0) return std::nullopt;
        return withValidUtf8(read.bytes);
    } catch (...) {
        return std::nullopt;
    }
}

// The variables a ".env" text gives compose files: blank and "#" lines
// skipped, "export " removed, split at the first "=".
std::map<std::string, std::string> composeVariables(const std::optional<std::string>& dotEnv) {
    std::map<std::string, std::string> vars;
    if (!dotEnv) return vars;
    for (std::string_view line : splitLines(*dotEnv)) {
        line = trimBlanks(line);
        if (line.empty() || line.starts_with('#')) continue;
        // Seven characters are "export ", so "export PORT = 5433" becomes "PORT = 5433" and then
        // the key "PORT".
        if (line.starts_with("export ")) line = trimBlanks(line.substr(7));
        const std::size_t eq = line.find('=');
        if (eq == std::string_view::npos) continue;
        const std::string key(trimBlanks(line.substr(0, eq)));
        if (key.empty()) continue;
        // The value stays as written after the "=": quotes and leading blanks are kept. A repeated
        // key takes its last value.
        vars[key] = std::string(line.substr(eq + 1));
    }
    return vars;
}

WorktreeEnv::Stamps stampsOf(const std::string& realPath) {
    WorktreeEnv::Stamps stamps;
    for (std::size_t i = 0; i < WorktreeEnv::kWatchedNames.size(); ++i) {
        stamps[i] = stampOf(realPath + "/" + WorktreeEnv::kWatchedNames[i]);
    }
    return stamps;
}

}  // namespace

WorktreeEnv::WorktreeEnv(EnvironmentReader readEnvironment, ComposeReader readCompose)
    : readEnvironment_(std::move(readEnvironment)), readCompose_(std::move(readCompose)) {}

// Expects stamps in the order of kWatchedNames. An unstamped file is not opened.
std::optional<WorktreeEnv::Found> WorktreeEnv::resolve(const std::string& realPath, const Stamps& stamps,
                                                       const std::string& id) const {
    std::vector<std::string> texts;
    std::optional<std::string> dotEnv;
    for (std::size_t i = 0; i < kEnvironmentFiles; ++i) {
        // A file over the limit is left out whole rather than cut, and the remaining environment
        // files still count.
        if (!stamps[i] || stamps[i]->size > kEnvironmentFileLimit) continue;
        std::optional<std::string> text = readBeneath(realPath, kWatchedNames[i], kEnvironmentFileLimit);
        if (!text) continue;
        // Compose variables come from ".env" alone, not from its variants. When ".env" is missing
        // or unreadable, the compose reader gets just PWD.
        if (i == 0) dotEnv = *text;
        texts.push_back(std::move(*text));
    }
    if (texts.empty() || !readEnvironment_) return std::nullopt;
    std::optional<ImportedConnection> imported = readEnvironment_(texts, id, realPath);
    if (!imported) return std::nullopt;

    // The first base name present, then the first override name present.
    std::vector<std::size_t> picked;
    // With compose.yml (6), docker-compose.yaml (7) and docker-compose.override.yml (12) present,
    // picked becomes {6, 12}. An override without a base file is ignored.
    for (std::size_t i = kEnvironmentFiles; i < kFirstOverride; ++i) {
        if (stamps[i]) {
            picked.push_back(i);
            break;
        }
    }
    if (!picked.empty()) {
        for (std::size_t i = kFirstOverride; i < kWatchedNames.size(); ++i) {
            if (stamps[i]) {
                picked.push_back(i);
                break;
            }
        }
    }
    std::optional<ComposeProject> compose;
    if (!picked.empty() && readCompose_) {
        std::vector<std::pair<std::string, std::string>> files;
        for (std::size_t i : picked) {
            if (stamps[i]->size > kComposeFileLimit) continue;
            if (std::optional<std::string> text = readBeneath(realPath, kWatchedNames[i], kComposeFileLimit)) {
                files.emplace_back(kWatchedNames[i], std::move(*text));
            }
        }
        if (!files.empty()) {
            std::map<std::string, std::string> variables = composeVariables(dotEnv);
            // Set after the ".env" values, so a PWD line in that file cannot replace the real
            // folder.
            variables["PWD"] = realPath;
            compose = readCompose_(realPath, files, variables);
        }
    }
    // The match reads imported->connection, so it has to come before the move in the return.
    WorktreeDB db = WorktreeDB::match(imported->connection, compose ? &*compose : nullptr);
    return Found{std::move(*imported), std::move(db)};
}

std::optional<WorktreeDB> WorktreeEnv::database(const std::string& path) {
    std::scoped_lock lock(mutex_);
    const std::optional<std::string> real = realPathOf(path);
    if (!real) return std::nullopt;
    // Stamps are taken before the files are read. A file edited during the read leaves the older
    // stamp in the cache, and the next call sees the difference and resolves again.
    const Stamps stamps = stampsOf(*real);
    if (const auto it = cache_.find(*real); it != cache_.end() && it->second.stamps == stamps) {
        return it->second.resolved;
    }
    std::optional<WorktreeDB> resolved;
    // The id "env" goes no further than this call, as just the db part is kept. A worktree without
    // a database is cached too, which spares reading its files again.
    if (std::optional<Found> found = resolve(*real, stamps, "env")) resolved = found->db;
    cache_[*real] = Entry{stamps, resolved};
    return resolved;
}

// Expects real paths, like the cache keys; a path spelled through a link would not protect its
// entry.
void WorktreeEnv::prune(const std::set<std::string>& keeping) {
    std::scoped_lock lock(mutex_);
    std::erase_if(cache_, [&](const auto& entry) { return !keeping.contains(entry.first); });
}

std::optional<ImportedConnection> WorktreeEnv::importedConnection(const std::string& path, const std::string& name) {
    std::scoped_lock lock(mutex_);
    const std::optional<std::string> real = realPathOf(path);
    if (!real) return std::nullopt;
    std::optional<Found> found = resolve(*real, stampsOf(*real), slugify(name));
    if (!found) return std::nullopt;
    ImportedConnection out = std::move(found->imported);
    out.connection.name = name;
    // SQLite has no host or port to remap. For other kinds the matched values replace the ones in
    // the environment file; found->db is still whole, since just found->imported was moved from.
    if (!out.connection.kind.isSQLite()) {
        out.connection.host = found->db.host;
        out.connection.port = found->db.port;
    }
    return out;
}

std::size_t WorktreeEnv::cachedCount() const {
    std::scoped_lock lock(mutex_);
    return cache_.size();
}

}  // namespace tolvan
