// A project window over the program's real in-process box: what is open
// when the window closes is saved first, so a window opened later shows it.

#include "Tolvanbox/WindowSession.h"

#include <gtest/gtest.h>

#include <QTest>

#include "TolvanCore/client/TolvanClient.h"
#include "TolvanUI/models/app/AppModel.h"
#include "TolvanUI/models/cards/WorkspaceCard.h"
#include "TolvanUI/models/deck/CardFactory.h"
#include "TolvanUI/models/runtime/Prefs.h"
#include "TolvanUI/models/shell/QuitController.h"
#include "TolvanUI/models/sync/WorkspaceSync.h"
#include "TolvanUI/models/workspace/Workspace.h"
#include "TolvanUI/views/shell/ProjectWindow.h"
#include "TolvanUI/views/shell/WindowRegistry.h"
#include "Tolvanbox/DesktopBox.h"
#include "Tolvanbox/DesktopShell.h"
#include "tests/support/LoopbackPorts.h"
#include "tests/support/TempDir.h"

namespace tolvan::ui {
namespace {

// Runs one shell over one box through two ways of ending a window: its own close and the quit
// controller. Each test opens a loaded window, changes its workspace in memory, ends the window
// and reads the result back through something new, a second window or a fresh client of the same
// box. Loading, saving and deletion finish on the event loop, so the tests poll here, with events
// still running, for up to 20 seconds.
bool sessionEventually(const std::function<bool()>& condition) { return QTest::qWaitFor(condition, 20'000); }

class WindowSessionTest : public ::testing::Test {
protected:
    // A failed ASSERT leaves a test with its window still open; what remains is deleted here,
    // while the shell and the box still exist.
    void TearDown() override {
        for (ProjectWindow* window : shell_.windows().windows()) delete window;
    }

    // A new window whose first loads have ended.
    WindowSession* openWindow() {
        ProjectWindow* window = shell_.openProjectWindow();
        auto* session = window->findChild<WindowSession*>();
        EXPECT_NE(session, nullptr);
        // EXPECT records a failure but does not return, so null needs its own exit. A load that
        // times out still returns the session, with the test marked failed.
        if (!session) return nullptr;
        EXPECT_TRUE(sessionEventually([&] { return session->isLoaded(); }));
        return session;
    }

    static std::vector<std::string> noteTexts(const AppModel& model) {
        std::vector<std::string> texts;
        for (const Card& card : model.sync().currentInvestigation().cards)
            if (const auto* note = std::get_if<CardBody::Note>(&card.body.value)) texts.push_back(note->text);
        return texts;
    }

    // Declaration order matters: the shell is built from the box and the settings, so it comes
    // last and is destroyed first.
    tolvan::testing::TempDir dir_;
    DesktopBox box_{dir_.path() / "data"};
    std::unique_ptr<Prefs> prefs_ = Prefs::inMemory();
    DesktopShell shell_{&box_, *prefs_, tolvan::testing::unusedLoopbackPort()};
};

TEST_F(WindowSessionTest, ClosingAWindowSavesWhatIsOpenSoTheNextWindowShowsIt) {
    WindowSession* session = openWindow();
    ASSERT_NE(session, nullptr);
    AppModel& model = session->model();
    ASSERT_TRUE(model.projectList().projectId().has_value());  // the box's own first project
    ASSERT_TRUE(model.sync().target().has_value());
    EXPECT_TRUE(model.sync().syncLoopRunning());

    Card card;
    card.id = Uuid::random();
    card.body.value = CardBody::Note{"written just before closing"};
    auto cards = model.workspace().cards();
    cards.push_back(model.cardFactory().makeWorkspaceCard(card));
    model.workspace().setCards(std::move(cards));
    // Without an unsaved change, the close would have nothing to save and the test would prove
    // nothing.
    ASSERT_TRUE(model.sync().hasUnsavedChanges(model.sync().currentInvestigation()));

    // Both pointers turn null on deletion, which is how the test sees it; `session` and `model`
    // must not be used after that.
    QPointer<ProjectWindow> window(shell_.windows().windows().front());
    QPointer<AppModel> kept(&model);
    window->close();
    // The window waits for the save; the model lives until it has ended.
    EXPECT_TRUE(window);
    EXPECT_TRUE(kept);
    ASSERT_TRUE(sessionEventually([&] { return !window; }));
    EXPECT_FALSE(kept);

    WindowSession* reopened = openWindow();
    ASSERT_NE(reopened, nullptr);
    EXPECT_EQ(noteTexts(reopened->model()), std::vector<std::string>{"written just before closing"});
}

TEST_F(WindowSessionTest, TheQuitSavesEveryWindowThroughTheSamePath) {
    WindowSession* session = openWindow();
    ASSERT_NE(session, nullptr);
    session->model().workspace().setNote("noted before quitting");
    // Read now, because the session is gone once the quit has finished.
    const std::string project = session->model().projectList().projectId().value_or("");
    bool quitAgreed = false;
    auto quit = [](QuitController& controller, bool& agreed) -> QCoro::Task<> {
        // Quitting closes the windows; the program's own quit then ends the loop.
        agreed = co_await controller.requestQuit();
    };
    QPointer<ProjectWindow> window(shell_.windows().windows().front());
    auto running = quit(shell_.quitController(), quitAgreed);
    // Waits for both the answer and the window's deletion, so their order does not matter.
    ASSERT_TRUE(sessionEventually([&] { return quitAgreed && !window; }));
    const auto client = box_.newClient();
    const Investigation stored = client->investigation(client->investigations(project).front().id);
    EXPECT_EQ(stored.note, std::optional<std::string>("noted before quitting"));
}

}  // namespace
}  // namespace tolvan::ui
