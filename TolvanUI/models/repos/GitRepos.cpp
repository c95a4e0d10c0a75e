#include "TolvanUI/models/repos/GitRepos.h"

#include "TolvanUI/models/git/steps/GitSteps.h"
#include "TolvanUI/models/projects/ProjectList.h"
#include "TolvanUI/models/repos/AgentSignals.h"
#include "TolvanUI/models/repos/BranchStars.h"
#include "TolvanUI/models/repos/GitPalette.h"
#include "TolvanUI/models/repos/RepoTrust.h"
#include "TolvanUI/models/repos/WorktreeDatabases.h"

namespace tolvan::ui {

// Children, so they go with the area.
GitRepos::GitRepos(ClientCalls calls, Prefs& prefs, QString boxName, Reporter& reporter, ProjectList& projects,
                   CardLookup& cards, GitState& git, GitSteps& steps, WindowHooks hooks, QObject* parent)
    : QObject(parent),
      trust_(new RepoTrust(calls, reporter, projects, git, steps.questions(), cards, this)),
      palette_(new GitPalette(calls, reporter, projects, git, steps, cards, std::move(hooks.openInSplit), this)),
      stars_(new BranchStars(calls, reporter, projects, git, steps.questions(), this)),
      agents_(new AgentSignals(prefs, boxName, projects, git, cards, this)),
      databases_(new WorktreeDatabases(calls, reporter, projects, git, std::move(hooks.showConnections), this)) {}

GitRepos::~GitRepos() = default;

}  // namespace tolvan::ui
