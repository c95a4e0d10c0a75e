/*
 * Plays a whole application quit by hand, with no real waiting. A quit request starts the
 * registered saves, which stay pending until the test fires their Wakeup, and time passes only
 * when the test advances the ManualClock. The Harness records what the controller reports back:
 * the quit callback, the notice about unsaved titles and the answer given to the requester.
 * Resumed coroutines are run by ManualClock::drain, so the tests drain before they expect a quit
 * to have gone through.
 */
#include "TolvanUI/models/shell/QuitController.h"

#include <memory>
#include <optional>

#include <gtest/gtest.h>

#include <QSignalSpy>

#include "TolvanUI/models/runtime/Wakeup.h"
#include "tests/TolvanUI/support/ManualClock.h"

namespace tolvan::ui {
namespace {

using namespace std::chrono_literals;

// A coroutine that keeps the quit's answer; its arguments live in its frame.
QCoro::Task<> keepAnswer(QuitController* controller, std::shared_ptr<std::optional<bool>> answer) {
    *answer = co_await controller->requestQuit();
}

// A window's save whose answer the test gives (or never gives).
struct DeferredSave {
    QString title;
    std::shared_ptr<Wakeup<bool>> answer = Wakeup<bool>::make();
    int started = 0;
    // The returned function captures this, so the DeferredSave must stay where it is for as long
    // as the controller may call it. The count goes up before the wait, so a save that never
    // answers still shows as started.
    QuitController::Save save() {
        return [this]() -> QCoro::Task<bool> {
            ++started;
            co_return co_await *answer;
        };
    }
};

struct Harness {
    ManualClock clock;
    int quits = 0;
    // Stays empty until the controller calls the notice, which tells "never shown" apart from
    // "shown with no titles".
    std::optional<QStringList> notice;
    QObject owner;
    // Declared last because it holds the clock and a callback that writes to quits: both exist
    // before it is built and outlive it.
    QuitController controller{clock, [this] { ++quits; }};
    Harness() {
        controller.setUnsavedNotice([this](const QStringList& titles) { notice = titles; });
    }
    // Starts a quit and keeps its answer.
    std::shared_ptr<std::optional<bool>> quit() {
        // Empty means the quit has not answered yet, false that it was called off. A QCoro task
        // starts at once and runs to its first wait, so the saves can have begun by the time this
        // returns, and the coroutine goes on although its task is dropped here.
        auto answer = std::make_shared<std::optional<bool>>();
        keepAnswer(&controller, answer);
        return answer;
    }
};

// Global because a Qt message handler is a plain function pointer and cannot capture a test's
// local list.
QStringList quitControllerTestWarnings;

void quitControllerTestCapture(QtMsgType type, const QMessageLogContext&, const QString& text) {
    if (type == QtWarningMsg) quitControllerTestWarnings << text;
}

TEST(QuitController, SavesEveryWindowAtOnceAndNamesTheOnesNotSavedWithinThreeSeconds) {
    const QtMessageHandler previous = qInstallMessageHandler(quitControllerTestCapture);
    struct Case {
        const char* name;
        std::optional<bool> firstSaves;  // none: never answers
        std::optional<bool> secondSaves;
        std::optional<QStringList> notice;
    };
    const Case cases[] = {
        {"both saved", true, true, std::nullopt},
        {"one failed", true, false, QStringList{"Beta"}},
        {"one never answers", std::nullopt, true, QStringList{"Alpha"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The list outlives each case, so a warning from the case before would otherwise be
        // counted again.
        quitControllerTestWarnings.clear();
        Harness h;
        DeferredSave alpha{"Alpha"}, beta{"Beta"};
        h.controller.addSave(
            &h.owner, [&] { return alpha.title; }, alpha.save());
        h.controller.addSave(
            &h.owner, [&] { return beta.title; }, beta.save());

        const auto answer = h.quit();
        EXPECT_EQ(alpha.started, 1);  // both run at once, not one after the other
        EXPECT_EQ(beta.started, 1);
        if (c.firstSaves) alpha.answer->fire(*c.firstSaves);
        if (c.secondSaves) beta.answer->fire(*c.secondSaves);
        ManualClock::drain();
        // A save that answers false has still answered, so only a missing answer makes the quit
        // wait. With Alpha silent and Beta saved, nothing happens at 2999 ms, and one more
        // millisecond lets the quit through with a notice naming Alpha.
        const bool waits = !c.firstSaves || !c.secondSaves;
        EXPECT_EQ(h.quits, waits ? 0 : 1);
        if (waits) {
            h.clock.advance(2999ms);
            EXPECT_EQ(h.quits, 0);
            h.clock.advance(1ms);
            ManualClock::drain();
        }
        EXPECT_EQ(h.quits, 1);
        EXPECT_EQ(h.notice, c.notice);
        // The answer is true even when a save failed or was cut off: that is reported by the
        // notice and does not call the quit off.
        EXPECT_EQ(*answer, std::optional<bool>(true));
        // Only a save cut off by the wait is logged.
        EXPECT_EQ(
            quitControllerTestWarnings,
            c.firstSaves ? QStringList{} : QStringList{"tolvanbox: quit went on after 3000 ms; still saving: Alpha"});

        // A save that answers only after the quit went ahead changes nothing.
        alpha.answer->fire(true);
        beta.answer->fire(true);
        ManualClock::drain();
        EXPECT_EQ(h.quits, 1);
        EXPECT_EQ(h.notice, c.notice);
    }
    // Only EXPECT checks are used above, so a failed one does not leave the test before the old
    // handler is back.
    qInstallMessageHandler(previous);
}

TEST(QuitController, AVetoCallsTheQuitOffBeforeAnySave) {
    Harness h;
    DeferredSave window{"Alpha"};
    h.controller.addSave(
        &h.owner, [&] { return window.title; }, window.save());
    int asked = 0;
    auto refuse = [&asked]() -> QCoro::Task<bool> {
        ++asked;
        co_return false;
    };
    h.controller.addVeto(&h.owner, refuse);
    // A spy records only what is emitted after it is made, so it has to come before the quit.
    QSignalSpy cancelled(&h.controller, &QuitController::quitCancelled);

    const auto answer = h.quit();
    ManualClock::drain();
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(cancelled.count(), 1);
    EXPECT_EQ(window.started, 0);
    EXPECT_EQ(h.quits, 0);
    EXPECT_EQ(*answer, std::optional<bool>(false));
}

TEST(QuitController, ASecondQuitWaitsForTheFirstAndGoneWindowsTakeNoPart) {
    Harness h;
    DeferredSave window{"Alpha"};
    h.controller.addSave(
        &h.owner, [&] { return window.title; }, window.save());
    {
        // Destroyed at the end of this block, before the quit. Its veto would answer false, so the
        // true answers below show that it was not counted.
        QObject closed;
        int asked = 0;
        auto veto = [&asked]() -> QCoro::Task<bool> {
            ++asked;
            co_return false;
        };
        h.controller.addVeto(&closed, veto);
    }  // its window closed before the quit

    const auto first = h.quit();
    const auto second = h.quit();
    EXPECT_TRUE(h.controller.isQuitting());
    // One start for two requests: the second joins the quit under way and does not begin another
    // round of saves.
    EXPECT_EQ(window.started, 1);
    window.answer->fire(true);
    ManualClock::drain();
    EXPECT_EQ(h.quits, 1);
    EXPECT_EQ(*first, std::optional<bool>(true));
    EXPECT_EQ(*second, std::optional<bool>(true));
    EXPECT_EQ(h.notice, std::nullopt);
}

}  // namespace
}  // namespace tolvan::ui
