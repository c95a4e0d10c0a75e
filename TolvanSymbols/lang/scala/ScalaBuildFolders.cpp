/*
 * Finds the build a source file belongs to by walking up from its folder until one directly holds
 * a build file. Each step asks a shared cache, which reuses an answer only while the folder's
 * modification time is unchanged and otherwise probes the disk again. File system calls run
 * outside the lock, which covers just the map.
 */
#include "TolvanSymbols/lang/scala/ScalaBuildFolders.h"

#include <sys/stat.h>

namespace tolvan {
namespace {

// The folder's modification time, or none when it is not a folder.
std::optional<std::int64_t> folderStamp(const std::string& folder) {
    struct stat info {};
    if (::stat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) return std::nullopt;
    return static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec;
}

bool holdsBuildFile(const std::string& folder) {
    static const char* const kBuildFiles[] = {"build.sbt", "build.sc",     "build.mill",
                                              "pom.xml",   "build.gradle", "build.gradle.kts"};
    struct stat info {};
    for (const char* name : kBuildFiles)
        if (::stat((folder + "/" + name).c_str(), &info) == 0) return true;
    return false;
}

}  // namespace

ScalaBuildFolders& ScalaBuildFolders::shared() {
    static ScalaBuildFolders cache;
    return cache;
}

bool ScalaBuildFolders::isBuildFolder(const std::string& folder) {
    // The probes run without the lock: two threads may probe one folder at
    // once and store the same answer twice, which is harmless.
    const std::optional<std::int64_t> stamp = folderStamp(folder);
    if (!stamp) return false;
    {
        std::scoped_lock lock(mutex_);
        if (const auto it = entries_.find(folder); it != entries_.end() && it->second.stamp == *stamp)
            return it->second.holdsBuildFile;
    }
    // The stamp was read before this probe, so a build file added in between leaves an older stamp
    // in the entry, and the next look probes again.
    const bool holds = holdsBuildFile(folder);
    std::scoped_lock lock(mutex_);
    // A full map is emptied whole rather than trimmed; refreshing a folder it already holds never
    // triggers that.
    if (entries_.size() >= maxEntries_ && !entries_.contains(folder)) entries_.clear();
    entries_[folder] = Entry{*stamp, holds};
    return holds;
}

std::string ScalaBuildFolders::buildFolder(std::string_view path, const std::optional<std::string>& root) {
    if (!root) return "";
    std::string folder(path.substr(0, path.rfind('/') == std::string_view::npos ? 0 : path.rfind('/')));
    // For `app/src/Main.scala` this tries `app/src`, then `app`, and stops at the empty string,
    // before the root is tried.
    while (!folder.empty()) {
        if (isBuildFolder(*root + "/" + folder)) return folder;
        const std::size_t slash = folder.rfind('/');
        folder.resize(slash == std::string::npos ? 0 : slash);
    }
    return "";
}

std::size_t ScalaBuildFolders::size() const {
    std::scoped_lock lock(mutex_);
    return entries_.size();
}

void ScalaBuildFolders::clear() {
    std::scoped_lock lock(mutex_);
    entries_.clear();
}

}  // namespace tolvan
