#pragma once
// The state of one statement run: running, then once complete or failed.
// On the wire an object keyed by "status".

#include <cstdint>
#include <optional>
#include <string>
#include <variant>

#include <nlohmann/json_fwd.hpp>

#include "TolvanCore/base/APIError.h"

namespace tolvan {

struct ResultState {
    struct Running {
        bool operator==(const Running&) const = default;
    };
    struct Complete {
        std::int64_t rowCount = 0;
        bool truncated = false;  // stopped before the statement's last row (row or byte cap)
        std::int64_t durationMs = 0;
        std::string commandTag;  // empty when the database reported none
        // The box's byte limit (for one result, or for all of them) that
        // stopped the statement; absent when it was not what stopped it.
        std::optional<std::int64_t> byteCap;
        bool operator==(const Complete&) const = default;
    };
    struct Failed {
        APIError error;
        bool operator==(const Failed&) const = default;
    };

    std::variant<Running, Complete, Failed> value;

    bool isRunning() const { return std::holds_alternative<Running>(value); }
    const Complete* complete() const { return std::get_if<Complete>(&value); }
    const Failed* failed() const { return std::get_if<Failed>(&value); }

    bool operator==(const ResultState&) const = default;
};

void to_json(nlohmann::json& j, const ResultState& v);
void from_json(const nlohmann::json& j, ResultState& v);

}  // namespace tolvan
