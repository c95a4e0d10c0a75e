#include "TolvanCore/git/GitStatusEntry.h"

#include "TolvanCore/json/RecordCoding.h"
#include "TolvanCore/json/JsonWriter.h"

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
void appendJsonText(std::string& out, const GitStatusEntry& v) {
    // What appendRecordText writes for the field list above (keys in sorted
    // order, absent optionals left out), by hand: a status can list a hundred
    // thousand entries, and the field walk per key was most of its text's time.
    out.append(v.conflicted ? R"({"conflicted":true)" : R"({"conflicted":false)");
    if (v.oldPath) {
        out.append(R"(,"oldPath":)");
        appendJsonString(*v.oldPath, out);
    }
    out.append(R"(,"path":)");
    appendJsonString(v.path, out);
    if (v.staged) {
        out.append(R"(,"staged":)");
        appendJsonText(out, *v.staged);
    }
    if (v.unstaged) {
        out.append(R"(,"unstaged":)");
        appendJsonText(out, *v.unstaged);
    }
    out.append(v.untracked ? R"(,"untracked":true})" : R"(,"untracked":false})");
}
void from_json(const nlohmann::json& j, GitStatusEntry& v) { decodeRecord(j, v, kGitStatusEntryFields, "GitStatusEntry"); }

}  // namespace tolvan
