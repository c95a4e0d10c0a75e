/*
 * Reads a stash body in two ways: from_json uses the field list, while hashFromBody checks raw
 * text step by step and reports each refusal as StashBodyError.
 */
#include "TolvanCore/gitactions/GitStashRequest.h"

#include "TolvanCore/json/RecordCoding.h"

namespace tolvan {
namespace {

constexpr auto kGitStashRequestFields = [](auto& v, auto& field) { field("hash", v.hash); };

bool isLowerHex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); }

}  // namespace

std::optional<std::string> GitStashRequest::hashFromBody(std::string_view body) {
    // Blank text must be settled before parsing, because the parser treats it as an error.
    if (body.find_first_not_of("\t\n\r ") == std::string_view::npos) return std::nullopt;
    Json j;
    try {
        j = Json::parse(body);
    } catch (const Json::exception&) {
        throw StashBodyError{};
    }
    if (!j.is_object()) throw StashBodyError{};
    if (j.empty()) return std::nullopt;
    const auto member = j.find("hash");
    // The end test must come before the dereference. A valid hash beside a second member gives
    // size 2 and is refused.
    if (j.size() != 1 || member == j.end() || !member->is_string()) throw StashBodyError{};
    const std::string& hash = member->get_ref<const std::string&>();
    if (hash.size() != 40 && hash.size() != 64) throw StashBodyError{};
    for (const char c : hash)
        if (!isLowerHex(c)) throw StashBodyError{};
    return hash;
}

void to_json(nlohmann::json& j, const GitStashRequest& v) { encodeRecord(j, v, kGitStashRequestFields); }
void from_json(const nlohmann::json& j, GitStashRequest& v) {
    decodeRecord(j, v, kGitStashRequestFields, "GitStashRequest");
}

}  // namespace tolvan
