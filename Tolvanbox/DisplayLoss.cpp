#include "Tolvanbox/DisplayLoss.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <thread>
#include <vector>

#include <QCoreApplication>
#include <QMetaObject>
#include <QString>
#include <QThread>

namespace tolvan::ui {
namespace {

std::atomic<QtMessageHandler> previousHandler{nullptr};
std::atomic<DisplayLoss::Save*> saveAll{nullptr};
// Where the end stands: nobody heard the loss yet, a platform thread heard it
// and waits for the GUI thread, the GUI thread saves.
enum Phase { kNone, kWaitingForGui, kSaving };
std::atomic<int> phase{kNone};

void endProgram(const QStringList& unsaved, bool cutOff) {
    std::fputs(DisplayLoss::endLine(unsaved, cutOff).toUtf8().constData(), stderr);
    std::fflush(stderr);
    // Not exit(): the static destructors would run under the box's workers.
    std::_Exit(1);
}

bool onGuiThread() {
    const QCoreApplication* app = QCoreApplication::instance();
    return app != nullptr && QThread::currentThread() == app->thread();
}

// On the GUI thread, once: every window saved, then the end.
void saveOnGuiThread() {
    const auto deadline = std::chrono::steady_clock::now() + DisplayLoss::kSaveWait;
    DisplayLoss::Save* save = saveAll.load();
    if (save == nullptr) endProgram({}, false);
    const QStringList unsaved = (*save)(deadline);
    endProgram(unsaved, std::chrono::steady_clock::now() >= deadline && !unsaved.isEmpty());
}

// Heard on a thread of the platform's own (Wayland reads the display on one):
// the GUI thread saves, through a queued call or when it hears the loss
// itself; this thread only ends the program when the GUI thread never
// starts, and otherwise waits for the end the GUI thread makes.
void waitForGuiThread() {
    const auto start = std::chrono::steady_clock::now();
    if (QCoreApplication* app = QCoreApplication::instance()) {
        QMetaObject::invokeMethod(
            app,
            [] {
                int expected = kWaitingForGui;
                if (phase.compare_exchange_strong(expected, kSaving)) saveOnGuiThread();
            },
            Qt::QueuedConnection);
    }
    while (std::chrono::steady_clock::now() < start + DisplayLoss::kSaveWait) {
        if (phase.load() == kSaving) {
            std::this_thread::sleep_for(DisplayLoss::kSaveWait + std::chrono::seconds(1));
            std::_Exit(1);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    int expected = kWaitingForGui;
    if (phase.compare_exchange_strong(expected, kSaving)) endProgram({QStringLiteral("every window")}, true);
    std::this_thread::sleep_for(DisplayLoss::kSaveWait + std::chrono::seconds(1));
    std::_Exit(1);
}

void hear(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (const QtMessageHandler previous = previousHandler.load()) previous(type, context, message);
    if (!DisplayLoss::isConnectionLoss(type, message)) return;
    if (onGuiThread()) {
        // A repeat heard while the save runs (the save itself may meet the
        // broken connection) changes nothing.
        if (phase.exchange(kSaving) == kSaving) return;
        saveOnGuiThread();
    }
    int expected = kNone;
    if (phase.compare_exchange_strong(expected, kWaitingForGui)) waitForGuiThread();
    // Another thread heard it first: the end is on its way.
    std::this_thread::sleep_for(2 * DisplayLoss::kSaveWait + std::chrono::seconds(1));
    std::_Exit(1);
}

}  // namespace

DisplayLoss::DisplayLoss(Save save) {
    saveAll.store(new Save(std::move(save)));
    previous_ = qInstallMessageHandler(hear);
    previousHandler.store(previous_);
}

DisplayLoss::~DisplayLoss() {
    qInstallMessageHandler(previous_);
    // The save is not freed: a thread that heard a loss just now may still
    // hold it. From here on, one finds none; it stays kept here for the
    // rest of the process.
    static auto* const retired = new std::vector<Save*>;
    retired->push_back(saveAll.exchange(nullptr));
}

bool DisplayLoss::isConnectionLoss(QtMsgType type, const QString& message) {
    if (type == QtDebugMsg || type == QtInfoMsg) return false;
    // The xcb plugin's two words for it (the event loop's and Xlib's), then
    // the Wayland plugin's.
    static const char* const kWords[] = {"The X11 connection broke", "The Wayland connection broke",
                                         "The Wayland connection experienced a fatal error"};
    for (const char* words : kWords)
        if (message.startsWith(QLatin1String(words))) return true;
    return false;
}

QString DisplayLoss::endLine(const QStringList& unsaved, bool cutOff) {
    if (unsaved.isEmpty()) return QStringLiteral("tolvanbox: the display is gone; the open cards were saved\n");
    const QString names = unsaved.join(QStringLiteral(", "));
    if (cutOff)
        return QStringLiteral("tolvanbox: the display is gone; saving took longer than %1 s, not saved: %2\n")
            .arg(kSaveWait.count() / 1000)
            .arg(names);
    return QStringLiteral("tolvanbox: the display is gone; not saved: %1\n").arg(names);
}

}  // namespace tolvan::ui
