/*
 * Finds the folders where the weight of a walk's files lies, and converts the scope record to and
 * from JSON. Both path overloads lead to heaviestOfFolders: paths become counts per direct folder,
 * these are added to all enclosing folders, and the sorted result is picked from the top, passing
 * over folders whose weight lies in one child. Chosen folders never overlap, so no file is counted
 * twice in the answer.
 */
#include "TolvanCore/files/SearchScopeInfo.h"

#include <algorithm>
#include <string_view>
#include <unordered_map>

#include "TolvanCore/json/RecordCoding.h"

namespace tolvan {
namespace {

constexpr auto kSkippedFields = [](auto& v, auto& field) {
    field("path", v.path);
    field("skip", v.skip);
};

constexpr auto kCountFields = [](auto& v, auto& field) {
    field("path", v.path);
    field("files", v.files);
};

constexpr auto kSearchScopeInfoFields = [](auto& v, auto& field) {
    field("scope", v.scope);
    field("skipped", v.skipped);
    field("truncated", v.truncated);
    field("files", v.files);
    field("pathBytes", v.pathBytes);
    field("walkMilliseconds", v.walkMilliseconds);
    field("capped", v.capped);
    field("heaviest", v.heaviest);
};

// `inner` lies somewhere below `outer`.
bool isBelow(std::string_view inner, std::string_view outer) {
    // "src2/a" is not below "src": the character after the prefix must be "/". The size test makes
    // that index valid.
    return inner.size() > outer.size() && inner.starts_with(outer) && inner[outer.size()] == '/';
}

}  // namespace

std::vector<SearchScopeInfo::FolderCount> SearchScopeInfo::heaviestFolders(const std::vector<std::string>& filePaths,
                                                                           std::size_t limit) {
    // The views borrow the caller's strings, which outlive this call; the result holds copies.
    const std::vector<std::string_view> views(filePaths.begin(), filePaths.end());
    return heaviestFolders(std::span<const std::string_view>(views), limit);
}

std::vector<SearchScopeInfo::FolderCount> SearchScopeInfo::heaviestFolders(std::span<const std::string_view> filePaths,
                                                                           std::size_t limit) {
    // Files are counted per folder first, without copying a path: a walk's
    // files come folder by folder, so most lookups are the folder just seen.
    std::unordered_map<std::string_view, std::int64_t> direct;
    std::string_view last;
    // Points into `direct`. Adding keys may rehash an unordered_map but does not move its
    // elements, so the pointer stays good while the map grows.
    std::int64_t* lastCount = nullptr;
    for (const std::string_view path : filePaths) {
        const auto slash = path.rfind('/');
        // A file directly in the root lies in no folder and is not counted.
        if (slash == std::string_view::npos) continue;
        const std::string_view folder = path.substr(0, slash);
        if (lastCount == nullptr || folder != last) {
            lastCount = &direct[folder];
            last = folder;
        }
        ++*lastCount;
    }
    std::vector<FolderCount> folders;
    folders.reserve(direct.size());
    for (const auto& [folder, files] : direct) folders.push_back({std::string(folder), files});
    return heaviestOfFolders(folders, limit);
}

std::vector<SearchScopeInfo::FolderCount> SearchScopeInfo::heaviestOfFolders(const std::vector<FolderCount>& direct,
                                                                             std::size_t limit) {
    // Every folder counts the files of all folders below it.
    std::unordered_map<std::string, std::int64_t> counts;
    // Three files directly in "a/b/c" add 3 to "a", to "a/b" and to "a/b/c". The loop covers the
    // enclosing folders, the line after it the folder itself.
    for (const auto& [folder, files] : direct) {
        for (auto slash = folder.find('/'); slash != std::string::npos; slash = folder.find('/', slash + 1))
            counts[folder.substr(0, slash)] += files;
        counts[folder] += files;
    }
    std::vector<FolderCount> sorted;
    sorted.reserve(counts.size());
    for (auto& [path, files] : counts) sorted.push_back({path, files});
    // Paths are unique here, so breaking ties by path gives one fixed order whatever order the
    // hash map yields.
    std::sort(sorted.begin(), sorted.end(), [](const FolderCount& a, const FolderCount& b) {
        return a.files != b.files ? a.files > b.files : a.path < b.path;
    });

    // A folder below F never holds more files than F's child folder above it,
    // so the largest child count is the largest count anywhere below F.
    std::unordered_map<std::string, std::int64_t> largestChild;
    // Looking one level up is enough, since the sums above gave every enclosing folder an entry of
    // its own.
    for (const auto& [path, files] : counts) {
        if (const auto slash = path.rfind('/'); slash != std::string::npos) {
            auto& largest = largestChild[path.substr(0, slash)];
            largest = std::max(largest, files);
        }
    }

    std::vector<FolderCount> chosen;
    for (const auto& folder : sorted) {
        if (chosen.size() >= limit) break;
        // Four fifths in whole numbers: for a folder of 100 files, a child with 80 gives 400 >=
        // 400 and the folder is passed over; with 79 it is 395 and the folder stays.
        if (const auto it = largestChild.find(folder.path);
            it != largestChild.end() && 5 * it->second >= 4 * folder.files)
            continue;
        // A folder passed over above is not in `chosen` and so does not block those below it. With
        // 100 files in "a", 90 in "a/b" and 50 in "a/b/c", "a" is passed over (450 >= 400), "a/b"
        // is chosen (250 < 360) and "a/b/c" is dropped for nesting.
        const bool nests = std::any_of(chosen.begin(), chosen.end(), [&](const FolderCount& other) {
            return isBelow(folder.path, other.path) || isBelow(other.path, folder.path);
        });
        if (nests) continue;
        chosen.push_back(folder);
    }
    return chosen;
}

void to_json(nlohmann::json& j, const SearchScopeInfo::SkippedFolder& v) { encodeRecord(j, v, kSkippedFields); }
void from_json(const nlohmann::json& j, SearchScopeInfo::SkippedFolder& v) {
    decodeRecord(j, v, kSkippedFields, "SearchScopeInfo.SkippedFolder");
}
void to_json(nlohmann::json& j, const SearchScopeInfo::FolderCount& v) { encodeRecord(j, v, kCountFields); }
void from_json(const nlohmann::json& j, SearchScopeInfo::FolderCount& v) {
    decodeRecord(j, v, kCountFields, "SearchScopeInfo.FolderCount");
}
void to_json(nlohmann::json& j, const SearchScopeInfo& v) { encodeRecord(j, v, kSearchScopeInfoFields); }
void from_json(const nlohmann::json& j, SearchScopeInfo& v) {
    decodeRecord(j, v, kSearchScopeInfoFields, "SearchScopeInfo");
}

}  // namespace tolvan
