#include "TolvanCore/git/log/GitLogResponse.h"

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
void appendJsonText(std::string& out, const GitLogResponse& v) {
    // Room for the whole page at once: grown by doubling, a page of
    // thousands of commits is copied and its new memory touched again at
    // every step. The keys and quotes of a commit take 84 bytes; what
    // needs escaping may take more, and then the text grows as it would.
    std::size_t bytes = 64 + v.ref.size();
    for (const GitCommit& c : v.commits) {
        bytes += 96 + c.hash.size() + c.shortHash.size() + c.author.size() + c.email.size() + c.date.size() +
                 c.subject.size();
        if (c.parents) bytes += c.parents->size() * (c.hash.size() + 3);
    }
    out.reserve(out.size() + bytes);
    appendRecordText(out, v, kGitLogResponseFields);
}
void from_json(const nlohmann::json& j, GitLogResponse& v) {
    decodeRecord(j, v, kGitLogResponseFields, "GitLogResponse");
}

}  // namespace tolvan
