// RemoteClient's calls on file roots, files and text search.

#include <string>
#include <vector>

#include "TolvanCore/client/RemoteClient.h"
#include "TolvanCore/client/ErrorCodes.h"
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
namespace {

// A bare 404 is how a box without the route answers; a 404 with the box's own
// error body is a real refusal and stands.
template <class Call>
auto orUnsupported(std::string_view message, Call call) {
    // The call runs to its end inside this function, so the lambdas passed in may hold references
    // to their caller's arguments.
    try {
        return call();
    } catch (const APIError& error) {
        // RemoteConnection::apiError() makes a code from the status when the body does not decode
        // as the box's error, so comparing the code, not the status, tells the two kinds of 404
        // apart.
        if (error.code == httpNotFoundCode) throw APIError(std::string(unsupportedCode), std::string(message));
        throw;
    }
}

}  // namespace

std::vector<FileRoot> RemoteClient::fileRoots() { return request<std::vector<FileRoot>>("GET", "v1/files/roots"); }

FileRoot RemoteClient::saveFileRoot(const FileRoot& root) {
    return request<FileRoot>("PUT", "v1/files/roots/" + pathSegment(root.id), root);
}

void RemoteClient::deleteFileRoot(const std::string& rootId) {
    sendNothing("DELETE", "v1/files/roots/" + pathSegment(rootId));
}

// A missing dir and an empty one give the same request. Passing the nullopt on would leave the
// item out of the query altogether.
std::vector<FileEntry> RemoteClient::listFiles(const std::string& rootId, const std::optional<std::string>& dir) {
    // The top folder is asked for as an empty "dir".
    return request<std::vector<FileEntry>>("GET",
                                           filesPath(rootId, "/list") + queryString({{"dir", dir.value_or("")}}));
}

FileContent RemoteClient::readFile(const std::string& rootId, const std::string& path) {
    return request<FileContent>("GET", filesPath(rootId, "/read") + queryString({{"path", path}}));
}

// Returns nullopt when the file still has the tag the caller knows, else the new content. The tag
// goes out twice, as a query item and as If-None-Match, and the answer is checked twice, by status
// and by the tag in the body.
std::optional<FileContent> RemoteClient::readFileIfChanged(const std::string& rootId, const std::string& path,
                                                           const std::optional<std::string>& knownETag) {
    // Without a known tag there is nothing to compare with, so this path gives content or throws,
    // but never nullopt.
    if (!knownETag) return readFile(rootId, path);
    const HttpResponse answer =
        send("GET", filesPath(rootId, "/read") + queryString({{"etag", knownETag}, {"path", path}}), std::nullopt,
             {{"If-None-Match", *knownETag}});
    // send() hands back statuses 200 to 399 as answers, so a 304 arrives here and not as an
    // exception. It must be caught before the decoding, since a 304 has no body.
    if (answer.status == 304) return std::nullopt;
    FileContent content = decodeAnswer<FileContent>(answer.body, false);
    // A box that ignores the header still sends the tag of what it read.
    if (content.etag == knownETag) return std::nullopt;
    return content;
}

// The body is returned as it came, with no JSON decoding, so it can hold binary data with zero
// bytes; go by its size().
std::string RemoteClient::rawFile(const std::string& rootId, const std::string& path) {
    return send("GET", filesPath(rootId, "/raw") + queryString({{"path", path}})).body;
}

WriteFileResult RemoteClient::writeFile(const std::string& rootId, const WriteFileRequest& request) {
    // The parameter hides the member template of the same name, hence this->.
    return this->request<WriteFileResult>("PUT", filesPath(rootId, "/write"), request);
}

std::vector<FileHit> RemoteClient::findFiles(const std::string& rootId, const std::optional<std::string>& query,
                                             std::int64_t limit) {
    // The limit is sent on each call; without a query, "q" is left out.
    return request<std::vector<FileHit>>(
        "GET", filesPath(rootId, "/find") + queryString({{"limit", std::to_string(limit)}, {"q", query}}));
}

TextSearchResult RemoteClient::searchText(const std::string& rootId, const TextSearchRequest& request) {
    return orUnsupported("this box has no find in files yet, update tolvanbox on it", [&] {
        return this->request<TextSearchResult>("POST", filesPath(rootId, "/search"), request);
    });
}

SearchScopeInfo RemoteClient::searchScope(const std::string& rootId) {
    return orUnsupported(SearchScope::kUnsupportedMessage, [&] { return request<SearchScopeInfo>("GET", filesPath(rootId, "/scope")); });
}

// The returned scope is decoded from the box's answer and is not a copy of the argument.
SearchScopeInfo RemoteClient::setSearchScope(const std::string& rootId, const SearchScope& scope) {
    return orUnsupported(SearchScope::kUnsupportedMessage,
                         [&] { return request<SearchScopeInfo>("PUT", filesPath(rootId, "/scope"), scope); });
}

}  // namespace tolvan
