#pragma once
// One write another device asked the box to make, as the log of such writes
// keeps it. Plain value.

#include <optional>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "TolvanCore/json/Timestamp.h"
#include "TolvanCore/json/Uuid.h"

namespace tolvan {

struct RemoteGitWrite {
    // Read tolerantly from JSON: an unknown text is `Failed`.
    enum class Outcome { Done, Failed, Refused };

    Uuid id;
    Timestamp at;
    std::string from;  // who asked
    std::string action;
    std::string checkout;
    std::optional<std::string> path;  // the file, when the write concerns one
    Outcome outcome = Outcome::Done;
    std::optional<std::string> detail;

    // "<action> <path> in <checkout>" or "<action> on <checkout>", then
    // " from <from>: <outcome>" and " (<detail>)" when there is one.
    std::string summary() const;

    bool operator==(const RemoteGitWrite&) const = default;
};

void to_json(nlohmann::json& j, const RemoteGitWrite::Outcome& v);
void from_json(const nlohmann::json& j, RemoteGitWrite::Outcome& v);
void to_json(nlohmann::json& j, const RemoteGitWrite& v);
void from_json(const nlohmann::json& j, RemoteGitWrite& v);

}  // namespace tolvan
