#include "TolvanCore/git/GitStatusEntry.h"

#include "TolvanCore/json/RecordCoding.h"
#include "TolvanCore/json/RecordText.h"

namespace tolvan {
namespace {

constexpr auto kGitStatusEntryFields = [](auto& v, auto& field) {
    field("path", v.path);
    field("oldPath", v.oldPath);
    field("staged", v.staged);
    field("unstaged", v.unstaged);
    field("untracked", v.untracked);
    field("conflicted", v.conflicted);
};

}  // namespace

void to_json(nlohmann::json& j, const GitStatusEntry& v) { encodeRecord(j, v, kGitStatusEntryFields); }
void appendJsonText(std::string& out, const GitStatusEntry& v) { appendRecordText(out, v, kGitStatusEntryFields); }
void from_json(const nlohmann::json& j, GitStatusEntry& v) { decodeRecord(j, v, kGitStatusEntryFields, "GitStatusEntry"); }

}  // namespace tolvan
