#include "TolvanDaemon/files/FileRootStore.h"

#include <algorithm>

#include "TolvanCore/text/UnicodeCompare.h"
#include "TolvanDaemon/base/DaemonError.h"
#include "TolvanDaemon/base/EchoedText.h"

namespace tolvan {

FileRootStore::FileRootStore(const std::filesystem::path& dataDir, const LogSink& log)
    : file_(dataDir, "files.json"), roots_(file_.loadReadable(log, "file roots")) {}

std::vector<FileRoot> FileRootStore::all() const {
    std::vector<FileRoot> out;
    {
        std::scoped_lock lock(mutex_);
        for (const auto& [id, root] : roots_) out.push_back(root);
    }
    std::stable_sort(out.begin(), out.end(),
                     [](const FileRoot& a, const FileRoot& b) { return localizedStandardCompare(a.name, b.name) < 0; });
    return out;
}

std::optional<FileRoot> FileRootStore::root(const std::string& id) const {
    std::scoped_lock lock(mutex_);
    const auto it = roots_.find(id);
    if (it == roots_.end()) return std::nullopt;
    return it->second;
}

void FileRootStore::save(const FileRoot& root) {
    std::scoped_lock write(writeMutex_);
    std::map<std::string, FileRoot> next;
    {
        std::scoped_lock lock(mutex_);
        next = roots_;
    }
    next[root.id] = root;
    file_.save(next);
    std::scoped_lock lock(mutex_);
    roots_ = std::move(next);
}

void FileRootStore::remove(const std::string& id) {
    std::scoped_lock write(writeMutex_);
    std::map<std::string, FileRoot> next;
    {
        std::scoped_lock lock(mutex_);
        next = roots_;
    }
    if (next.erase(id) == 0) throw DaemonError::notFound("no file root " + echoed(id));
    file_.save(next);
    std::scoped_lock lock(mutex_);
    roots_ = std::move(next);
}

}  // namespace tolvan
