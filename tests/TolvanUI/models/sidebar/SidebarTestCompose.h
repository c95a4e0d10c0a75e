/*
 * Lets sidebar code run without a real compose backend. set() stores a status and announces it,
 * while a load only notes its root id and finishes at once, leaving the statuses as they were. A
 * test therefore has to set whatever a load should seem to bring.
 */
#pragma once
// A compose area for sidebar tests: the statuses a test sets, and every
// load asked of it, in order. GUI thread only.

#include <map>
#include <string>
#include <vector>

#include "TolvanCore/compose/ComposeStatus.h"
#include "TolvanUI/models/scope/SidebarCompose.h"

namespace tolvan::ui::testing {

inline ComposeStatus sidebarTestStack(const std::string& root, bool live, std::vector<ComposeState> states = {}) {
    ComposeStatus status;
    status.root = root;
    status.files = {"compose.yaml"};
    status.live = live;
    // Services are named by position: two states give s0 and s1.
    int n = 0;
    for (const ComposeState state : states) {
        ComposeServiceStatus service;
        service.name = "s" + std::to_string(n++);
        service.state = state;
        status.services.push_back(service);
    }
    return status;
}

class SidebarTestCompose : public SidebarCompose {
public:
    using SidebarCompose::SidebarCompose;

    const std::map<std::string, ComposeStatus>& composeStacks() const override { return stacks; }
    QCoro::Task<> loadComposeStatus(std::string rootId) override {
        loads.push_back(rootId);
        co_return;
    }
    void set(const std::string& root, ComposeStatus status) {
        // Stored before the signal goes out, so a listener that reads composeStacks() finds the
        // new status.
        stacks[root] = std::move(status);
        Q_EMIT composeStacksChanged();
    }

    std::map<std::string, ComposeStatus> stacks;
    std::vector<std::string> loads;
};

}  // namespace tolvan::ui::testing
