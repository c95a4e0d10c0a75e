#include "Tolvanbox/DisplayLoss.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <memory>
#include <thread>

#include <QCoreApplication>
#include <QMetaObject>
#include <QString>
#include <QThread>

namespace tolvan::ui {
namespace {

std::atomic<QtMessageHandler> previousHandler{nullptr};
std::atomic<DisplayLoss::Save*> saveAll{nullptr};
std::atomic<bool> handling{false};

void endProgram(const QStringList& unsaved, bool cutOff) {
    std::fputs(DisplayLoss::endLine(unsaved, cutOff).toUtf8().constData(), stderr);
    std::fflush(stderr);
    // Not exit(): the static destructors would run under the box's workers.
    std::_Exit(1);
}

void saveAndEnd() {
    const auto deadline = std::chrono::steady_clock::now() + DisplayLoss::kSaveWait;
    QCoreApplication* app = QCoreApplication::instance();
    DisplayLoss::Save* save = saveAll.load();
    if (app == nullptr || save == nullptr) endProgram({}, false);
    if (QThread::currentThread() == app->thread()) {
        const QStringList unsaved = (*save)(deadline);
        endProgram(unsaved, std::chrono::steady_clock::now() >= deadline && !unsaved.isEmpty());
    }
    // Heard on a thread of the platform's own: the GUI thread saves, and this
    // one waits for it at most as long as a save may take.
    auto done = std::make_shared<std::promise<QStringList>>();
    std::future<QStringList> answer = done->get_future();
    QMetaObject::invokeMethod(
        app,
        [done, deadline] {
            DisplayLoss::Save* now = saveAll.load();
            done->set_value(now ? (*now)(deadline) : QStringList());
        },
        Qt::QueuedConnection);
    if (answer.wait_until(deadline + std::chrono::milliseconds(200)) != std::future_status::ready)
        endProgram({QStringLiteral("every window")}, true);
    const QStringList unsaved = answer.get();
    endProgram(unsaved, std::chrono::steady_clock::now() >= deadline && !unsaved.isEmpty());
}

void hear(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (const QtMessageHandler previous = previousHandler.load()) previous(type, context, message);
    if (!DisplayLoss::isConnectionLoss(type, message)) return;
    // The first to hear it saves and ends the program; a repeat heard
    // meanwhile (the save itself may meet the broken connection) changes
    // nothing, and another thread waits for that end.
    if (handling.exchange(true)) {
        const QCoreApplication* app = QCoreApplication::instance();
        if (app != nullptr && QThread::currentThread() == app->thread()) return;
        std::this_thread::sleep_for(DisplayLoss::kSaveWait + std::chrono::seconds(1));
        std::_Exit(1);
    }
    saveAndEnd();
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
    // hold it. From here on, one finds none.
    saveAll.store(nullptr);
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
