#pragma once
// The scripted fake of one client area; see FakeScript.h for the script.

#include "TolvanCore/client/TolvanFilesClient.h"
#include "tests/support/client/FakeScript.h"

namespace tolvan::testing {

class FakeFilesClient : public virtual TolvanFilesClient, public virtual FakeScript {
public:
    std::vector<FileRoot> fileRoots() override;
    FileRoot saveFileRoot(const FileRoot& root) override;
    void deleteFileRoot(const std::string& rootId) override;
    std::vector<FileEntry> listFiles(const std::string& rootId, const std::optional<std::string>& dir) override;
    FileContent readFile(const std::string& rootId, const std::string& path) override;
    std::optional<FileContent> readFileIfChanged(const std::string& rootId, const std::string& path,
                                                 const std::optional<std::string>& knownETag) override;
    std::string rawFile(const std::string& rootId, const std::string& path) override;
    WriteFileResult writeFile(const std::string& rootId, const WriteFileRequest& request) override;
    std::vector<FileHit> findFiles(const std::string& rootId, const std::optional<std::string>& query,
                                   std::int64_t limit) override;
    TextSearchResult searchText(const std::string& rootId, const TextSearchRequest& request) override;
    SearchScopeInfo searchScope(const std::string& rootId) override;
    SearchScopeInfo setSearchScope(const std::string& rootId, const SearchScope& scope) override;
};

}  // namespace tolvan::testing
