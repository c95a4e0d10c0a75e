#include "TolvanUI/models/git/steps/GitSteps.h"

#include "TolvanUI/models/git/questions/GitQuestions.h"
#include "TolvanUI/models/git/state/GitAvailability.h"
#include "TolvanUI/models/git/state/GitState.h"
#include "TolvanUI/models/git/state/GitStepRunner.h"
#include "TolvanUI/models/git/steps/BranchActions.h"
#include "TolvanUI/models/git/steps/ConflictMerges.h"
#include "TolvanUI/models/git/steps/GitActions.h"
#include "TolvanUI/models/git/steps/PickActions.h"
#include "TolvanUI/models/git/steps/RemovalActions.h"
#include "TolvanUI/models/git/steps/WorktreeActions.h"
#include "TolvanUI/models/projects/ProjectList.h"

namespace tolvan::ui {

// Children, so they go with the area; the actions hold the runner and the
// questions by reference and are made after them.
GitSteps::GitSteps(ClientCalls calls, Reporter& reporter, ProjectList& projects, CardLookup& cards, GitState& git,
                   QObject* parent)
    : GitStepAreas(parent),
      runner_(new GitStepRunner(calls, reporter, git, projects, cards, this)),
      questions_(new GitQuestions(this)),
      branches_(new BranchActions(calls, reporter, git, *runner_, *questions_, this)),
      actions_(new GitActions(reporter, git, *runner_, *questions_, this)),
      worktrees_(new WorktreeActions(calls, reporter, git, *runner_, *questions_, this)),
      conflictMerges_(new ConflictMerges(calls, reporter, git, *runner_, *questions_, this)),
      picks_(new PickActions(reporter, git, projects, cards, *runner_, *questions_, this)),
      removals_(new RemovalActions(calls, reporter, git, projects, *runner_, *questions_, this)) {
    // The background fetch marks the checkouts it fetches busy here.
    git.availability().setStepRunner(*runner_);
}

GitSteps::~GitSteps() = default;

}  // namespace tolvan::ui
