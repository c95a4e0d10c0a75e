#pragma once
// The docker compose stack of one folder as the box reads it from disk,
// without asking docker. Plain value.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "TolvanCore/compose/ComposeServiceSpec.h"

namespace tolvan {

struct YAMLValue;

struct ComposeProject {
    std::string dir;                 // the folder, normalised
    std::vector<std::string> files;  // names of the compose files read, base first
    std::optional<std::string> name;
    std::vector<ComposeServiceSpec> services;  // in order of first declaration
    std::optional<std::string> problem;        // why a compose file could not be parsed

    using Environment = std::map<std::string, std::string>;
    using File = std::pair<std::string, std::string>;  // name, text

    // Reads the compose files (in the order ComposeFiles::find gives) with
    // every value substituted from `env`. Never fails: a file the YAML reader
    // rejects lands in `problem`, and constructs that cannot be used (a named
    // volume, a port that does not parse) are passed over silently.
    static ComposeProject parse(std::string_view dir, const std::vector<File>& files, const Environment& env,
                                const std::optional<std::string>& home);

    // The first declared service with exactly that name.
    const ComposeServiceSpec* service(std::string_view name) const;

    // The steps of parse, for one item of a "ports" or "volumes" list.
    static std::vector<ComposePort> ports(const YAMLValue& item, const Environment& env);
    static std::optional<std::vector<std::int64_t>> portRange(std::string_view text);
    static std::optional<ComposeMount> mount(const YAMLValue& item, std::string_view dir, const Environment& env,
                                             const std::optional<std::string>& home);
    static bool isHostPath(std::string_view source);
    static std::string hostPath(std::string_view source, std::string_view dir, const std::optional<std::string>& home);

    bool operator==(const ComposeProject&) const = default;
};

void to_json(nlohmann::json& j, const ComposeProject& v);
void from_json(const nlohmann::json& j, ComposeProject& v);

}  // namespace tolvan
