#include "TolvanCore/client/remote/RemoteFilesClient.h"

#include <string>
#include <vector>

#include "TolvanCore/client/RemoteClientExchange.h"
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

namespace tolvan {

std::vector<FileRoot> RemoteFilesClient::fileRoots() {
    return box_.request<std::vector<FileRoot>>("GET", "v1/files/roots");
}

FileRoot RemoteFilesClient::saveFileRoot(const FileRoot& root) {
    return box_.request<FileRoot>("PUT", "v1/files/roots/" + RemoteConnection::pathSegment(root.id), root);
}

void RemoteFilesClient::deleteFileRoot(const std::string& rootId) {
    box_.sendNothing("DELETE", "v1/files/roots/" + RemoteConnection::pathSegment(rootId));
}

std::vector<FileEntry> RemoteFilesClient::listFiles(const std::string& rootId, const std::optional<std::string>& dir) {
    // The top folder is asked for as an empty "dir".
    return box_.request<std::vector<FileEntry>>(
        "GET", filesPath(rootId, "/list") + RemoteConnection::queryString({{"dir", dir.value_or("")}}));
}

FileContent RemoteFilesClient::readFile(const std::string& rootId, const std::string& path) {
    return box_.request<FileContent>("GET",
                                     filesPath(rootId, "/read") + RemoteConnection::queryString({{"path", path}}));
}

std::optional<FileContent> RemoteFilesClient::readFileIfChanged(const std::string& rootId, const std::string& path,
                                                                const std::optional<std::string>& knownETag) {
    if (!knownETag) return readFile(rootId, path);
    const HttpResponse answer = box_.send(
        "GET", filesPath(rootId, "/read") + RemoteConnection::queryString({{"etag", knownETag}, {"path", path}}),
        std::nullopt, {{"If-None-Match", *knownETag}});
    if (answer.status == 304) return std::nullopt;
    FileContent content = box_.decodeAnswer<FileContent>(answer.body, false);
    // A box that ignores the header still sends the tag of what it read.
    if (content.etag == knownETag) return std::nullopt;
    return content;
}

std::string RemoteFilesClient::rawFile(const std::string& rootId, const std::string& path) {
    return box_.send("GET", filesPath(rootId, "/raw") + RemoteConnection::queryString({{"path", path}})).body;
}

WriteFileResult RemoteFilesClient::writeFile(const std::string& rootId, const WriteFileRequest& request) {
    return box_.request<WriteFileResult>("PUT", filesPath(rootId, "/write"), request);
}

std::vector<FileHit> RemoteFilesClient::findFiles(const std::string& rootId, const std::optional<std::string>& query,
                                                  std::int64_t limit) {
    return box_.request<std::vector<FileHit>>(
        "GET",
        filesPath(rootId, "/find") + RemoteConnection::queryString({{"limit", std::to_string(limit)}, {"q", query}}));
}

TextSearchResult RemoteFilesClient::searchText(const std::string& rootId, const TextSearchRequest& request) {
    return orUnsupported("this box has no find in files yet, update tolvanbox on it",
                         [&] { return box_.request<TextSearchResult>("POST", filesPath(rootId, "/search"), request); });
}

SearchScopeInfo RemoteFilesClient::searchScope(const std::string& rootId) {
    return orUnsupported(SearchScope::kUnsupportedMessage,
                         [&] { return box_.request<SearchScopeInfo>("GET", filesPath(rootId, "/scope")); });
}

SearchScopeInfo RemoteFilesClient::setSearchScope(const std::string& rootId, const SearchScope& scope) {
    return orUnsupported(SearchScope::kUnsupportedMessage,
                         [&] { return box_.request<SearchScopeInfo>("PUT", filesPath(rootId, "/scope"), scope); });
}

}  // namespace tolvan
