#pragma once
// What a write preview answers: its id (an apply names it), whether the run
// wrote anything, the row count an apply must meet, and when the box forgets
// it. The protocol's two error codes are in TolvanCore/base/ErrorCodes.h.

#include <cstdint>
#include <optional>

#include <nlohmann/json_fwd.hpp>

#include "TolvanCore/json/Timestamp.h"
#include "TolvanCore/json/Uuid.h"

namespace tolvan {

struct WritePreview {
    Uuid id;
    bool wrote = false;
    std::optional<std::int64_t> rows;  // absent for grid saves and when the statement reported none
    Timestamp expires;                 // 600 s after the preview was kept
    bool operator==(const WritePreview&) const = default;
};

void to_json(nlohmann::json& j, const WritePreview& v);
void from_json(const nlohmann::json& j, WritePreview& v);

}  // namespace tolvan
