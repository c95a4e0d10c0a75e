/*
 * Codes a repository's remotes and fetch time as JSON, and turns the fetch text into a moment on
 * request.
 */
#include "TolvanCore/git/GitRemoteInfo.h"

#include "TolvanCore/json/RecordCoding.h"

namespace tolvan {
namespace {

constexpr auto kGitRemoteInfoFields = [](auto& v, auto& field) {
    field("remotes", v.remotes);
    field("fetchedAt", v.fetchedAt);
};

}  // namespace

std::optional<Timestamp> GitRemoteInfo::fetchedDate() const {
    // Only the service's own layout: 20 characters ending in "Z", no fraction.
    if (!fetchedAt || fetchedAt->size() != 20 || fetchedAt->back() != 'Z') return std::nullopt;
    // Length and last letter say nothing about the rest, so the parser still decides:
    // "2025-03-01T09:30:00Z" has 20 characters, the same with ".5" has 22 and never gets here.
    return parseIsoDateTime(*fetchedAt);
}

void to_json(nlohmann::json& j, const GitRemoteInfo& v) { encodeRecord(j, v, kGitRemoteInfoFields); }
void from_json(const nlohmann::json& j, GitRemoteInfo& v) { decodeRecord(j, v, kGitRemoteInfoFields, "GitRemoteInfo"); }

}  // namespace tolvan
