#pragma once
// A root's search scope together with the outcome of its last walk: the
// folders it skipped and, when measured, its size and the heaviest folders.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "TolvanCore/files/SearchScope.h"
#include "TolvanCore/files/SearchSkip.h"

namespace tolvan {

struct SearchScopeInfo {
    static constexpr std::size_t kSkippedLimit = 2000;   // skipped folders a walk records
    static constexpr std::size_t kFileLimit = 100000;    // files a walk takes before it stops
    static constexpr std::size_t kHeaviestFrom = 30000;  // walks this large report heaviest folders

    struct SkippedFolder {
        std::string path;
        SearchSkip skip;
        bool operator==(const SkippedFolder&) const = default;
    };

    struct FolderCount {
        std::string path;
        std::int64_t files = 0;  // anywhere below the folder
        bool operator==(const FolderCount&) const = default;
    };

    SearchScope scope;
    std::vector<SkippedFolder> skipped;
    bool truncated = false;  // `skipped` reached its limit
    std::optional<std::int64_t> files;
    std::optional<std::int64_t> pathBytes;
    std::optional<std::int64_t> walkMilliseconds;
    std::optional<bool> capped;  // the walk stopped at kFileLimit files
    std::optional<std::vector<FolderCount>> heaviest;

    // At most `limit` folders holding most of the given files. A folder is
    // passed over when a folder below it holds four fifths of its files, so
    // the weight is reported where it really lies, and when it nests with a
    // folder already chosen.
    static std::vector<FolderCount> heaviestFolders(const std::vector<std::string>& filePaths, std::size_t limit);
    static std::vector<FolderCount> heaviestFolders(std::span<const std::string_view> filePaths, std::size_t limit);
    // The same from the number of files directly in each folder (each folder
    // named once, the files of folders below it not counted).
    static std::vector<FolderCount> heaviestOfFolders(const std::vector<FolderCount>& direct, std::size_t limit);

    bool operator==(const SearchScopeInfo&) const = default;
};

void to_json(nlohmann::json& j, const SearchScopeInfo::SkippedFolder& v);
void from_json(const nlohmann::json& j, SearchScopeInfo::SkippedFolder& v);
void to_json(nlohmann::json& j, const SearchScopeInfo::FolderCount& v);
void from_json(const nlohmann::json& j, SearchScopeInfo::FolderCount& v);
void to_json(nlohmann::json& j, const SearchScopeInfo& v);
void from_json(const nlohmann::json& j, SearchScopeInfo& v);

}  // namespace tolvan
