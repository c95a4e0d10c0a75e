#pragma once
// One file or folder of a file root: the root's id and the path inside it,
// "/" between components; the empty path names the root's top folder. Two
// refs are equal when both texts are. Plain value; any thread.

#include <compare>
#include <string>

namespace tolvan::ui {

struct FileRef {
    std::string root;
    std::string path;

    bool operator==(const FileRef&) const = default;
    auto operator<=>(const FileRef&) const = default;
};

}  // namespace tolvan::ui
