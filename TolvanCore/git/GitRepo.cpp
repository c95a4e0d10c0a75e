/*
 * Codes a registered repository as JSON; both trust members are optional, so a repository with no
 * trust decision stays distinct from one where it is false.
 */
#include "TolvanCore/git/GitRepo.h"

#include "TolvanCore/json/RecordCoding.h"

namespace tolvan {
namespace {

constexpr auto kGitRepoFields = [](auto& v, auto& field) {
    field("id", v.id);
    field("name", v.name);
    field("path", v.path);
    field("trustLocalDrivers", v.trustLocalDrivers);
    field("trustedDrivers", v.trustedDrivers);
};

}  // namespace

void to_json(nlohmann::json& j, const GitRepo& v) { encodeRecord(j, v, kGitRepoFields); }
void from_json(const nlohmann::json& j, GitRepo& v) { decodeRecord(j, v, kGitRepoFields, "GitRepo"); }

}  // namespace tolvan
