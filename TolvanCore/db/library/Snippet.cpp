#include "TolvanCore/db/library/Snippet.h"

#include <vector>

#include "TolvanCore/json/RecordCoding.h"

namespace tolvan {
namespace {

constexpr auto kSnippetFields = [](auto& v, auto& field) {
    field("id", v.id);
    field("name", v.name);
    field("connection", v.connection);
    field("sql", v.sql);
};

}  // namespace

std::string Snippet::slug(std::string_view name) {
    // Only ASCII letters and digits survive, so lower-casing ASCII is enough,
    // and a non-ASCII letter can never turn into an ASCII one on the way.
    std::vector<std::string> pieces;
    std::string current;
    for (const char ch : name) {
        const auto c = static_cast<unsigned char>(ch);
        if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) {
            current.push_back(static_cast<char>(c));
        } else if (c >= 'A' && c <= 'Z') {
            current.push_back(static_cast<char>(c + 32));
        } else if (!current.empty()) {
            pieces.push_back(std::move(current));
            current.clear();
        }
    }
    if (!current.empty()) pieces.push_back(std::move(current));
    std::string slug;
    for (const auto& piece : pieces) {
        if (!slug.empty()) slug.push_back('-');
        slug += piece;
    }
    if (slug.size() > 60) slug.resize(60);
    return slug.empty() ? "snippet" : slug;
}

void to_json(nlohmann::json& j, const Snippet& v) { encodeRecord(j, v, kSnippetFields); }
void from_json(const nlohmann::json& j, Snippet& v) { decodeRecord(j, v, kSnippetFields, "Snippet"); }

}  // namespace tolvan
