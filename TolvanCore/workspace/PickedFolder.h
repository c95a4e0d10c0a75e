#pragma once
// What a folder the user adds turns out to be: a repository, a folder inside
// one, or a plain folder. Paths are in canonicalPath form. A plain value.

#include <functional>
#include <string>

namespace tolvan {

struct PickedFolder {
    enum class Kind { Repo, Inside, Folder };

    Kind kind = Kind::Folder;
    std::string path;
    std::string top;  // the nearest enclosing repository; only for Inside

    static PickedFolder repo(std::string path) { return {Kind::Repo, std::move(path), {}}; }
    static PickedFolder inside(std::string path, std::string top) {
        return {Kind::Inside, std::move(path), std::move(top)};
    }
    static PickedFolder folder(std::string path) { return {Kind::Folder, std::move(path), {}}; }

    // Tests the picked folder, then each folder above it up to (not including)
    // `stopAt` or "/". `isRepo` is called with canonical paths only. Touches the
    // file system, so it may block briefly.
    static PickedFolder classify(const std::string& picked, const std::string& stopAt,
                                 const std::function<bool(const std::string&)>& isRepo);

    bool operator==(const PickedFolder&) const = default;
};

}  // namespace tolvan
