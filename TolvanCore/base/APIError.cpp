/*
 * Maps APIError and its {"error": ...} wrapper to and from JSON, compares two errors, and hands
 * the message to ErrorWording to become a sentence. Both JSON directions walk the same field list,
 * so a key has one spelling for writing and reading.
 */
#include "TolvanCore/base/APIError.h"

#include "TolvanCore/base/ErrorWording.h"
#include "TolvanCore/json/RecordCoding.h"

namespace tolvan {
namespace {

constexpr auto kAPIErrorFields = [](auto& v, auto& field) {
    field("code", v.code);
    field("message", v.message);
    field("sqlstate", v.sqlstate);
    field("detail", v.detail);
    field("hint", v.hint);
    field("position", v.position);
};

constexpr auto kResponseFields = [](auto& v, auto& field) { field("error", v.error); };

}  // namespace

APIError::APIError(std::string c, std::string m) : code(std::move(c)), message(std::move(m)) {}

// Written out by hand because std::exception has no equality, so a defaulted operator would be
// deleted. A new field must be added here too; ErrorResponse compares through this operator.
bool APIError::operator==(const APIError& o) const {
    return code == o.code && message == o.message && sqlstate == o.sqlstate && detail == o.detail && hint == o.hint &&
           position == o.position;
}

std::string APIError::sentence() const { return ErrorWording::finish(message); }

void to_json(nlohmann::json& j, const APIError& v) { encodeRecord(j, v, kAPIErrorFields); }
void from_json(const nlohmann::json& j, APIError& v) { decodeRecord(j, v, kAPIErrorFields, "APIError"); }
void to_json(nlohmann::json& j, const ErrorResponse& v) { encodeRecord(j, v, kResponseFields); }
void from_json(const nlohmann::json& j, ErrorResponse& v) { decodeRecord(j, v, kResponseFields, "ErrorResponse"); }

}  // namespace tolvan
