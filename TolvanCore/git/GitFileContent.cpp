/*
 * Codes a file's content at a ref as JSON; `size` and `truncated` travel as members of their own,
 * and nothing here derives them from `text` or compares them with it.
 */
#include "TolvanCore/git/GitFileContent.h"

#include "TolvanCore/json/RecordCoding.h"

namespace tolvan {
namespace {

constexpr auto kFields = [](auto& v, auto& field) {
    field("ref", v.ref);
    field("path", v.path);
    field("text", v.text);
    field("size", v.size);
    field("truncated", v.truncated);
};

}  // namespace

void to_json(nlohmann::json& j, const GitFileContent& v) { encodeRecord(j, v, kFields); }
void from_json(const nlohmann::json& j, GitFileContent& v) { decodeRecord(j, v, kFields, "GitFileContent"); }

}  // namespace tolvan
