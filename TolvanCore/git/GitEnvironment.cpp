/*
 * Codes the state of git on a box as JSON through one field list for both directions.
 */
#include "TolvanCore/git/GitEnvironment.h"

#include "TolvanCore/json/RecordCoding.h"

namespace tolvan {
namespace {

constexpr auto kGitEnvironmentFields = [](auto& v, auto& field) {
    field("version", v.version);
    field("supported", v.supported);
    field("problem", v.problem);
    // This and `missing` are optional booleans, so a value that was not sent stays distinct from
    // false.
    field("quietFetch", v.quietFetch);
    field("missing", v.missing);
};

}  // namespace

void to_json(nlohmann::json& j, const GitEnvironment& v) { encodeRecord(j, v, kGitEnvironmentFields); }
void from_json(const nlohmann::json& j, GitEnvironment& v) {
    decodeRecord(j, v, kGitEnvironmentFields, "GitEnvironment");
}

}  // namespace tolvan
