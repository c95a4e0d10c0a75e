#pragma once
// The one error every client call fails with, and the box's JSON error body
// {"error": {...}}. A value and an exception at once: callers catch it.

#include <cstdint>
#include <exception>
#include <optional>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "TolvanCore/base/ErrorCodes.h"

namespace tolvan {

struct APIError : std::exception {
    std::string code;     // snake_case: "not_found", "invalid", "unreachable", ...
    std::string message;  // a sentence safe to show
    std::optional<std::string> sqlstate;
    std::optional<std::string> detail;
    std::optional<std::string> hint;
    std::optional<std::int64_t> position;

    APIError() = default;
    APIError(std::string code, std::string message);

    const char* what() const noexcept override { return message.c_str(); }
    bool operator==(const APIError& other) const;

    // The box refused a key because its device was removed: access to that
    // box is revoked.
    bool isDeviceRemoved() const { return code == deviceRemovedCode; }

    // The message as a short sentence for the user (ErrorWording's finishing
    // rule: trimmed, first letter upper case, a full stop at the end).
    std::string sentence() const;
};

struct ErrorResponse {
    APIError error;
    bool operator==(const ErrorResponse&) const = default;
};

void to_json(nlohmann::json& j, const APIError& v);
void from_json(const nlohmann::json& j, APIError& v);
void to_json(nlohmann::json& j, const ErrorResponse& v);
void from_json(const nlohmann::json& j, ErrorResponse& v);

}  // namespace tolvan
