// The desktop program: the box in this process and its windows.

#include <cstdio>
#include <exception>

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QObject>

#include "TolvanDaemon/process/AllocatorLimits.h"
#include "TolvanDaemon/process/FileSizeSignal.h"
#include "TolvanDaemon/process/RunKeeper.h"
#include "TolvanUI/models/runtime/Prefs.h"
#include "TolvanUI/views/readers/HTMLPreview.h"
#include "TolvanUI/views/shell/ProjectWindow.h"
#include "Tolvanbox/DesktopBox.h"
#include "Tolvanbox/DesktopCommandLine.h"
#include "Tolvanbox/DesktopIdentity.h"
#include "Tolvanbox/DesktopShell.h"
#include "Tolvanbox/DisplayLoss.h"
#include "Tolvanbox/FirstPaintReport.h"
#include "Tolvanbox/SingleInstanceGuard.h"
#include "Tolvanbox/SmokeData.h"
#include "Tolvanbox/StopSignals.h"

namespace {

// Counts the events the application delivers, to tell when none are left.
class DeliveredEvents : public QObject {
public:
    int count = 0;
    bool eventFilter(QObject*, QEvent*) override {
        ++count;
        return false;
    }
};

// Delivers what the loop still holds (queued calls, resumes, deferred
// deletes) and what those post in turn, until a pass delivers nothing. No
// timer fires and no input is read: nothing starts anew.
void finishLeftSteps() {
    DeliveredEvents delivered;
    QCoreApplication::instance()->installEventFilter(&delivered);
    // Bounded, so that something that keeps posting cannot hold the end.
    for (int pass = 0; pass < 1000; ++pass) {
        const int before = delivered.count;
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (delivered.count == before) break;
    }
    QCoreApplication::instance()->removeEventFilter(&delivered);
}

}  // namespace

int main(int argc, char** argv) {
    // Started again as the keeper of a shell run: nothing else of the program runs.
    if (const auto status = tolvan::RunKeeper::serveIfAsked(argc, argv)) return *status;
    // Answered without a display or a box.
    if (const auto status = tolvan::ui::DesktopCommandLine::answer(argc, argv, stdout)) return *status;
    if (const auto self = tolvan::RunKeeper::ownProgram()) tolvan::RunKeeper::useProgram(*self);
    // A write past the file size limit then fails instead of ending the box.
    tolvan::catchFileSizeSignal();
    // Before the box starts its workers: what they free leaves the process.
    tolvan::setAllocatorLimits();
    // First, and gone last: a smoke walk's folders replace the person's own.
    const tolvan::ui::SmokeData smokeData;
    // The web engine learns its schemes before the application exists.
    tolvan::ui::HTMLPreview::registerScheme();
    QApplication app(argc, argv);
    QApplication::setApplicationName("Tolvanbox");
    QApplication::setOrganizationName("tolvanbox");
    tolvan::ui::DesktopIdentity::apply();
    // The box keeps serving with no window open; a relaunch shows one again.
    QApplication::setQuitOnLastWindowClosed(false);
    // Before the box exists: a second copy never builds one.
    std::unique_ptr<tolvan::ui::SingleInstanceGuard> guard;
    if (!tolvan::ui::SingleInstanceGuard::isDisabled()) {
        guard = std::make_unique<tolvan::ui::SingleInstanceGuard>(tolvan::ui::SingleInstanceGuard::defaultFolder());
        if (const auto pid = guard->acquire()) {
            std::fputs(tolvan::ui::SingleInstanceGuard::handOverLine(*pid).toUtf8().constData(), stderr);
            return 0;
        }
    }
    std::unique_ptr<tolvan::ui::DesktopBox> box;
    try {
        box = std::make_unique<tolvan::ui::DesktopBox>(tolvan::ui::DesktopBox::defaultDataFolder());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "tolvanbox: %s\n", e.what());
        return 1;
    }
    const std::unique_ptr<tolvan::ui::Prefs> prefs = tolvan::ui::Prefs::openUserStore();
    int status = 0;
    {
        tolvan::ui::DesktopShell shell(box.get(), *prefs);
        if (guard)
            QObject::connect(guard.get(), &tolvan::ui::SingleInstanceGuard::showRequested, &shell,
                             &tolvan::ui::DesktopShell::showWindows);
        // The display gone ends the process inside Qt: the open cards are saved first.
        const tolvan::ui::DisplayLoss displayLoss(
            [&shell](auto deadline) { return shell.saveAtDisplayLoss(deadline); });
        tolvan::ui::StopSignals stopSignals;
        QObject::connect(&stopSignals, &tolvan::ui::StopSignals::stopRequested, &shell,
                         [&shell] { shell.quitOnStopSignal(); });
        // Every window that was open when the program ended comes back on its project.
        tolvan::ui::FirstPaintReport::watch(shell.restoreWindows());
        shell.launchServer();
        status = QApplication::exec();
        // The windows closed at the quit go now, while the shell whose clock
        // and calls they use is still there. Their tasks were cancelled as
        // they went, and a cancelled wait ends from the event loop: those
        // last steps run here too instead of staying suspended for good.
        finishLeftSteps();
    }
    // And so do the ones the shell's own end cancelled, while the box is there.
    finishLeftSteps();
    return status;
}
