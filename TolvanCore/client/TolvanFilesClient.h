#pragma once
// File roots, their listings, reads and writes, file finding, text search and
// search scopes.
// One area of TolvanClient: its contract (blocking calls that throw
// APIError, thread-safe) holds for every operation here.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tolvan {

struct FileRoot;
struct FileEntry;
struct FileContent;
struct WriteFileRequest;
struct WriteFileResult;
struct FileHit;
struct TextSearchRequest;
struct TextSearchResult;
struct SearchScope;
struct SearchScopeInfo;

class TolvanFilesClient {
public:
    virtual ~TolvanFilesClient() = default;

    virtual std::vector<FileRoot> fileRoots() = 0;
    virtual FileRoot saveFileRoot(const FileRoot& root) = 0;
    virtual void deleteFileRoot(const std::string& rootId) = 0;
    // No folder lists the root's top folder.
    virtual std::vector<FileEntry> listFiles(const std::string& rootId, const std::optional<std::string>& dir) = 0;
    virtual FileContent readFile(const std::string& rootId, const std::string& path) = 0;
    // None when the file still has `knownETag`; without a tag it reads as readFile.
    virtual std::optional<FileContent> readFileIfChanged(const std::string& rootId, const std::string& path,
                                                         const std::optional<std::string>& knownETag) = 0;
    // The file's bytes exactly as stored.
    virtual std::string rawFile(const std::string& rootId, const std::string& path) = 0;
    virtual WriteFileResult writeFile(const std::string& rootId, const WriteFileRequest& request) = 0;
    virtual std::vector<FileHit> findFiles(const std::string& rootId, const std::optional<std::string>& query,
                                           std::int64_t limit) = 0;
    // Text search and search scopes fail with "unsupported" on a box that lacks them.
    virtual TextSearchResult searchText(const std::string& rootId, const TextSearchRequest& request) = 0;
    virtual SearchScopeInfo searchScope(const std::string& rootId) = 0;
    virtual SearchScopeInfo setSearchScope(const std::string& rootId, const SearchScope& scope) = 0;
};

}  // namespace tolvan
