#pragma once
// File roots and their files on the wire (see WireOp.h).

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "TolvanCore/client/wire/WireOp.h"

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

// clang-format off
#define TOLVAN_FILES_WIRE(OP, C)                                                                                     \
    OP(C, plain, std::vector<FileRoot>, fileRoots, void, "GET", "/files/roots", (), (), ())                          \
    /* Sent to the path of the root's own id. */                                                                      \
    OP(C, own, FileRoot, saveFileRoot, FileRoot, "PUT", "/files/roots/:id", (), (const FileRoot& root), (root))      \
    OP(C, plain, void, deleteFileRoot, void, "DELETE", "/files/roots/:id", (), (const std::string& rootId), (rootId)) \
    /* No folder lists the root's top folder (sent as an empty "dir"). */                                             \
    OP(C, own, std::vector<FileEntry>, listFiles, void, "GET", "/files/:root/list", ("dir"),                         \
       (const std::string& rootId, const std::optional<std::string>& dir), (rootId, dir))                             \
    OP(C, plain, FileContent, readFile, void, "GET", "/files/:root/read", ("path"),                                  \
       (const std::string& rootId, const std::string& path), (rootId, path))                                          \
    /* None when the file still has `knownETag`; without a tag it reads as readFile. The tag goes as "etag" and     \
       as If-None-Match, and a 304 is the answer "unchanged". */                                                      \
    OP(C, own, std::optional<FileContent>, readFileIfChanged, void, "GET", "/files/:root/read", ("path", "etag"),    \
       (const std::string& rootId, const std::string& path, const std::optional<std::string>& knownETag),             \
       (rootId, path, knownETag))                                                                                     \
    /* The file's bytes exactly as stored (the answer is not JSON). */                                                \
    OP(C, own, std::string, rawFile, void, "GET", "/files/:root/raw", ("path"),                                      \
       (const std::string& rootId, const std::string& path), (rootId, path))                                          \
    OP(C, plain, WriteFileResult, writeFile, WriteFileRequest, "PUT", "/files/:root/write", (),                      \
       (const std::string& rootId, const WriteFileRequest& request), (rootId, request))                               \
    OP(C, plain, std::vector<FileHit>, findFiles, void, "GET", "/files/:root/find", ("q", "limit"),                  \
       (const std::string& rootId, const std::optional<std::string>& query, std::int64_t limit),                      \
       (rootId, query, limit))                                                                                        \
    /* Text search and search scopes fail with "unsupported" on a box that lacks them. */                            \
    OP(C, own, TextSearchResult, searchText, TextSearchRequest, "POST", "/files/:root/search", (),                    \
       (const std::string& rootId, const TextSearchRequest& request), (rootId, request))                              \
    OP(C, own, SearchScopeInfo, searchScope, void, "GET", "/files/:root/scope", (), (const std::string& rootId),     \
       (rootId))                                                                                                      \
    OP(C, own, SearchScopeInfo, setSearchScope, SearchScope, "PUT", "/files/:root/scope", (),                        \
       (const std::string& rootId, const SearchScope& scope), (rootId, scope))
// clang-format on

namespace wire {
TOLVAN_FILES_WIRE(TOLVAN_WIRE_ROW, _)
}  // namespace wire

// The route of each row, in TolvanDaemon/routes/FileRoutes.cpp (see Serves).
namespace routes {
struct Files;
void fileRoots(const Files&, Serves<wire::fileRoots>);
void saveFileRoot(const Files&, Serves<wire::saveFileRoot>);
void deleteFileRoot(const Files&, Serves<wire::deleteFileRoot>);
void listFiles(const Files&, Serves<wire::listFiles>);
void readFile(const Files&, Serves<wire::readFile>);
void readFileIfChanged(const Files&, Serves<wire::readFileIfChanged>);
void rawFile(const Files&, Serves<wire::rawFile>);
void writeFile(const Files&, Serves<wire::writeFile>);
void findFiles(const Files&, Serves<wire::findFiles>);
void searchText(const Files&, Serves<wire::searchText>);
void searchScope(const Files&, Serves<wire::searchScope>);
void setSearchScope(const Files&, Serves<wire::setSearchScope>);
}  // namespace routes
TOLVAN_FILES_WIRE(TOLVAN_WIRE_SERVED, _)

}  // namespace tolvan
