#pragma once
// The rows of a changes card's file list and the order of its files: up to
// 30 files as a flat list sorted by path, more as a folder tree with the sums
// of each folder, collapsible folders, and chains of single-child folders
// joined into one row ("a/b/c"). Names sort as the file manager sorts them:
// case ignored, digit runs by value, equal names in arrival order. Nothing is
// kept between calls. Pure functions; any thread.

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <variant>
#include <vector>

#include "TolvanCore/git/GitFileChange.h"

namespace tolvan::ui {

class ChangedFileTree {
public:
    ChangedFileTree() = delete;

    // A flat list holds at most this many files; one more makes a tree.
    static constexpr std::size_t kFlatLimit = 30;

    struct Folder {
        std::string path;  // from the repository root, joined folders included, no trailing "/"
        std::string name;  // one folder name, or several joined with "/"
        int depth = 0;
        std::int64_t additions = 0;  // over every file below; a file without counts adds 0
        std::int64_t deletions = 0;
        int files = 0;   // files below, at any depth
        int viewed = 0;  // of those, how many are marked viewed
        bool collapsed = false;
        bool operator==(const Folder&) const = default;
    };
    struct File {
        GitFileChange change;
        int depth = 0;
        bool operator==(const File&) const = default;
    };

    struct Row {
        std::variant<Folder, File> value;

        bool isFolder() const { return std::holds_alternative<Folder>(value); }
        const Folder* folder() const { return std::get_if<Folder>(&value); }
        const File* file() const { return std::get_if<File>(&value); }
        int depth() const;
        // The folder's or the file's path.
        const std::string& path() const;
        // "d:" and the path for a folder, so folders and files never share an id.
        std::string id() const;
        bool operator==(const Row&) const = default;
    };

    // The rows in display order.
    static std::vector<Row> rows(const std::vector<GitFileChange>& files, const std::set<std::string>& collapsed,
                                 const std::set<std::string>& viewed);
    // The changes whose lowercased path contains `query`, sorted by path. The
    // query comes trimmed, lowercased and not empty.
    static std::vector<GitFileChange> matching(const std::vector<GitFileChange>& files, const std::string& query);
    // The paths in the order the fully expanded list shows them, or, with a
    // query, in the order of the filtered list.
    static std::vector<std::string> orderedPaths(const std::vector<GitFileChange>& files, const std::string& query);
    // The path a next (+1) or previous (-1) file key moves to within
    // `order`: from the selected path's place (the first when nothing or an
    // unlisted path is selected), clamped to the ends; none when that is the
    // selected path already or the order is empty.
    static std::optional<std::string> stepPath(const std::vector<std::string>& order,
                                               const std::optional<std::string>& selected, int step);
    // Stable sort by name order.
    static void sortByPath(std::vector<GitFileChange>& files);
};

}  // namespace tolvan::ui
