/*
 * Forwards file root, file and search calls to the shared file service, each inside inProcess.
 * Root handling goes to the service itself, reads, writes and searches to its access() part, and
 * search scopes to its storage() part. Optional text arguments for listing and finding become
 * empty strings on the way. Text search is the one call with state of its own: it takes a turn per
 * root, whose stop token lets a newer search end it.
 */
#include "TolvanDaemon/client/local/LocalFilesClient.h"

#include <string>
#include <vector>

#include "TolvanCore/files/FileContent.h"
#include "TolvanCore/files/FileEntry.h"
#include "TolvanCore/files/FileHit.h"
#include "TolvanCore/files/FileRoot.h"
#include "TolvanCore/files/SearchScope.h"
#include "TolvanCore/files/SearchScopeInfo.h"
#include "TolvanCore/files/TextSearchRequest.h"
#include "TolvanCore/files/TextSearchResult.h"
#include "TolvanCore/files/WriteFileRequest.h"
#include "TolvanCore/files/WriteFileResult.h"
#include "TolvanCore/workspace/ProjectSharing.h"
#include "TolvanDaemon/box/DaemonServices.h"
#include "TolvanDaemon/client/local/InProcessCall.h"
#include "TolvanDaemon/files/FileService.h"
#include "TolvanDaemon/files/SearchTurns.h"
#include "TolvanDaemon/workspace/ProjectStore.h"

namespace tolvan {

// The search turns are made here, not taken from the services. Copies of this client share them,
// but two clients built separately do not stop each other's searches.
LocalFilesClient::LocalFilesClient(const DaemonServices& services)
    : RoutedFilesClient(services),
      projectStore_(services.projects),
      files_(services.files),
      searches_(std::make_shared<SearchTurns>()) {}

std::vector<FileRoot> LocalFilesClient::fileRoots() {
    return inProcess([&] { return files_->roots(); });
}

FileRoot LocalFilesClient::saveFileRoot(const FileRoot& root) {
    return inProcess([&] { return files_->saveRoot(root); });
}

void LocalFilesClient::deleteFileRoot(const std::string& rootId) {
    inProcess([&] {
        // The root is removed before its membership. If this throws, the root is still listed in
        // its projects.
        files_->removeRoot(rootId);
        projectStore_->removeMember(rootId, ProjectSharing::Kind::Folder);
    });
}

std::vector<FileEntry> LocalFilesClient::listFiles(const std::string& rootId, const std::optional<std::string>& dir) {
    // No directory and an empty one are the same request: both list with "".
    return inProcess([&] { return files_->list(rootId, dir.value_or("")); });
}

FileContent LocalFilesClient::readFile(const std::string& rootId, const std::string& path) {
    return inProcess([&] { return files_->access().read(rootId, path); });
}

std::optional<FileContent> LocalFilesClient::readFileIfChanged(const std::string& rootId, const std::string& path,
                                                               const std::optional<std::string>& knownETag) {
    // Passing knownETag selects the form of read with an optional answer, unlike the two-argument
    // call in readFile. Callers must be ready for an empty result.
    return inProcess([&] { return files_->access().read(rootId, path, knownETag); });
}

std::string LocalFilesClient::rawFile(const std::string& rootId, const std::string& path) {
    return inProcess([&] { return files_->access().raw(rootId, path); });
}

WriteFileResult LocalFilesClient::writeFile(const std::string& rootId, const WriteFileRequest& request) {
    // This computer itself: git's configuration files may be written.
    return inProcess([&] { return files_->access().write(rootId, request, false); });
}

std::vector<FileHit> LocalFilesClient::findFiles(const std::string& rootId, const std::optional<std::string>& query,
                                                 std::int64_t limit) {
    // A missing query is searched as the empty string, while the limit goes through unchecked
    // here.
    return inProcess([&] { return files_->access().findFiles(rootId, query.value_or(""), limit); });
}

TextSearchResult LocalFilesClient::searchText(const std::string& rootId, const TextSearchRequest& request) {
    return inProcess([&] {
        // The turn needs a name so that it lives until the search has returned; a temporary would
        // end with this statement. If search A of a root is running and search B takes a turn for
        // that root, A's token is the one asked to stop.
        const SearchTurns::Turn turn = searches_->take(rootId);
        return files_->access().search(rootId, request, turn.stopToken());
    });
}

SearchScopeInfo LocalFilesClient::searchScope(const std::string& rootId) {
    return inProcess([&] { return files_->storage().scope(rootId); });
}

SearchScopeInfo LocalFilesClient::setSearchScope(const std::string& rootId, const SearchScope& scope) {
    return inProcess([&] { return files_->storage().setScope(rootId, scope); });
}

}  // namespace tolvan
