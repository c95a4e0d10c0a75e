#pragma once
// One answer of the shell output long poll: the run's status and its kept
// output lines from a line number on.

#include <cstdint>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "TolvanCore/shell/ShellOutput.h"
#include "TolvanCore/shell/ShellStatus.h"

namespace tolvan {

struct ShellPoll {
    ShellStatus status;
    std::int64_t from = 0;  // line number of lines[0]; may differ from the one asked for
    std::vector<ShellLine> lines;
    std::int64_t next = 0;  // from + lines.size(): where the next poll asks from
    std::int64_t cutLines = 0;
    std::int64_t cutBytes = 0;

    bool operator==(const ShellPoll&) const = default;
};

void to_json(nlohmann::json& j, const ShellPoll& v);
void from_json(const nlohmann::json& j, ShellPoll& v);

}  // namespace tolvan
