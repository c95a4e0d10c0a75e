/*
 * Moves a resolve body between the struct and JSON.
 */
#include "TolvanCore/gitactions/GitResolveRequest.h"

#include "TolvanCore/json/RecordCoding.h"

namespace tolvan {
namespace {

constexpr auto kGitResolveRequestFields = [](auto& v, auto& field) {
    field("path", v.path);
    // An empty optional is distinct from every GitConflictSide value, so "no side" needs no
    // enumerator of its own.
    field("take", v.take);
};

}  // namespace

void to_json(nlohmann::json& j, const GitResolveRequest& v) { encodeRecord(j, v, kGitResolveRequestFields); }
void from_json(const nlohmann::json& j, GitResolveRequest& v) {
    decodeRecord(j, v, kGitResolveRequestFields, "GitResolveRequest");
}

}  // namespace tolvan
