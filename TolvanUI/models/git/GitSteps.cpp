#include "TolvanUI/models/git/GitSteps.h"

#include "TolvanUI/models/git/BranchActions.h"
#include "TolvanUI/models/git/GitActions.h"
#include "TolvanUI/models/git/GitQuestions.h"
#include "TolvanUI/models/git/GitStepRunner.h"

namespace tolvan::ui {

// Children, so they go with the area; the actions hold the runner and the
// questions by reference and are made after them.
GitSteps::GitSteps(AppModel& app, QObject* parent)
    : QObject(parent),
      runner_(new GitStepRunner(app, this)),
      questions_(new GitQuestions(this)),
      branches_(new BranchActions(app, *runner_, *questions_, this)),
      actions_(new GitActions(app, *runner_, *questions_, this)) {}

GitSteps::~GitSteps() = default;

}  // namespace tolvan::ui
