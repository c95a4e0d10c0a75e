// LocalClient's operations whose service this build does not have yet
// (databases, Git, files, shell, compose, symbols, packs, history and
// snippets). Each fails exactly as a RemoteClient call fails on a box that
// lacks the route: the same code and message, so a window cannot tell the
// in-process box from a remote one of the same build.

#include "TolvanDaemon/client/LocalClient.h"

#include <string>

#include "TolvanCore/client/RemoteClient.h"
#include "TolvanCore/client/APIError.h"
#include "TolvanCore/query/BrowsePage.h"
#include "TolvanCore/query/CellValue.h"
#include "TolvanCore/compose/ComposeStatus.h"
#include "TolvanCore/db/ConnectionBundle.h"
#include "TolvanCore/db/ConnectionTest.h"
#include "TolvanCore/db/DBConnection.h"
#include "TolvanCore/db/DBSchema.h"
#include "TolvanCore/query/ExportStats.h"
#include "TolvanCore/files/FileContent.h"
#include "TolvanCore/files/FileEntry.h"
#include "TolvanCore/files/FileHit.h"
#include "TolvanCore/files/FileRoot.h"
#include "TolvanCore/gitactions/GitActionResult.h"
#include "TolvanCore/git/GitBlame.h"
#include "TolvanCore/git/GitChanges.h"
#include "TolvanCore/git/GitCommitDetail.h"
#include "TolvanCore/git/GitConflict.h"
#include "TolvanCore/gitactions/GitCopyIgnoredResult.h"
#include "TolvanCore/git/GitDiffSummary.h"
#include "TolvanCore/git/GitEnvironment.h"
#include "TolvanCore/git/GitFileContent.h"
#include "TolvanCore/git/GitFileDiff.h"
#include "TolvanCore/git/GitIgnoredFiles.h"
#include "TolvanCore/git/GitLastMessage.h"
#include "TolvanCore/git/GitLocalDrivers.h"
#include "TolvanCore/git/GitLogResponse.h"
#include "TolvanCore/git/GitRef.h"
#include "TolvanCore/git/GitRemoteInfo.h"
#include "TolvanCore/git/GitRepo.h"
#include "TolvanCore/git/GitStash.h"
#include "TolvanCore/git/GitStatus.h"
#include "TolvanCore/git/GitWorktree.h"
#include "TolvanCore/db/HistoryEntry.h"
#include "TolvanCore/db/ImportConnectionsResult.h"
#include "TolvanCore/db/ImportedConnection.h"
#include "TolvanCore/symbols/LanguagePackInfo.h"
#include "TolvanCore/db/RenderedSQL.h"
#include "TolvanCore/query/ResultPage.h"
#include "TolvanCore/query/RowCount.h"
#include "TolvanCore/files/SearchScope.h"
#include "TolvanCore/files/SearchScopeInfo.h"
#include "TolvanCore/shell/ShellPoll.h"
#include "TolvanCore/shell/ShellRecentEntry.h"
#include "TolvanCore/shell/ShellStatus.h"
#include "TolvanCore/db/Snippet.h"
#include "TolvanCore/symbols/SymbolHit.h"
#include "TolvanCore/symbols/SymbolStatus.h"
#include "TolvanCore/query/TailPage.h"
#include "TolvanCore/files/TextSearchRequest.h"
#include "TolvanCore/files/TextSearchResult.h"
#include "TolvanCore/files/WriteFileResult.h"
#include "TolvanCore/query/WriteResult.h"

