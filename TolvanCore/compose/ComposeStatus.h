#pragma once
// What the box answers about the compose stack of one folder: its files, its
// services with their live states, and why the picture may be incomplete.
// Docker problems travel in `problem` with `live` false, so a window can
// still show the declared services.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "TolvanCore/compose/ComposeServiceStatus.h"

namespace tolvan {

struct ComposeContainer;
struct ComposeProject;

struct ComposeStatus {
    std::string root;                // as asked, echoed unchanged
    std::string path;                // the folder on the box's disk holding the stack
    std::vector<std::string> files;  // base file first; empty: no compose stack here
    std::optional<std::string> name;
    std::vector<ComposeServiceStatus> services;
    std::optional<std::string> problem;  // one sentence for the user
    bool live = false;                   // built from a docker ps answer

    // The status of a project: declared services in file order, each filled
    // from the first container of its name, then services that only
    // containers name, in docker's order. `live` is whether a container list
    // was given (an empty list counts); the given problem wins over the
    // project's own.
    static ComposeStatus assemble(std::string root, const ComposeProject& project,
                                  const std::optional<std::vector<ComposeContainer>>& containers,
                                  std::optional<std::string> problem);

    bool hasCompose() const { return !files.empty(); }
    const ComposeServiceStatus* service(std::string_view name) const;
    // The first service, in list order, with a port (in port order) that
    // publishes the host and port, e.g. where a database connection points.
    const ComposeServiceStatus* servicePublishing(std::string_view host, std::int64_t port) const;

    bool operator==(const ComposeStatus&) const = default;
};

void to_json(nlohmann::json& j, const ComposeStatus& v);
void from_json(const nlohmann::json& j, ComposeStatus& v);

}  // namespace tolvan
