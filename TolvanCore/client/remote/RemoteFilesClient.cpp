/*
 * Turns file calls into HTTP exchanges over the shared connection box_. The wire table supplies
 * the bodies that need no special step, while those written out here reshape arguments, read the
 * status, take the raw body or explain a box without the feature. Nothing is remembered between
 * calls, so a caller that wants cheap rereads keeps the ETag itself and passes it back.
 */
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

// A method written out in this file must not also get a body from this expansion, or it would be
// defined twice.
TOLVAN_FILES_WIRE(TOLVAN_WIRE_REMOTE, RemoteFilesClient)

FileRoot RemoteFilesClient::saveFileRoot(const FileRoot& root) { return box_.call(wire::saveFileRoot, root.id, root); }

// No dir and an empty dir send the same request.
std::vector<FileEntry> RemoteFilesClient::listFiles(const std::string& rootId, const std::optional<std::string>& dir) {
    // The top folder is asked for as an empty "dir".
    return box_.call(wire::listFiles, rootId, dir.value_or(""));
}

std::optional<FileContent> RemoteFilesClient::readFileIfChanged(const std::string& rootId, const std::string& path,
                                                                const std::optional<std::string>& knownETag) {
    // Without a tag there is nothing to compare, so this is an ordinary read.
    if (!knownETag) return readFile(rootId, path);
    // The tag travels twice, as a query item here and as the If-None-Match header below.
    const std::string target =
        wire::readFileIfChanged.target({rootId}) + RemoteUrl::queryString({{"etag", knownETag}, {"path", path}});
    const HttpResponse answer =
        box_.send(wire::readFileIfChanged.method, target, std::nullopt, {{"If-None-Match", *knownETag}});
    // This comes before decoding because a 304 carries no body. With "a" known, a 304 or a body
    // tagged "a" gives nullopt, and a body tagged "b" is returned.
    if (answer.status == 304) return std::nullopt;
    FileContent content = box_.decodeAnswer<FileContent>(answer.body, false);
    // A box that ignores the header still sends the tag of what it read.
    if (content.etag == knownETag) return std::nullopt;
    return content;
}

std::string RemoteFilesClient::rawFile(const std::string& rootId, const std::string& path) {
    // Uses send rather than call because the body is handed back as received, not decoded into a
    // record.
    return box_.send(wire::rawFile.method, wire::rawFile.target({rootId}) + RemoteUrl::queryString({{"path", path}}))
        .body;
}

TextSearchResult RemoteFilesClient::searchText(const std::string& rootId, const TextSearchRequest& request) {
    return orUnsupported("this box has no find in files yet, update tolvanbox on it",
                         [&] { return box_.call(wire::searchText, rootId, request); });
}

SearchScopeInfo RemoteFilesClient::searchScope(const std::string& rootId) {
    return orUnsupported(SearchScope::kUnsupportedMessage, [&] { return box_.call(wire::searchScope, rootId); });
}

SearchScopeInfo RemoteFilesClient::setSearchScope(const std::string& rootId, const SearchScope& scope) {
    return orUnsupported(SearchScope::kUnsupportedMessage,
                         [&] { return box_.call(wire::setSearchScope, rootId, scope); });
}

}  // namespace tolvan