namespace tolvan {

namespace {

// What a RemoteClient makes of the bare 404 a box answers for a route it
// does not have.
APIError missingRoute() { return RemoteClient::apiError("", 404); }

}  // namespace

ComposeStatus LocalClient::composeStacks(const std::string&) { throw missingRoute(); }

ComposeStatus LocalClient::composeAction(const ComposeActionRequest&) { throw missingRoute(); }

std::vector<FileRoot> LocalClient::fileRoots() { throw missingRoute(); }

FileRoot LocalClient::saveFileRoot(const FileRoot&) { throw missingRoute(); }

void LocalClient::deleteFileRoot(const std::string&) { throw missingRoute(); }

std::vector<FileEntry> LocalClient::listFiles(const std::string&, const std::optional<std::string>&) { throw missingRoute(); }

FileContent LocalClient::readFile(const std::string&, const std::string&) { throw missingRoute(); }

std::optional<FileContent> LocalClient::readFileIfChanged(const std::string&, const std::string&,
                                                          const std::optional<std::string>&) { throw missingRoute(); }

std::string LocalClient::rawFile(const std::string&, const std::string&) { throw missingRoute(); }

WriteFileResult LocalClient::writeFile(const std::string&, const WriteFileRequest&) { throw missingRoute(); }

std::vector<FileHit> LocalClient::findFiles(const std::string&, const std::optional<std::string>&, std::int64_t) { throw missingRoute(); }

TextSearchResult LocalClient::searchText(const std::string&, const TextSearchRequest&) { throw APIError("unsupported", std::string(TextSearch::kUnsupportedMessage)); }

SearchScopeInfo LocalClient::searchScope(const std::string&) { throw APIError("unsupported", std::string(SearchScope::kUnsupportedMessage)); }

SearchScopeInfo LocalClient::setSearchScope(const std::string&, const SearchScope&) { throw APIError("unsupported", std::string(SearchScope::kUnsupportedMessage)); }

ShellStatus LocalClient::startShellRun(const ShellRunRequest&) { throw missingRoute(); }

ShellPoll LocalClient::pollShellRun(const Uuid&, std::int64_t, std::chrono::milliseconds) { throw missingRoute(); }

void LocalClient::stopShellRun(const Uuid&) { throw missingRoute(); }

std::vector<ShellRecentEntry> LocalClient::shellRecent(const std::vector<std::string>&) { throw missingRoute(); }

std::vector<GitRepo> LocalClient::repos() { throw missingRoute(); }

GitRepo LocalClient::saveRepo(const GitRepo&) { throw missingRoute(); }

void LocalClient::deleteRepo(const std::string&) { throw missingRoute(); }

std::vector<GitWorktree> LocalClient::worktrees(const std::string&) { throw missingRoute(); }

GitEnvironment LocalClient::gitEnvironment() { throw missingRoute(); }

GitEnvironment LocalClient::checkGit() { throw missingRoute(); }

GitLocalDrivers LocalClient::drivers(const std::string&) { throw missingRoute(); }

GitRepo LocalClient::setTrust(const std::string&, bool, const std::optional<std::string>&) { throw missingRoute(); }

GitChanges LocalClient::gitChanges(const std::vector<std::string>&, std::optional<std::int64_t>,
                                   std::chrono::milliseconds) { throw missingRoute(); }

ImportedConnection LocalClient::envConnection(const std::string&) { throw missingRoute(); }

std::vector<GitRef> LocalClient::refs(const std::string&) { throw missingRoute(); }

GitLogResponse LocalClient::log(const std::string&, const std::optional<std::string>&, std::int64_t,
                                const std::optional<std::string>&, const std::optional<std::string>&, const std::optional<std::string>&) { throw missingRoute(); }

GitStatus LocalClient::status(const std::string&) { throw missingRoute(); }

GitCommitDetail LocalClient::commitDetail(const std::string&, const std::string&) { throw missingRoute(); }

GitBlame LocalClient::blame(const std::string&, const std::string&, const std::string&) { throw missingRoute(); }

GitDiffSummary LocalClient::diff(const std::string&, const std::optional<std::string>&,
                                 const std::optional<std::string>&, bool) { throw missingRoute(); }

GitDiffSummary LocalClient::diffFiles(const std::string&, const std::optional<std::string>&,
                                      const std::optional<std::string>&, bool, GitDiffPart) { throw missingRoute(); }

GitFileDiff LocalClient::fileDiff(const std::string&, const std::optional<std::string>&,
                                  const std::optional<std::string>&, bool, const std::string&, const std::optional<std::string>&) { throw missingRoute(); }

GitFileContent LocalClient::fileAtRef(const std::string&, const std::string&, const std::string&) { throw missingRoute(); }

std::vector<SymbolHit> LocalClient::definitions(const std::string&, const std::string&, const SymbolContext&) { throw missingRoute(); }

std::vector<SymbolHit> LocalClient::symbols(const std::string&, const std::optional<std::string>&, std::int64_t) { throw missingRoute(); }

SymbolStatus LocalClient::symbolStatus(const std::string&) { throw missingRoute(); }

std::vector<LanguagePackInfo> LocalClient::languagePacks() { throw missingRoute(); }

void LocalClient::installPack(const InstallPacksRequest&) { throw missingRoute(); }

void LocalClient::removePack(const std::string&) { throw missingRoute(); }

void LocalClient::rebuildIndex(const std::string&) { throw missingRoute(); }

void LocalClient::unloadIndex(const std::string&) { throw missingRoute(); }

void LocalClient::deleteIndex(const std::string&) { throw missingRoute(); }

}  // namespace tolvan
