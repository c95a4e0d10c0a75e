/*
 * Joins what the compose files declare about a service with what its container reports. declared()
 * fills the file side, apply() overwrites the live side, and fromContainer() starts from a
 * container alone. spec() goes back to the declared form so that path mapping can be reused.
 */
#include "TolvanCore/compose/ComposeServiceStatus.h"

#include "TolvanCore/compose/ComposeContainer.h"
#include "TolvanCore/json/RecordCoding.h"

namespace tolvan {
namespace {

constexpr auto kComposeServiceStatusFields = [](auto& v, auto& field) {
    field("name", v.name);
    field("state", v.state);
    field("exitCode", v.exitCode);
    field("status", v.status);
    field("ports", v.ports);
    field("workingDir", v.workingDir);
    field("mounts", v.mounts);
};

}  // namespace

ComposeServiceStatus ComposeServiceStatus::declared(const ComposeServiceSpec& spec) {
    ComposeServiceStatus status;
    status.name = spec.name;
    status.workingDir = spec.workingDir;
    status.mounts = spec.mounts;
    return status;
}

ComposeServiceStatus ComposeServiceStatus::fromContainer(const ComposeContainer& container) {
    ComposeServiceStatus status;
    status.name = container.service;
    status.apply(container);
    return status;
}

// All four live fields are reassigned, so a second call leaves nothing from the first: a service
// that had exited and now runs loses its old exit code.
void ComposeServiceStatus::apply(const ComposeContainer& container) {
    state = container.serviceState();
    exitCode = state == ComposeState::Exited ? std::optional<std::int64_t>(container.exitCode) : std::nullopt;
    status = container.status.empty() ? std::nullopt : std::optional<std::string>(container.status);
    ports = container.ports;
}

std::string ComposeServiceStatus::label() const {
    // An exited state without a code falls through to the bare word.
    if (state == ComposeState::Exited && exitCode) return "exited (" + std::to_string(*exitCode) + ")";
    return std::string(composeStateWord(state));
}

ComposeServiceSpec ComposeServiceStatus::spec() const {
    // ports stays empty here, so publishedPort() finds nothing on this spec.
    ComposeServiceSpec spec;
    spec.name = name;
    spec.workingDir = workingDir;
    spec.mounts = mounts;
    return spec;
}

void to_json(nlohmann::json& j, const ComposeServiceStatus& v) { encodeRecord(j, v, kComposeServiceStatusFields); }
void from_json(const nlohmann::json& j, ComposeServiceStatus& v) {
    decodeRecord(j, v, kComposeServiceStatusFields, "ComposeServiceStatus");
}

}  // namespace tolvan
