#pragma once
// The storage pane's state and actions: the box's last storage report,
// fetched when the pane shows and every 5 seconds while it does, the
// actions that give memory back, delete stale caches, unload, rebuild or
// clear one root and change the box's keep rules, and the notes those
// actions leave. Every call goes through the client of the project window
// the pane was made for; without one the pane is inert. An action started
// here finishes even when the pane goes, but its answer is then dropped.
// GUI thread only.

#include <optional>
#include <set>

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>

#include "TolvanCore/files/IndexUsage.h"
#include "TolvanCore/files/StorageReport.h"
#include "TolvanUI/models/runtime/ClientCalls.h"
#include "TolvanUI/models/runtime/Clock.h"
#include "TolvanUI/models/runtime/TaskHandle.h"

namespace tolvan::ui {

class ProjectScope;

class StorageSettings : public QObject {
    Q_OBJECT
public:
    static constexpr Clock::Duration kRefreshEvery = std::chrono::seconds(5);

    // The project window the pane asks through: its calls and its clock.
    // Its project list goes with the window, so while that is there the
    // window is.
    struct Window {
        ClientCalls calls;
        Clock& clock;
        const ProjectScope& projects;
    };

    // None: no project window is open.
    explicit StorageSettings(std::optional<Window> window, QObject* parent = nullptr);
    ~StorageSettings() override;

    const std::optional<StorageReport>& report() const { return report_; }
    const std::optional<QString>& problem() const { return problem_; }
    // How many actions run; the header buttons wait while any does. A count,
    // so overlapping row actions keep the pane busy until the last one ends.
    int busyCount() const { return busy_; }
    bool busy() const { return busy_ > 0; }
    const std::optional<QString>& memoryNote() const { return memoryNote_; }
    const std::optional<QString>& diskNote() const { return diskNote_; }
    // The root whose clear the confirmation asks about.
    const std::optional<IndexUsage>& clearing() const { return clearing_; }
    void askToClear(const IndexUsage& usage);
    void dismissClear();
    // Titles of the unfolded groups of the projects section.
    const std::set<QString>& expanded() const { return expanded_; }
    void toggleExpanded(const QString& title);

    // The refresh loop: start() fetches at once and then every 5 seconds
    // until stop(). Without a window nothing runs.
    void start();
    void stop();
    bool isRefreshing() const { return loop_.isValid() && !loop_.isDone(); }

    // One fetch: the answer replaces the report; a failure keeps it and
    // writes the problem.
    QCoro::Task<> load();
    QCoro::Task<> freeMemory();
    QCoro::Task<> cleanDisk();
    QCoro::Task<> clearIndex(IndexUsage usage);
    QCoro::Task<> unloadRoot(IndexUsage usage);
    QCoro::Task<> rebuildRoot(IndexUsage usage);
    // Sends the rules; the box's answer replaces the report's rules. Without
    // a report nothing is sent.
    QCoro::Task<> saveRules(StorageRules rules);

Q_SIGNALS:
    // Any read above may have changed.
    void changed();

private:
    QCoro::Task<> refreshLoop(CancelToken token);
    // Runs `call` as one busy action; a failure's sentence goes to `note`.
    template <class Call>
    QCoro::Task<> rootAction(Call call, bool diskSection);
    void setNote(bool diskSection, QString text);
    void endAction();

    // Whether the project window is still open.
    bool windowOpen() const { return !projects_.isNull(); }

    std::optional<Window> window_;
    QPointer<const ProjectScope> projects_;
    std::optional<StorageReport> report_;
    std::optional<QString> problem_;
    int busy_ = 0;
    std::optional<QString> memoryNote_;
    std::optional<QString> diskNote_;
    std::optional<IndexUsage> clearing_;
    std::set<QString> expanded_;
    TaskHandle<> loop_;
};

}  // namespace tolvan::ui
