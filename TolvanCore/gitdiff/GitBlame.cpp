/*
 * Converts a file's blame to and from JSON and expands its runs into a line index.
 */
#include "TolvanCore/gitdiff/GitBlame.h"

#include "TolvanCore/json/RecordCoding.h"

namespace tolvan {
namespace {

constexpr auto kGitBlameFields = [](auto& v, auto& field) {
    field("ref", v.ref);
    field("path", v.path);
    field("runs", v.runs);
    field("truncated", v.truncated);
};

}  // namespace

std::map<std::int64_t, std::size_t> GitBlame::runByLine() const {
    std::map<std::int64_t, std::size_t> map;
    for (std::size_t index = 0; index < runs.size(); ++index) {
        const GitBlameRun& run = runs[index];
        for (std::int64_t line = run.start; line < run.start + run.count; ++line) map[line] = index;
    }
    return map;
}

void to_json(nlohmann::json& j, const GitBlame& v) { encodeRecord(j, v, kGitBlameFields); }
void from_json(const nlohmann::json& j, GitBlame& v) { decodeRecord(j, v, kGitBlameFields, "GitBlame"); }

}  // namespace tolvan
