#include "TolvanUI/models/repos/GitRepos.h"

#include "TolvanUI/models/repos/AgentSignals.h"
#include "TolvanUI/models/repos/BranchStars.h"
#include "TolvanUI/models/repos/GitPalette.h"
#include "TolvanUI/models/repos/RepoTrust.h"
#include "TolvanUI/models/repos/WorktreeDatabases.h"

namespace tolvan::ui {

// Children, so they go with the area.
GitRepos::GitRepos(AppModel& app, QObject* parent)
    : QObject(parent),
      trust_(new RepoTrust(app, this)),
      palette_(new GitPalette(app, this)),
      stars_(new BranchStars(app, this)),
      agents_(new AgentSignals(app, this)),
      databases_(new WorktreeDatabases(app, this)) {}

GitRepos::~GitRepos() = default;

}  // namespace tolvan::ui
