/*
 * Codes a repository's local drivers as JSON; `trusted` is carried as the sender set it, and
 * reading does not work it out again from the fingerprint.
 */
#include "TolvanCore/git/GitLocalDrivers.h"

#include "TolvanCore/json/RecordCoding.h"

namespace tolvan {
namespace {

constexpr auto kGitLocalDriversFields = [](auto& v, auto& field) {
    field("drivers", v.drivers);
    field("fingerprint", v.fingerprint);
    field("trusted", v.trusted);
};

}  // namespace

void to_json(nlohmann::json& j, const GitLocalDrivers& v) { encodeRecord(j, v, kGitLocalDriversFields); }
void from_json(const nlohmann::json& j, GitLocalDrivers& v) {
    decodeRecord(j, v, kGitLocalDriversFields, "GitLocalDrivers");
}

}  // namespace tolvan
