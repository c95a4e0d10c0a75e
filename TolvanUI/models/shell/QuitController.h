#pragma once
// What runs behind every Quit: first the questions that may call the quit
// off (unsaved grid edits), one after the other; then every window's save of
// its open workspace, all at once, waited for at most three seconds. Windows
// whose save failed or did not finish in time are named in one notice, then
// the program quits. A second Quit while one runs waits for the first.
// GUI thread only.

#include <chrono>
#include <functional>
#include <vector>

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QStringList>

#include "TolvanUI/models/runtime/Clock.h"
#include "TolvanUI/models/runtime/TaskHandle.h"

namespace tolvan::ui {

class QuitController : public QObject {
    Q_OBJECT
public:
    static constexpr Clock::Duration kSaveWait{3000};

    // Answers false to call the quit off.
    using Veto = std::function<QCoro::Task<bool>()>;
    // Answers whether the window's changes reached the box.
    using Save = std::function<QCoro::Task<bool>()>;
    // Shown once, synchronously, before the program ends.
    using UnsavedNotice = std::function<void(const QStringList& windowTitles)>;

    QuitController(Clock& clock, std::function<void()> quit, QObject* parent = nullptr);

    // Both take part while `owner` lives.
    void addVeto(QObject* owner, Veto veto);
    void addSave(QObject* owner, std::function<QString()> title, Save save);
    void setUnsavedNotice(UnsavedNotice notice) { notice_ = std::move(notice); }

    // True when the program quit; false when a veto called it off.
    QCoro::Task<bool> requestQuit();
    // Every window's save, started at once and driven here until each has
    // ended or `deadline` has passed, for an end that leaves no event loop to
    // run (the display connection gone): only the calls queued on the
    // application and the worker hand-overs the saves resume by are
    // delivered, nothing that paints or reads the display. No veto is asked.
    // Answers the titles of the windows not saved.
    QStringList saveWithoutEventLoop(std::chrono::steady_clock::time_point deadline);
    bool isQuitting() const { return running_.isValid() && !running_.isDone(); }

Q_SIGNALS:
    void quitCancelled();

private:
    struct VetoEntry {
        QPointer<QObject> owner;
        Veto veto;
    };
    struct SaveEntry {
        QPointer<QObject> owner;
        std::function<QString()> title;
        Save save;
    };

    QCoro::Task<bool> run(CancelToken token);
    QCoro::Task<QStringList> saveAll();

    Clock& clock_;
    std::function<void()> quit_;
    UnsavedNotice notice_;
    std::vector<VetoEntry> vetoes_;
    std::vector<SaveEntry> saves_;
    TaskHandle<bool> running_;
};

}  // namespace tolvan::ui
