/*
 * Sets up the Git area of a window: the constructor makes five helpers, giving each the same
 * AppModel and this object as parent, and hands no helper a reference to another.
 */
#include "TolvanUI/models/git/GitRepos.h"

#include "TolvanUI/models/git/AgentSignals.h"
#include "TolvanUI/models/git/BranchStars.h"
#include "TolvanUI/models/git/GitPalette.h"
#include "TolvanUI/models/git/RepoTrust.h"
#include "TolvanUI/models/git/WorktreeDatabases.h"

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
