// LocalClient's calls on file roots, files and text search: the file
// service's operations as this computer calls them.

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
#include "TolvanDaemon/client/InProcessCall.h"
#include "TolvanDaemon/client/LocalClient.h"
#include "TolvanDaemon/files/FileService.h"
#include "TolvanDaemon/workspace/ProjectStore.h"

namespace tolvan {

// The lambda runs on the calling thread inside inProcess, which turns whatever the service throws
// into an APIError. The other calls in these files that go through inProcess fail the same way.
std::vector<FileRoot> LocalClient::fileRoots() {
    return inProcess([&] { return files_->roots(); });
}

// Answers the root as the file service returns it, not the argument, so a caller should go on with
// the returned value.
FileRoot LocalClient::saveFileRoot(const FileRoot& root) {
    return inProcess([&] { return files_->saveRoot(root); });
}

void LocalClient::deleteFileRoot(const std::string& rootId) {
    inProcess([&] {
        // The root goes first: if removeRoot throws, the lambda ends there and the project
        // membership stays. The two steps are not one transaction, so a failure in removeMember
        // leaves the root already removed.
        files_->removeRoot(rootId);
        projectStore_->removeMember(rootId, ProjectSharing::Kind::Folder);
    });
}

std::vector<FileEntry> LocalClient::listFiles(const std::string& rootId, const std::optional<std::string>& dir) {
    // An absent directory reaches the service as the empty string, so the service cannot tell the
    // two apart.
    return inProcess([&] { return files_->list(rootId, dir.value_or("")); });
}

FileContent LocalClient::readFile(const std::string& rootId, const std::string& path) {
    return inProcess([&] { return files_->read(rootId, path); });
}

std::optional<FileContent> LocalClient::readFileIfChanged(const std::string& rootId, const std::string& path,
                                                          const std::optional<std::string>& knownETag) {
    // Handing over the caller's ETag picks the read whose answer may be empty, so callers must
    // check the optional before using the content. readFile has no ETag to give and gets a
    // FileContent in any case.
    return inProcess([&] { return files_->read(rootId, path, knownETag); });
}

std::string LocalClient::rawFile(const std::string& rootId, const std::string& path) {
    return inProcess([&] { return files_->raw(rootId, path); });
}

WriteFileResult LocalClient::writeFile(const std::string& rootId, const WriteFileRequest& request) {
    // This computer itself: git's configuration files may be written.
    return inProcess([&] { return files_->write(rootId, request, false); });
}

std::vector<FileHit> LocalClient::findFiles(const std::string& rootId, const std::optional<std::string>& query,
                                            std::int64_t limit) {
    // A missing query becomes the empty string, as in listFiles, while the limit is passed on
    // unaltered; any bounds on it are up to the service.
    return inProcess([&] { return files_->find(rootId, query.value_or(""), limit); });
}

TextSearchResult LocalClient::searchText(const std::string& rootId, const TextSearchRequest& request) {
    return inProcess([&] { return files_->search(rootId, request); });
}

SearchScopeInfo LocalClient::searchScope(const std::string& rootId) {
    return inProcess([&] { return files_->scope(rootId); });
}

SearchScopeInfo LocalClient::setSearchScope(const std::string& rootId, const SearchScope& scope) {
    // The returned info is the service's answer to the change, so no searchScope call is needed
    // afterwards to see the result.
    return inProcess([&] { return files_->setScope(rootId, scope); });
}

}  // namespace tolvan
