#include "TolvanUI/models/git/GitSteps.h"

#include "TolvanUI/models/app/AppModel.h"
#include "TolvanUI/models/git/BranchActions.h"
#include "TolvanUI/models/git/ConflictMerges.h"
#include "TolvanUI/models/git/GitActions.h"
#include "TolvanUI/models/git/GitQuestions.h"
#include "TolvanUI/models/git/GitStepRunner.h"
#include "TolvanUI/models/git/PickActions.h"
#include "TolvanUI/models/git/RemovalActions.h"
#include "TolvanUI/models/git/WorktreeActions.h"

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
    // The log cards' revert and cherry-pick entries show from now on.
    app.setLogPickHook(picks_->askPickHook());
}

GitSteps::~GitSteps() = default;

}  // namespace tolvan::ui
