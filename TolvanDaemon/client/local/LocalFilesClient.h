#pragma once
// The in-process client of file roots, files and text search: the file
// service's operations as this computer calls them.
// A plain value over shared services, like LocalClient.

#include <memory>

#include "TolvanCore/client/TolvanFilesClient.h"
#include "TolvanDaemon/client/local/RoutedCalls.h"

namespace tolvan {

class DaemonServices;
class FileService;
class ProjectStore;
class SearchTurns;

TOLVAN_ROUTED_CLIENT(RoutedFilesClient, TolvanFilesClient, TOLVAN_FILES_WIRE)

class LocalFilesClient : public RoutedFilesClient {
public:
    explicit LocalFilesClient(const DaemonServices& services);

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

private:
    std::shared_ptr<ProjectStore> projectStore_;
    std::shared_ptr<FileService> files_;
    // Shared by copies, so the newest search of a root stops the one before
    // it whichever copy asked.
    std::shared_ptr<SearchTurns> searches_;
};

}  // namespace tolvan
