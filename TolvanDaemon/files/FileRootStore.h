#pragma once
// The folder roots the user added, kept in memory by id and written whole to
// "files.json" of the data folder after every change. It checks nothing
// about the roots it is given: the file service does that first. A change
// reaches memory only once its file write succeeded, so a failed write
// leaves the store as it was. Thread-safe: changes take turns, each with its
// write; reads never wait for a write.

#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "TolvanCore/files/FileRoot.h"
#include "TolvanDaemon/base/LogSink.h"
#include "TolvanDaemon/util/JSONListFile.h"

namespace tolvan {

class FileRootStore {
public:
    // Creates the data folder when missing and loads "files.json" (none:
    // empty) under the box's rule for corrupt state files. Throws the
    // folder's or the read's error.
    explicit FileRootStore(const std::filesystem::path& dataDir, const LogSink& log = standardErrorSink());
    FileRootStore(const FileRootStore&) = delete;
    FileRootStore& operator=(const FileRootStore&) = delete;

    // Every root, by name in the order a file browser uses.
    std::vector<FileRoot> all() const;
    std::optional<FileRoot> root(const std::string& id) const;

    // Replaces any root of the same id; throws the write's error.
    void save(const FileRoot& root);
    // notFound "no file root <id>", or the write's error.
    void remove(const std::string& id);

    const std::filesystem::path& file() const { return file_.file(); }

private:
    JSONListFile<FileRoot> file_;
    std::mutex writeMutex_;  // held across a change and its file write
    mutable std::mutex mutex_;
    // guarded by mutex_
    std::map<std::string, FileRoot> roots_;
};

}  // namespace tolvan
