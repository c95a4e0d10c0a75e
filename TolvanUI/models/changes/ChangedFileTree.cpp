/*
 * Turns a list of changed files into display rows, a filtered list or a path order, all sorted by
 * one shared name order. For long lists rows() builds a temporary folder tree whose nodes point
 * into the caller's list, then walks it, putting a folder before its content and subfolders before
 * files. The rows hold copies of the changes, so they outlive the tree. orderedPaths() is built on
 * rows() and matching(), which keeps the path order in step with the display.
 */
#include "TolvanUI/models/changes/ChangedFileTree.h"

#include <algorithm>
#include <memory>
#include <numeric>
#include <unordered_map>

#include <QCollator>
#include <QCollatorSortKey>
#include <QString>

namespace tolvan::ui {
namespace {

// The file manager's order: case ignored, digit runs by value. One collator
// per call, since a collator is not safe to share between threads.
QCollator changedFileTreeCollator() {
    QCollator collator;
    collator.setNumericMode(true);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    return collator;
}

// The indices of `texts` in name order; equal names keep their order.
std::vector<std::size_t> changedFileTreeOrder(const std::vector<std::string>& texts) {
    // Each text gets its sort key once, so the comparisons of the sort don't have to collate the
    // strings again.
    const QCollator collator = changedFileTreeCollator();
    std::vector<QCollatorSortKey> keys;
    keys.reserve(texts.size());
    for (const std::string& text : texts) keys.push_back(collator.sortKey(QString::fromStdString(text)));
    std::vector<std::size_t> order(texts.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_sort(order.begin(), order.end(),
                     [&keys](std::size_t a, std::size_t b) { return keys[a].compare(keys[b]) < 0; });
    return order;
}

// One folder of the tree being built; the root stands for the repository
// root and never becomes a row. Subfolders keep their arrival order until
// the walk sorts them.
struct ChangedFileTreeDir {
    // The nodes sit behind pointers, so references returned by child() stay valid while this
    // vector grows.
    std::vector<std::pair<std::string, std::unique_ptr<ChangedFileTreeDir>>> dirs;
    // Name to position in `dirs`; the positions hold because folders are only appended.
    std::unordered_map<std::string, std::size_t> index;
    std::vector<const GitFileChange*> files;

    ChangedFileTreeDir& child(const std::string& name) {
        // The size before the append is the new folder's position; for a known name try_emplace
        // leaves the stored position alone.
        const auto [it, added] = index.try_emplace(name, dirs.size());
        if (added) dirs.emplace_back(name, std::make_unique<ChangedFileTreeDir>());
        return *dirs[it->second].second;
    }
};

void changedFileTreeInsert(ChangedFileTreeDir& root, const GitFileChange& change) {
    // Empty parts are dropped, so a doubled or leading "/" makes no folder.
    std::vector<std::string> parts;
    std::size_t start = 0;
    const std::string& path = change.path;
    // For "a//b.c" the parts are "a" and "b.c": at start 2 the slash is at 2 too, so nothing is
    // added. With no slash left, min() turns npos into the path's size, and the next start lies
    // past the end and stops the loop.
    while (start <= path.size()) {
        const std::size_t slash = std::min(path.find('/', start), path.size());
        if (slash > start) parts.push_back(path.substr(start, slash - start));
        start = slash + 1;
    }
    ChangedFileTreeDir* dir = &root;
    // The last part is the file's own name and makes no folder. Adding 1 on the left, not
    // subtracting on the right, keeps an empty list of parts from wrapping around; such a file
    // lands in the root.
    for (std::size_t i = 0; i + 1 < parts.size(); ++i) dir = &dir->child(parts[i]);
    // Just the address is kept, so the caller's list must stay unchanged until the walk is done.
    dir->files.push_back(&change);
}

void changedFileTreeAllFiles(const ChangedFileTreeDir& dir, std::vector<const GitFileChange*>& out) {
    out.insert(out.end(), dir.files.begin(), dir.files.end());
    for (const auto& [name, child] : dir.dirs) changedFileTreeAllFiles(*child, out);
}

std::vector<const GitFileChange*> changedFileTreeSorted(std::vector<const GitFileChange*> files) {
    std::vector<std::string> paths;
    paths.reserve(files.size());
    for (const GitFileChange* f : files) paths.push_back(f->path);
    std::vector<const GitFileChange*> sorted;
    sorted.reserve(files.size());
    for (const std::size_t i : changedFileTreeOrder(paths)) sorted.push_back(files[i]);
    return sorted;
}

struct ChangedFileTreeWalk {
    const std::set<std::string>& collapsed;
    const std::set<std::string>& viewed;
    std::vector<ChangedFileTree::Row>& out;

    void walk(const ChangedFileTreeDir& dir, const std::string& prefix, int depth) {
        std::vector<std::string> names;
        names.reserve(dir.dirs.size());
        for (const auto& [name, child] : dir.dirs) names.push_back(name);
        for (const std::size_t i : changedFileTreeOrder(names)) {
            const ChangedFileTreeDir* child = dir.dirs[i].second.get();
            std::string shown = dir.dirs[i].first;
            // A folder with no files of its own and a single subfolder is merged with it. With
            // changes only in "src/app/ui" and "src/app/db", "src" takes in "app" and the row
            // reads "src/app"; it stops there because "app" has two subfolders.
            while (child->files.empty() && child->dirs.size() == 1) {
                shown += "/" + child->dirs.front().first;
                child = child->dirs.front().second.get();
            }
            ChangedFileTree::Folder folder;
            folder.path = prefix + shown;
            folder.name = shown;
            folder.depth = depth;
            std::vector<const GitFileChange*> below;
            // The sums cover the whole subtree before the collapsed state is looked at, so folding
            // a row leaves its numbers as they were.
            changedFileTreeAllFiles(*child, below);
            folder.files = static_cast<int>(below.size());
            for (const GitFileChange* f : below) {
                folder.additions += f->additions.value_or(0);
                folder.deletions += f->deletions.value_or(0);
                if (viewed.count(f->path) > 0) ++folder.viewed;
            }
            // The lookup uses the joined path: "src/app" folds that row, while an entry for "src"
            // alone has no effect as long as the two are merged.
            folder.collapsed = collapsed.count(folder.path) > 0;
            const bool open = !folder.collapsed;
            // `open` and this prefix are taken before the folder is moved into its row, since its
            // path can't be relied on afterwards.
            const std::string childPrefix = folder.path + "/";
            out.push_back({std::move(folder)});
            if (open) walk(*child, childPrefix, depth + 1);
        }
        for (const GitFileChange* f : changedFileTreeSorted(dir.files))
            out.push_back({ChangedFileTree::File{*f, depth}});
    }
};

}  // namespace

int ChangedFileTree::Row::depth() const {
    return std::visit([](const auto& v) { return v.depth; }, value);
}

const std::string& ChangedFileTree::Row::path() const {
    if (const Folder* f = folder()) return f->path;
    return std::get<File>(value).change.path;
}

std::string ChangedFileTree::Row::id() const { return isFolder() ? "d:" + path() : path(); }

void ChangedFileTree::sortByPath(std::vector<GitFileChange>& files) {
    std::vector<std::string> paths;
    paths.reserve(files.size());
    for (const GitFileChange& f : files) paths.push_back(f.path);
    std::vector<GitFileChange> sorted;
    sorted.reserve(files.size());
    for (const std::size_t i : changedFileTreeOrder(paths)) sorted.push_back(std::move(files[i]));
    files = std::move(sorted);
}

std::vector<ChangedFileTree::Row> ChangedFileTree::rows(const std::vector<GitFileChange>& files,
                                                        const std::set<std::string>& collapsed,
                                                        const std::set<std::string>& viewed) {
    std::vector<Row> out;
    // 30 files stay flat and 31 make a tree; in the flat form `collapsed` and `viewed` play no
    // part.
    if (files.size() <= kFlatLimit) {
        std::vector<GitFileChange> sorted = files;
        sortByPath(sorted);
        out.reserve(sorted.size());
        for (GitFileChange& f : sorted) out.push_back({File{std::move(f), 0}});
        return out;
    }
    ChangedFileTreeDir root;
    for (const GitFileChange& f : files) changedFileTreeInsert(root, f);
    ChangedFileTreeWalk{collapsed, viewed, out}.walk(root, "", 0);
    return out;
}

std::vector<GitFileChange> ChangedFileTree::matching(const std::vector<GitFileChange>& files,
                                                     const std::string& query) {
    // The query is used as it comes and the path alone is lowercased, so a capital letter in the
    // query would match nothing.
    const QString needle = QString::fromStdString(query);
    std::vector<GitFileChange> kept;
    for (const GitFileChange& f : files)
        if (QString::fromStdString(f.path).toLower().contains(needle)) kept.push_back(f);
    sortByPath(kept);
    return kept;
}

std::vector<std::string> ChangedFileTree::orderedPaths(const std::vector<GitFileChange>& files,
                                                       const std::string& query) {
    std::vector<std::string> paths;
    if (!query.empty()) {
        for (const GitFileChange& f : matching(files, query)) paths.push_back(f.path);
        return paths;
    }
    // With an empty collapsed set the walk enters every folder, so files the user has folded away
    // are still part of the order.
    for (const Row& row : rows(files, {}, {}))
        if (const File* f = row.file()) paths.push_back(f->change.path);
    return paths;
}

// With the order a, b, c: from b, +1 gives c; from c, +1 is clamped back to c and gives none. With
// nothing selected the count starts at a, so +1 gives b and -1 gives a.
std::optional<std::string> ChangedFileTree::stepPath(const std::vector<std::string>& order,
                                                     const std::optional<std::string>& selected, int step) {
    if (order.empty()) return std::nullopt;
    std::ptrdiff_t at = 0;
    if (selected) {
        const auto it = std::find(order.begin(), order.end(), *selected);
        if (it != order.end()) at = it - order.begin();
    }
    const auto last = static_cast<std::ptrdiff_t>(order.size()) - 1;
    const std::string& target = order[static_cast<std::size_t>(std::clamp<std::ptrdiff_t>(at + step, 0, last))];
    if (selected && *selected == target) return std::nullopt;
    return target;
}

}  // namespace tolvan::ui
