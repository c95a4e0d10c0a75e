#pragma once
// The Git repositories registered with the box, one GitRepo per id, kept in
// memory and written whole to "repos.json" of the data folder after every
// change. It checks nothing about the records it is given: the Git service
// validates a record before saving it. Thread-safe: changes take turns, each
// (its file write included) finishing before the next starts, so every write
// reflects all earlier changes; reads never wait for a file write.

#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "TolvanCore/git/GitRepo.h"
#include "TolvanDaemon/base/LogSink.h"
#include "TolvanDaemon/util/JSONListFile.h"

namespace tolvan {

class RepoStore {
public:
    // Creates the data folder when missing and loads "repos.json" (none:
    // empty). A file that is not a list of repositories (or a folder in its
    // place) is moved aside with one line on `log` naming it, and the
    // repositories that did decode are kept. Throws the folder's error, or
    // the read's when the file cannot be read or moved; the file is left
    // untouched then.
    explicit RepoStore(const std::filesystem::path& dataDir, const LogSink& log = standardErrorSink());
    RepoStore(const RepoStore&) = delete;
    RepoStore& operator=(const RepoStore&) = delete;

    // Every record, by name in the order a file browser uses.
    std::vector<GitRepo> all() const;

    // notFound "no repo <id>".
    GitRepo repo(const std::string& id) const;
    // The record under that id, copied alone; none when there is none.
    std::optional<GitRepo> find(const std::string& id) const;

    // Stores the record under its id, replacing any with that id, and
    // writes the file. On a write failure nothing changes, in memory or on
    // disk, and the error is thrown: the table never claims what the file
    // does not hold.
    void save(const GitRepo& repo);

    // notFound "no repo <id>" (nothing written), or the write's error with
    // the entry still there.
    void remove(const std::string& id);

    const std::filesystem::path& file() const { return file_.file(); }

private:
    JSONListFile<GitRepo> file_;
    std::mutex writeMutex_;  // held across a change and its file write
    mutable std::mutex mutex_;
    // guarded by mutex_
    std::map<std::string, GitRepo> repos_;
};

}  // namespace tolvan
