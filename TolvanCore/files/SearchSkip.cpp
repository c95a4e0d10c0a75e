/*
 * Turns a skip record into the sentence shown to a user, and converts it to and from JSON.
 */
#include "TolvanCore/files/SearchSkip.h"

#include "TolvanCore/json/RecordCoding.h"

namespace tolvan {
namespace {

constexpr auto kSearchSkipFields = [](auto& v, auto& field) {
    field("kind", v.kind);
    field("pattern", v.pattern);
    field("label", v.label);
};

}  // namespace

std::string SearchSkip::reason() const {
    if (kind.rawValue == Kind::kExcluded) return "Excluded from search";
    if (kind.rawValue == Kind::kGitignored) return "Gitignored, not searched";
    if (kind.rawValue == Kind::kInside) return "Inside a folder that is not searched";
    if (kind.rawValue == Kind::kRepository) return "A Git repository of its own, searched only when added as one";
    if (kind.rawValue == Kind::kUnopenable) return "Cannot be opened: " + label.value_or("refused by the file system");
    // Either part may be absent: without a label the text is "Not searched: node_modules", and
    // without a pattern "folder" stands in for it.
    if (kind.rawValue == Kind::kStandard) {
        std::string text = "Not searched: ";
        if (label) text += *label + " ";
        text += pattern ? *pattern : std::string("folder");
        return text;
    }
    // Reached by kinds this program does not define, which decoding lets through, so they still
    // get a general text.
    return "Not searched";
}

// The kind is written as a bare string, not as an object with a field, and reading accepts any
// text.
void to_json(nlohmann::json& j, const SearchSkipKind& v) { j = v.rawValue; }
void from_json(const nlohmann::json& j, SearchSkipKind& v) { v.rawValue = decodeJsonValue<std::string>(j); }
void to_json(nlohmann::json& j, const SearchSkip& v) { encodeRecord(j, v, kSearchSkipFields); }
void from_json(const nlohmann::json& j, SearchSkip& v) { decodeRecord(j, v, kSearchSkipFields, "SearchSkip"); }

}  // namespace tolvan
