#pragma once
// One shell run with its output, as a shell card keeps it.

#include <nlohmann/json_fwd.hpp>

#include "TolvanCore/shell/ShellOutput.h"
#include "TolvanCore/shell/ShellStatus.h"

namespace tolvan {

struct ShellRun {
    static constexpr int kKept = 3;  // finished runs a shell card keeps

    ShellStatus status;
    ShellOutput output;
    bool operator==(const ShellRun&) const = default;
};

void to_json(nlohmann::json& j, const ShellRun& v);
void from_json(const nlohmann::json& j, ShellRun& v);

}  // namespace tolvan
