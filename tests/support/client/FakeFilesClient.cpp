#include "tests/support/client/FakeFilesClient.h"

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

namespace tolvan::testing {

std::vector<FileRoot> FakeFilesClient::fileRoots() { return respond<std::vector<FileRoot>>("fileRoots", argList()); }

FileRoot FakeFilesClient::saveFileRoot(const FileRoot& root) {
    return respond<FileRoot>("saveFileRoot", argList(root));
}

void FakeFilesClient::deleteFileRoot(const std::string& rootId) { respond<void>("deleteFileRoot", argList(rootId)); }

std::vector<FileEntry> FakeFilesClient::listFiles(const std::string& rootId, const std::optional<std::string>& dir) {
    return respond<std::vector<FileEntry>>("listFiles", argList(rootId, dir));
}

FileContent FakeFilesClient::readFile(const std::string& rootId, const std::string& path) {
    return respond<FileContent>("readFile", argList(rootId, path));
}

std::optional<FileContent> FakeFilesClient::readFileIfChanged(const std::string& rootId, const std::string& path,
                                                              const std::optional<std::string>& knownETag) {
    return respond<std::optional<FileContent>>("readFileIfChanged", argList(rootId, path, knownETag));
}

std::string FakeFilesClient::rawFile(const std::string& rootId, const std::string& path) {
    return respond<std::string>("rawFile", argList(rootId, path));
}

WriteFileResult FakeFilesClient::writeFile(const std::string& rootId, const WriteFileRequest& request) {
    return respond<WriteFileResult>("writeFile", argList(rootId, request));
}

std::vector<FileHit> FakeFilesClient::findFiles(const std::string& rootId, const std::optional<std::string>& query,
                                                std::int64_t limit) {
    return respond<std::vector<FileHit>>("findFiles", argList(rootId, query, limit));
}

TextSearchResult FakeFilesClient::searchText(const std::string& rootId, const TextSearchRequest& request) {
    return respond<TextSearchResult>("searchText", argList(rootId, request));
}

SearchScopeInfo FakeFilesClient::searchScope(const std::string& rootId) {
    return respond<SearchScopeInfo>("searchScope", argList(rootId));
}

SearchScopeInfo FakeFilesClient::setSearchScope(const std::string& rootId, const SearchScope& scope) {
    return respond<SearchScopeInfo>("setSearchScope", argList(rootId, scope));
}

}  // namespace tolvan::testing
