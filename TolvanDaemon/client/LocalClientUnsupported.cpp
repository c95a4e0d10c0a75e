// LocalClient's operations whose service this build does not have yet
// (databases, Git, files, shell, compose, symbols, history and
// snippets). Each fails exactly as a RemoteClient call fails on a box that
// lacks the route: the same code and message, so a window cannot tell the
// in-process box from a remote one of the same build.

#include "TolvanDaemon/client/LocalClient.h"

#include <string>

#include "TolvanCore/client/RemoteClient.h"
#include "TolvanCore/client/APIError.h"
#include "TolvanCore/query/BrowsePage.h"
#include "TolvanCore/query/CellValue.h"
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


GitEnvironment LocalClient::gitEnvironment() { throw missingRoute(); }

GitEnvironment LocalClient::checkGit() { throw missingRoute(); }

ImportedConnection LocalClient::envConnection(const std::string&) { throw missingRoute(); }


}  // namespace tolvan
