#include "TolvanUI/models/app/FirstLoads.h"

#include <optional>

#include "TolvanCore/client/TolvanGitClient.h"
#include "TolvanCore/db/DBConnection.h"
#include "TolvanCore/git/GitRepo.h"
#include "TolvanUI/models/app/AppModel.h"
#include "TolvanUI/models/banners/Banners.h"
#include "TolvanUI/models/connections/ConnectionSchemas.h"
#include "TolvanUI/models/git/state/GitAvailability.h"
#include "TolvanUI/models/git/state/GitState.h"
#include "TolvanUI/models/projects/FolderAdding.h"
#include "TolvanUI/models/sidebar/ProjectRestore.h"
#include "TolvanUI/models/sync/WorkspaceSync.h"

namespace tolvan::ui {
namespace {

bool firstLoadsGoOn(const QPointer<AppModel>& model, const CancelToken& token) { return model && !token.isCancelled(); }

}  // namespace

QCoro::Task<> FirstLoads::run(QPointer<AppModel> model, ClientCalls calls, CancelToken token) {
    if (!firstLoadsGoOn(model, token)) co_return;
    co_await model->projectList().loadProjects();
    if (!firstLoadsGoOn(model, token)) co_return;
    // The settings of the project chosen just now, not of the id the window
    // was opened with.
    model->restoring().loadPinnedFiles();
    model->restoring().restoreFileTree(std::nullopt);
    model->git().restoreActiveWorktrees();

    co_await model->connectionSchemas().loadConnections();
    if (!firstLoadsGoOn(model, token)) co_return;

    // A failed read leaves the environment unknown and shows nothing.
    co_await model->git().loadGitEnvironment();
    if (!firstLoadsGoOn(model, token)) co_return;

    auto listRepos = [](TolvanGitClient& c) { return c.repos(); };
    auto repos = co_await calls.run(std::move(listRepos));
    if (!firstLoadsGoOn(model, token)) co_return;
    if (repos) model->projectList().setAllRepos(std::move(*repos));
    else model->banners().report(repos.error());

    co_await model->folderAdding().loadFileRoots();
    if (!firstLoadsGoOn(model, token)) co_return;

    co_await model->sync().loadWorkspace();
    if (!model) co_return;
    if (token.isCancelled()) {
        // The window began closing while the workspace loaded: the sync loop
        // that load started stays off.
        co_await model->sync().stopSyncLoop();
        co_return;
    }

    model->git().availability().startBackgroundFetch();
    // Reads the environment again when the first read failed, then warns of
    // a git whose filters are refused.
    co_await model->git().availability().checkGitEnvironment();
}

}  // namespace tolvan::ui
