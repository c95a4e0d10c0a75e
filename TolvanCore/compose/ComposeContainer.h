#pragma once
// One container of a compose stack as docker's "ps --format json" reports
// it, and the reading of that output: a JSON array, or one object per line
// (the form docker compose v2 prints), with warning lines passed over.
// Plain value; pure functions.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "TolvanCore/compose/ComposePort.h"
#include "TolvanCore/compose/ComposeState.h"

namespace tolvan {

struct ComposeContainer {
    std::string name;
    std::string service;
    std::string state;   // docker's word, as reported
    std::string health;  // empty without a health check
    std::int64_t exitCode = 0;
    std::string status;              // such as "Up 3 minutes"; empty when not reported
    std::vector<ComposePort> ports;  // published ones only

    // Never fails: output that is not JSON, or an array with one record that
    // does not decode, gives no containers; in the line form only the bad
    // lines are lost. Records without "Service" are dropped.
    static std::vector<ComposeContainer> parse(std::string_view output);

    // running (with its health), restarting, paused, created, dead; anything
    // else counts as exited. Never notCreated.
    ComposeState serviceState() const;

    bool operator==(const ComposeContainer&) const = default;
};

void to_json(nlohmann::json& j, const ComposeContainer& v);
void from_json(const nlohmann::json& j, ComposeContainer& v);

}  // namespace tolvan
