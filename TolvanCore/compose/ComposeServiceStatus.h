#pragma once
// One service of a compose stack as the box reports it: live state, exit
// code, status text and ports from its container; working folder and mounts
// from the compose files.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "TolvanCore/compose/ComposeMount.h"
#include "TolvanCore/compose/ComposePort.h"
#include "TolvanCore/compose/ComposeServiceSpec.h"
#include "TolvanCore/compose/ComposeState.h"

namespace tolvan {

struct ComposeContainer;

struct ComposeServiceStatus {
    std::string name;
    ComposeState state = ComposeState::NotCreated;
    std::optional<std::int64_t> exitCode;  // only when exited and docker reported the container
    std::optional<std::string> status;     // docker's status text
    std::vector<ComposePort> ports;        // published ports of the container
    std::optional<std::string> workingDir;
    std::vector<ComposeMount> mounts;

    // A declared service before any container is applied: not created, no ports.
    static ComposeServiceStatus declared(const ComposeServiceSpec& spec);
    // A service that only a container names: no working folder, no mounts.
    static ComposeServiceStatus fromContainer(const ComposeContainer& container);

    // Takes state, exit code (only when exited), status text and ports from
    // the container; keeps name, working folder and mounts.
    void apply(const ComposeContainer& container);

    // The state word, and "exited (137)" when an exit code is known.
    std::string label() const;
    // The service as a spec with only name, working folder and mounts, for
    // mapping host folders into the container.
    ComposeServiceSpec spec() const;

    bool operator==(const ComposeServiceStatus&) const = default;
};

void to_json(nlohmann::json& j, const ComposeServiceStatus& v);
void from_json(const nlohmann::json& j, ComposeServiceStatus& v);

}  // namespace tolvan
