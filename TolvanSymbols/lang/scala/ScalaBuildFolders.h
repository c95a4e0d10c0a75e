#pragma once
// Which folders of a project hold a Scala build file (build.sbt, build.sc,
// build.mill, pom.xml, build.gradle, build.gradle.kts), and so which build a
// source file belongs to. One process-wide cache shared by every thread that
// parses: bounded, guarded by one lock held only around the map, and each
// answer is kept with the folder's modification stamp, so adding or removing
// a build file is noticed at the next look.

#include <cstddef>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace tolvan {

class ScalaBuildFolders {
public:
    static constexpr std::size_t kMaxEntries = 4096;

    explicit ScalaBuildFolders(std::size_t maxEntries = kMaxEntries) : maxEntries_(maxEntries) {}

    static ScalaBuildFolders& shared();

    // The root-relative folder of the nearest enclosing folder (the root
    // itself excluded) that holds a build file; "" for none or no root.
    std::string buildFolder(std::string_view path, const std::optional<std::string>& root);
    // Whether the absolute folder holds a build file.
    bool isBuildFolder(const std::string& folder);

    std::size_t size() const;
    void clear();

private:
    struct Entry {
        std::int64_t stamp = 0;  // the folder's modification time, in nanoseconds
        bool holdsBuildFile = false;
    };

    const std::size_t maxEntries_;
    mutable std::mutex mutex_;
    // guarded by mutex_
    std::map<std::string, Entry> entries_;
};

}  // namespace tolvan
