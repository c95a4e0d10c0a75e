#include "TolvanUI/models/git/steps/GitSteps.h"

#include "TolvanUI/models/app/AppModel.h"
#include "TolvanUI/models/git/questions/GitQuestions.h"
#include "TolvanUI/models/git/state/GitState.h"
#include "TolvanUI/models/git/steps/BranchActions.h"
#include "TolvanUI/models/git/steps/ConflictMerges.h"
#include "TolvanUI/models/git/steps/GitActions.h"
#include "TolvanUI/models/git/steps/GitStepRunner.h"
#include "TolvanUI/models/git/steps/PickActions.h"
#include "TolvanUI/models/git/steps/RemovalActions.h"
#include "TolvanUI/models/git/steps/WorktreeActions.h"

namespace tolvan::ui {

// Children, so they go with the area; the actions hold the runner and the
// questions by reference and are made after them.
GitSteps::GitSteps(AppModel& app, QObject* parent)
    : QObject(parent),
      runner_(new GitStepRunner(app, this)),
      questions_(new GitQuestions(this)),
      branches_(new BranchActions(app, *runner_, *questions_, this)),
      actions_(new GitActions(app, *runner_, *questions_, this)),
      worktrees_(new WorktreeActions(app, *runner_, *questions_, this)),
      conflictMerges_(new ConflictMerges(app, *runner_, *questions_, this)),
      picks_(new PickActions(app, *runner_, *questions_, this)),
      removals_(new RemovalActions(app, *runner_, *questions_, this)) {
    app.git().setStepRunner(*runner_);
    // The log cards' revert and cherry-pick entries show from now on.
    app.setLogPickHook(picks_->askPickHook());
}

GitSteps::~GitSteps() = default;

}  // namespace tolvan::ui
