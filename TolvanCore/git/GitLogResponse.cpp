/*
 * Codes a page of git's log as JSON, either as a JSON value or as text appended directly to a
 * string.
 */
#include "TolvanCore/git/GitLogResponse.h"

#include "TolvanCore/json/RecordCoding.h"
#include "TolvanCore/json/RecordText.h"

namespace tolvan {
namespace {

constexpr auto kGitLogResponseFields = [](auto& v, auto& field) {
    field("ref", v.ref);
    field("commits", v.commits);
    field("total", v.total);
};

}  // namespace

void to_json(nlohmann::json& j, const GitLogResponse& v) { encodeRecord(j, v, kGitLogResponseFields); }
// Takes the same field list as to_json, so a field added there reaches both forms without a second
// edit.
void appendJsonText(std::string& out, const GitLogResponse& v) { appendRecordText(out, v, kGitLogResponseFields); }
void from_json(const nlohmann::json& j, GitLogResponse& v) {
    decodeRecord(j, v, kGitLogResponseFields, "GitLogResponse");
}

}  // namespace tolvan
