#pragma once
// The window's docker compose stacks as the cards, the compose strips and
// the project settings see them: beside what the sidebar reads, a root's
// last status, whether an action on a service is in flight, whether shell
// commands may run in a root, the service publishing a connection's port,
// starting and stopping a service, its logs in a shell card, the probe of
// every root and the service a kind of project tooling runs its scripts in.
// Implemented by the window's ComposeStacks; a QObject for its change
// signals and so that a holder can tell when it is gone. GUI thread only.

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QCoroTask>

#include "TolvanCore/compose/ComposeActionRequest.h"
#include "TolvanCore/compose/ComposeStatus.h"
#include "TolvanUI/models/scope/SidebarCompose.h"

namespace tolvan::ui {

class WorkspaceCard;

class ComposeServices : public SidebarCompose {
    Q_OBJECT
public:
    static constexpr const char* kShellOffText =
        "Shell commands from this device are off for this project. To turn them on, use Settings \u2192 Projects "
        "\u2192 Shell Commands on the computer.";

    // The service publishing a connection's host and port, and its root.
    struct Match {
        std::string root;
        ComposeServiceStatus service;
        bool operator==(const Match&) const = default;
    };

    // A folder root of the project with a stack: its id, name and status.
    struct Stack {
        std::string root;
        std::string name;
        ComposeStatus status;
        bool operator==(const Stack&) const = default;
    };

    using SidebarCompose::SidebarCompose;

    // The project's roots, in their order, whose status names a compose file.
    virtual std::vector<Stack> stacks() const = 0;
    // None while the box has given no status for the root.
    virtual const ComposeStatus* status(const std::string& rootId) const = 0;
    // An action on the root's service is in flight, whatever its verb.
    virtual bool isBusy(const std::string& rootId, const std::string& service) const = 0;
    // Always on the own box; elsewhere when a project letting other devices
    // run shell commands holds the root (or a worktree's repository).
    virtual bool shellAllowed(const std::string& id) const = 0;
    virtual std::optional<Match> serviceFor(const std::string& connectionId) const = 0;

    // Loads every root of the project in turn, one probe at a time (a
    // second caller waits for the running one), none within a rest after a
    // probe that left no status at all.
    virtual QCoro::Task<> probe() = 0;
    // A second action on a busy service returns at once; a failed one goes
    // to the error banner.
    virtual QCoro::Task<> runAction(std::string rootId, std::string service, ComposeVerb verb) = 0;
    // A shell card in the root running the service's last log lines,
    // focused; none (with the banner) where shell commands are off.
    virtual std::shared_ptr<WorkspaceCard> openLogs(const std::string& rootId, const std::string& service) = 0;
    // An empty shell card in the root whose next command runs inside `service`.
    virtual std::shared_ptr<WorkspaceCard> openShellIn(const std::string& rootId, const std::string& service) = 0;

    // The project's default service for the tooling, when the root's stack has it.
    virtual std::optional<std::string> defaultService(const std::string& ecosystem,
                                                      const std::string& rootId) const = 0;
    // Saves the project only when the default changes; none or "" removes it.
    virtual QCoro::Task<> setDefault(std::string ecosystem, std::optional<std::string> service) = 0;

Q_SIGNALS:
    void statusesChanged();
    void busyChanged();
};

}  // namespace tolvan::ui
