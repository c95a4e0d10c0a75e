#pragma once
// The compose stacks for the tests of a part that reads or acts on them: the
// statuses, busy services, shell permissions, connection matches and
// tooling defaults the test sets (store() announces a status with both
// change signals), and each load, probe, action, logs and shell card and default
// asked for, recorded in order; an action or a default changes nothing by
// itself. Asks no box. GUI thread only.

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "TolvanUI/models/scope/ComposeServices.h"

namespace tolvan::ui::testing {

class FakeComposeServices final : public ComposeServices {
public:
    struct Action {
        std::string root;
        std::string service;
        ComposeVerb verb;
        bool operator==(const Action&) const = default;
    };

    void store(const std::string& rootId, ComposeStatus status) {
        statuses[rootId] = std::move(status);
        Q_EMIT statusesChanged();
        Q_EMIT composeStacksChanged();
    }

    const std::map<std::string, ComposeStatus>& composeStacks() const override { return statuses; }
    // The stored statuses that name a compose file, by root id, each named by its id.
    std::vector<Stack> stacks() const override {
        std::vector<Stack> list;
        for (const auto& [root, status] : statuses)
            if (status.hasCompose()) list.push_back({root, root, status});
        return list;
    }
    QCoro::Task<> loadComposeStatus(std::string rootId) override {
        loads.push_back(std::move(rootId));
        co_return;
    }
    const ComposeStatus* status(const std::string& rootId) const override {
        const auto found = statuses.find(rootId);
        return found == statuses.end() ? nullptr : &found->second;
    }
    bool isBusy(const std::string& rootId, const std::string& service) const override {
        return busy.contains(rootId + "/" + service);
    }
    bool shellAllowed(const std::string& id) const override { return !shellOff.contains(id); }
    std::optional<Match> serviceFor(const std::string& connectionId) const override {
        const auto found = matches.find(connectionId);
        return found == matches.end() ? std::nullopt : std::optional(found->second);
    }
    QCoro::Task<> probe() override {
        ++probes;
        co_return;
    }
    QCoro::Task<> runAction(std::string rootId, std::string service, ComposeVerb verb) override {
        actions.push_back({std::move(rootId), std::move(service), verb});
        co_return;
    }
    std::shared_ptr<WorkspaceCard> openLogs(const std::string& rootId, const std::string& service) override {
        logs.emplace_back(rootId, service);
        return nullptr;
    }
    std::shared_ptr<WorkspaceCard> openShellIn(const std::string& rootId, const std::string& service) override {
        shells.emplace_back(rootId, service);
        return nullptr;
    }
    std::optional<std::string> defaultService(const std::string& ecosystem, const std::string& rootId) const override {
        const auto found = defaults.find(ecosystem);
        if (found == defaults.end()) return std::nullopt;
        const ComposeStatus* stack = status(rootId);
        if (!stack || !stack->service(found->second)) return std::nullopt;
        return found->second;
    }
    QCoro::Task<> setDefault(std::string ecosystem, std::optional<std::string> service) override {
        defaultsSet.emplace_back(std::move(ecosystem), std::move(service));
        co_return;
    }

    std::map<std::string, ComposeStatus> statuses;
    std::set<std::string> busy;      // "root/service"
    std::set<std::string> shellOff;  // roots where shell commands are off
    std::map<std::string, Match> matches;
    std::map<std::string, std::string> defaults;  // ecosystem to service
    std::vector<std::string> loads;
    int probes = 0;
    std::vector<Action> actions;
    std::vector<std::pair<std::string, std::string>> logs;
    std::vector<std::pair<std::string, std::string>> shells;
    std::vector<std::pair<std::string, std::optional<std::string>>> defaultsSet;
};

}  // namespace tolvan::ui::testing
