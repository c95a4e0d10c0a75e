#pragma once
// Finds the database a worktree's environment files name (".env" and its
// local and development variants), with a host that is a docker compose
// service mapped to the port it publishes on this machine. Files are read
// strictly beneath the worktree (no symbolic links), environment files up to
// 64 KiB and compose files up to 2 MiB, and each worktree keeps one cached
// answer while none of its 13 watched files changed (inode, size and
// modification time). Never fails: every problem reads as no database.
//
// Reading the texts into a connection and parsing compose files are the
// database model's and the compose model's; they come in as readers.
// Thread-safe: one call at a time, file reading included.

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "TolvanCore/compose/ComposeProject.h"
#include "TolvanCore/db/ImportedConnection.h"
#include "TolvanCore/git/worktrees/WorktreeDB.h"

namespace tolvan {

class WorktreeEnv {
public:
    struct Stamp {
        std::uint64_t inode = 0;
        std::int64_t size = 0;
        std::int64_t mtime = 0;  // whole seconds since 1970
        std::int64_t mtimeNanos = 0;
        bool operator==(const Stamp&) const = default;
    };

    // The environment files' texts in order (a later file's value wins), the
    // connection id to give and the folder for relative SQLite paths; none
    // when they name no database.
    using EnvironmentReader = std::function<std::optional<ImportedConnection>(
        const std::vector<std::string>& texts, const std::string& id, const std::string& folder)>;
    // The picked compose files (name, text) of a folder, base first, with the
    // variables they may interpolate; none when they cannot be read.
    using ComposeReader = std::function<std::optional<ComposeProject>(
        const std::string& dir, const std::vector<std::pair<std::string, std::string>>& files,
        const std::map<std::string, std::string>& variables)>;

    // The watched names: five environment files, then the compose files
    // (four base names, four override names).
    static constexpr std::array<const char*, 13> kWatchedNames = {
        ".env",
        ".env.local",
        ".env.development",
        ".env.development.local",
        ".env.dev",
        "compose.yaml",
        "compose.yml",
        "docker-compose.yaml",
        "docker-compose.yml",
        "compose.override.yaml",
        "compose.override.yml",
        "docker-compose.override.yaml",
        "docker-compose.override.yml",
    };
    static constexpr std::int64_t kEnvironmentFileLimit = 65536;
    static constexpr std::int64_t kComposeFileLimit = 2 << 20;

    WorktreeEnv(EnvironmentReader readEnvironment, ComposeReader readCompose);
    WorktreeEnv(const WorktreeEnv&) = delete;
    WorktreeEnv& operator=(const WorktreeEnv&) = delete;

    // The worktree's database with host, port, database and kind; connection
    // and sameAsMain are left empty.
    std::optional<WorktreeDB> database(const std::string& path);

    // Drops every cached worktree whose real path is not in `keeping`.
    void prune(const std::set<std::string>& keeping);

    // A connection to save, built from the same files: named after the
    // worktree, its id the worktree name's slug, a compose host remapped.
    // Uncached.
    std::optional<ImportedConnection> importedConnection(const std::string& path, const std::string& name);

    std::size_t cachedCount() const;

    // One stamp per watched name, in order; none for a missing name.
    using Stamps = std::array<std::optional<Stamp>, kWatchedNames.size()>;

private:
    struct Entry {
        Stamps stamps;
        std::optional<WorktreeDB> resolved;
    };
    struct Found {
        ImportedConnection imported;
        WorktreeDB db;
    };

    std::optional<Found> resolve(const std::string& realPath, const Stamps& stamps, const std::string& id) const;

    const EnvironmentReader readEnvironment_;
    const ComposeReader readCompose_;
    mutable std::mutex mutex_;
    // guarded by mutex_ (held for whole calls: worktrees are read one at a time)
    std::map<std::string, Entry> cache_;
};

}  // namespace tolvan
