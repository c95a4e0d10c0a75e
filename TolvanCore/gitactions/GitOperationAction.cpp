/*
 * Ties each operation action to its wire text in one table, which the name lookup and both JSON
 * directions share.
 */
#include "TolvanCore/gitactions/GitOperationAction.h"

#include "TolvanCore/json/RecordCoding.h"

namespace tolvan {
namespace {

// A new enumerator needs a row here as well as an entry in the header's kAllGitOperationActions.
constexpr EnumName<GitOperationAction> kGitOperationActionNames[] = {
    {GitOperationAction::Continue, "continue"},
    {GitOperationAction::Abort, "abort"},
    {GitOperationAction::Skip, "skip"},
};

}  // namespace

std::string_view wireName(GitOperationAction v) { return enumToName(v, kGitOperationActionNames); }

void to_json(nlohmann::json& j, const GitOperationAction& v) { encodeEnum(j, v, kGitOperationActionNames); }
void from_json(const nlohmann::json& j, GitOperationAction& v) { decodeEnum(j, v, kGitOperationActionNames); }

}  // namespace tolvan
