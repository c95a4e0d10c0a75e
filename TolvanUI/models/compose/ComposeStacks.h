#pragma once
// The window's docker compose stacks: the last status the box gave for each
// folder root, the actions in flight (one per root and service, whatever the
// verb), start, stop and restart, a service's logs and a shell inside it,
// the compose service each kind of project tooling runs its scripts in by
// default, and the service that publishes a database connection's port.
// Loads fail silently (the root's stack goes); a failed action goes to the
// error banner and the root is asked again. Probing every root for a
// connection's service rests for 30 s after a probe that got no status.
// Owned by the window model. GUI thread only; tasks check this object after every await.

#include <chrono>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <QCoroTask>
#include <QObject>
#include <QPointer>

#include "TolvanCore/compose/ComposeActionRequest.h"
#include "TolvanCore/compose/ComposeStatus.h"
#include "TolvanUI/models/compose/SidebarCompose.h"
#include "TolvanUI/models/runtime/ClientCalls.h"
#include "TolvanUI/models/runtime/Clock.h"
#include "TolvanUI/models/runtime/TaskHandle.h"

namespace tolvan::ui {

class ComposeShellCards;
class ConnectionSchemas;
class ProjectList;
class Reporter;
class Workspace;
class WorkspaceCard;

class ComposeStacks : public SidebarCompose {
    Q_OBJECT
public:
    static constexpr int kLogLines = 200;
    static constexpr std::chrono::seconds kProbeRest{30};
    static constexpr const char* kShellOffText =
        "Shell commands from this device are off for this project. To turn them on, use Settings \u2192 Projects "
        "\u2192 Shell Commands on the computer.";

    // A folder root of the project with a stack: its id, name and status.
    struct Stack {
        std::string root;
        std::string name;
        ComposeStatus status;
        bool operator==(const Stack&) const = default;
    };
    // The service publishing a connection's host and port, and its root.
    struct Match {
        std::string root;
        ComposeServiceStatus service;
        bool operator==(const Match&) const = default;
    };

    ComposeStacks(ProjectList& projects, Reporter& reporter, Workspace& workspace, const ConnectionSchemas& schemas,
                  ClientCalls calls, Clock& clock, QObject* parent = nullptr);
    ~ComposeStacks() override;

    // Shell cards come from their own area; without it logs and shells open nothing.
    void setShellCards(ComposeShellCards* cards) { shellCards_ = cards; }

    const std::map<std::string, ComposeStatus>& statuses() const { return statuses_; }
    const ComposeStatus* status(const std::string& rootId) const;
    // The project's roots, in their order, whose status names a compose file.
    std::vector<Stack> stacks() const;
    // Some stack's containers were reported by docker.
    bool hasLive() const;

    static std::string busyKey(const std::string& rootId, const std::string& service);
    const std::set<std::string>& busy() const { return busy_; }
    bool isBusy(const std::string& rootId, const std::string& service) const;

    // Always on the own box; elsewhere when a project letting other devices
    // run shell commands holds the root (or a worktree's repository).
    bool shellAllowed(const std::string& id) const;

    // Asks the box again; an equal answer notifies nobody. Where shell
    // commands are off the root's status is dropped without asking.
    QCoro::Task<> load(std::string rootId);
    // What the sidebar's tabs and polling read.
    const std::map<std::string, ComposeStatus>& composeStacks() const override { return statuses_; }
    QCoro::Task<> loadComposeStatus(std::string rootId) override { return load(std::move(rootId)); }
    // Loads every root of the project in turn, one probe at a time (a
    // second caller waits for the running one), none within 30 s of a
    // probe that left no status at all.
    QCoro::Task<> probe();
    // A second action on a busy service returns at once.
    QCoro::Task<> runAction(std::string rootId, std::string service, ComposeVerb verb);

    // A shell card in the root running the service's last 200 log lines,
    // focused; none (with the banner) where shell commands are off.
    std::shared_ptr<WorkspaceCard> openLogs(const std::string& rootId, const std::string& service);
    // An empty shell card in the root whose next command runs inside `service`.
    std::shared_ptr<WorkspaceCard> openShellIn(const std::string& rootId, const std::string& service);

    // The project's default service for the tooling, when the root's stack has it.
    std::optional<std::string> defaultService(const std::string& ecosystem, const std::string& rootId) const;
    // Saves the project only when the default changes; none or "" removes it.
    QCoro::Task<> setDefault(std::string ecosystem, std::optional<std::string> service);

    std::optional<Match> serviceFor(const std::string& connectionId) const;

Q_SIGNALS:
    void statusesChanged();
    void busyChanged();

private:
    class BusyMark;
    void store(const std::string& rootId, const ComposeStatus& status);
    void drop(const std::string& rootId);
    QCoro::Task<> probeRoots(CancelToken token);

    ProjectList& projects_;
    Reporter& reporter_;
    Workspace& workspace_;
    const ConnectionSchemas& schemas_;
    ClientCalls calls_;
    Clock& clock_;
    ComposeShellCards* shellCards_ = nullptr;
    std::map<std::string, ComposeStatus> statuses_;
    std::set<std::string> busy_;
    TaskHandle<> probing_;
    std::optional<Clock::Instant> restUntil_;
};

}  // namespace tolvan::ui
