#pragma once
// The window's docker compose stacks, the ComposeServices the cards see: the
// last status the box gave for each folder root, the actions in flight (one
// per root and service, whatever the verb), start, stop and restart, a service's logs and a shell inside it,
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
#include "TolvanUI/models/runtime/ClientCalls.h"
#include "TolvanUI/models/runtime/Clock.h"
#include "TolvanUI/models/runtime/TaskHandle.h"
#include "TolvanUI/models/scope/ComposeServices.h"

namespace tolvan::ui {

class ComposeShellCards;
class ConnectionSchemas;
class ProjectList;
class Reporter;
class Workspace;
class WorkspaceCard;

class ComposeStacks : public ComposeServices {
    Q_OBJECT
public:
    static constexpr int kLogLines = 200;
    static constexpr std::chrono::seconds kProbeRest{30};

    ComposeStacks(ProjectList& projects, Reporter& reporter, Workspace& workspace, const ConnectionSchemas& schemas,
                  ClientCalls calls, Clock& clock, QObject* parent = nullptr);
    ~ComposeStacks() override;

    // Shell cards come from their own area; without it logs and shells open nothing.
    void setShellCards(ComposeShellCards* cards) { shellCards_ = cards; }

    const std::map<std::string, ComposeStatus>& statuses() const { return statuses_; }
    const ComposeStatus* status(const std::string& rootId) const override;
    std::vector<Stack> stacks() const override;
    // Some stack's containers were reported by docker.
    bool hasLive() const;

    static std::string busyKey(const std::string& rootId, const std::string& service);
    const std::set<std::string>& busy() const { return busy_; }
    bool isBusy(const std::string& rootId, const std::string& service) const override;

    bool shellAllowed(const std::string& id) const override;

    // Asks the box again; an equal answer notifies nobody. Where shell
    // commands are off the root's status is dropped without asking.
    QCoro::Task<> load(std::string rootId);
    // What the sidebar's tabs and polling read.
    const std::map<std::string, ComposeStatus>& composeStacks() const override { return statuses_; }
    QCoro::Task<> loadComposeStatus(std::string rootId) override { return load(std::move(rootId)); }
    // The probe rests for kProbeRest.
    QCoro::Task<> probe() override;
    QCoro::Task<> runAction(std::string rootId, std::string service, ComposeVerb verb) override;

    // The last kLogLines log lines.
    std::shared_ptr<WorkspaceCard> openLogs(const std::string& rootId, const std::string& service) override;
    std::shared_ptr<WorkspaceCard> openShellIn(const std::string& rootId, const std::string& service) override;

    std::optional<std::string> defaultService(const std::string& ecosystem, const std::string& rootId) const override;
    QCoro::Task<> setDefault(std::string ecosystem, std::optional<std::string> service) override;

    std::optional<Match> serviceFor(const std::string& connectionId) const override;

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
