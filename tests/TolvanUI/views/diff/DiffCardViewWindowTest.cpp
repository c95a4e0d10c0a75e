/*
 * Runs the diff card against the hooks of DiffCardViewWindow instead of the recording closures
 * used by the other view tests. A staging call on the model passes through those hooks to the
 * context's Git steps, and from there to the box, a banner or a pending question. Both tests check
 * where it ends up, and that the box gets no "stage" call when the step is refused or still waits
 * for an answer.
 */
#include "TolvanUI/views/diff/DiffCardViewWindow.h"

#include <gtest/gtest.h>

#include "TolvanUI/models/banners/Banners.h"
#include "TolvanUI/models/diff/DiffCardModel.h"
#include "TolvanUI/models/git/state/GitStepRunner.h"
#include "TolvanUI/models/git/steps/GitQuestions.h"
#include "TolvanUI/models/git/steps/GitSteps.h"
#include "TolvanUI/models/projects/ProjectList.h"
#include "TolvanUI/views/diff/DiffCardView.h"
#include "tests/TolvanUI/models/diff/DiffCardFixture.h"
#include "tests/TolvanUI/support/FakeCardContext.h"
#include "tests/TolvanUI/support/RecordingSystemActions.h"

namespace tolvan::ui::testing {
namespace {

// A working-tree card of checkout "api" over the scripted box, in a card
// context whose Git steps and banners are wired as the window wires them,
// with the view's hooks installed by showing it.
struct DiffCardInWindow {
    // The order matters: `context` is built from `h`, and `view` comes last so that it is
    // destroyed before the model, the context and the system actions it uses.
    BoxHarness h;
    FakeCardContext context{h};
    std::unique_ptr<DiffCardModel> diff;
    RecordingSystemActions system;
    std::unique_ptr<DiffCardView> view;

    DiffCardInWindow() {
        // Set before the view is shown, as the view takes its permissions from the window;
        // discarding is limited to the own box.
        context.parts.projectList().setOwnBox(true);
        diff = std::make_unique<DiffCardModel>(h.calls(), "api", "HEAD", "WORKTREE");
        GitStatus status;
        status.entries = {diffEntry("a.c", std::nullopt, GitFileChange::Status::Modified)};
        // All three answers are in place before show(), which starts loading the file list, the
        // status and the first file's patch.
        h.client->answerAlways("status", status);
        h.client->answerAlways("diffFiles", diffSummary("HEAD", "WORKTREE", {"a.c"}));
        h.client->respondAlways("fileDiff", [](const tolvan::testing::FakeCall& call) {
            return diffOf(call.args.at(4).get<std::string>());
        });
        // The parts are left empty: these tests look at the model, the banner and the calls, not
        // at the pane's content.
        view = std::make_unique<DiffCardView>(*diff, DiffCardViewWindow::of(context.context()), DiffCardViewParts{},
                                              &system);
        view->show();
        h.drain();
    }
};

TEST(DiffCardViewWindow, AStepOnABusyCheckoutSaysSo) {
    DiffCardInWindow w;
    // Without a loaded summary or permission to stage, the toggle below could do nothing for the
    // wrong reason, and the zero count would still pass.
    ASSERT_TRUE(w.diff->result().summary());
    ASSERT_TRUE(w.diff->staging().canStage());
    w.context.parts.gitSteps().runner().markBusy("api", QStringLiteral("Pulling\u2026"));
    // Empties the record after the initial load, so the counts below cover only what follows.
    w.h.client->clearCalls();
    w.diff->staging().toggleStage("a.c");
    w.h.drain();
    EXPECT_EQ(w.context.parts.banners().banner(),
              QStringLiteral("api is busy (Pulling\u2026). Try again when it ends."));
    // The step is refused before it reaches the box. It is not kept for later either: after the
    // checkout is free again the count is 1, not 2.
    EXPECT_EQ(w.h.client->callCount("stage"), 0u);

    // Once it ends the same click stages.
    w.context.parts.gitSteps().runner().clearGitBusy("api");
    w.diff->staging().toggleStage("a.c");
    w.h.drain();
    EXPECT_EQ(w.h.client->callCount("stage"), 1u);
}

// Here the rollback stops at a question, which carries the checkout and the paths so that a later
// answer knows what to act on.
TEST(DiffCardViewWindow, ARollbackBecomesTheWindowsQuestion) {
    DiffCardInWindow w;
    ASSERT_TRUE(w.diff->staging().canDiscard());
    w.diff->staging().rollback({"a.c"}, std::nullopt);
    const auto& pending = w.context.parts.gitSteps().questions().pendingDiscard();
    // Must hold before the pointer-style access below, since reading an empty pending question is
    // undefined.
    ASSERT_TRUE(pending);
    EXPECT_EQ(pending->checkout, "api");
    EXPECT_EQ(pending->request.paths, std::vector<std::string>{"a.c"});
    EXPECT_EQ(w.h.client->callCount("stage"), 0u) << "nothing is discarded before the question is answered";
}

}  // namespace
}  // namespace tolvan::ui::testing
