/*
 * Edits the scope's pattern lists and converts the scope to and from JSON. Excluding and including
 * both normalise the text, take it out of the opposite list and append it only if it is not there
 * yet. A list that loses its last entry becomes absent again, so undoing the only change gives
 * back a scope equal to the untouched one.
 */
#include "TolvanCore/files/SearchScope.h"

#include <algorithm>

#include "TolvanCore/json/RecordCoding.h"
#include "TolvanCore/text/UnicodeText.h"

namespace tolvan {
namespace {

constexpr auto kSearchScopeFields = [](auto& v, auto& field) {
    field("gitignored", v.gitignored);
    field("excluded", v.excluded);
    field("included", v.included);
};

// Removes every entry equal to `pattern`; a list left empty becomes absent.
void erasePattern(std::optional<std::vector<std::string>>& list, std::string_view pattern) {
    if (!list) return;
    std::erase(*list, pattern);
    if (list->empty()) list.reset();
}

void appendPattern(std::optional<std::vector<std::string>>& list, const std::string& pattern) {
    if (!list) list.emplace();
    if (std::find(list->begin(), list->end(), pattern) == list->end()) list->push_back(pattern);
}

}  // namespace

SearchScope SearchScope::make(bool gitignored, std::vector<std::string> excluded, std::vector<std::string> included) {
    SearchScope scope;
    if (gitignored) scope.gitignored = true;
    if (!excluded.empty()) scope.excluded = std::move(excluded);
    if (!included.empty()) scope.included = std::move(included);
    return scope;
}

// Trimming comes first, as a space at the end would hide the "/" before it: " ./a/b/ " becomes
// "a/b". A lone "/" becomes empty, so it names no folder.
std::string SearchScope::normalizedPattern(std::string_view pattern) {
    // White space and line breaks in the Unicode sense: a pattern pasted from
    // elsewhere may bring no-break or ideographic spaces along.
    pattern = trimWhitespaceAndLineEnds(pattern);
    while (!pattern.empty() && pattern.back() == '/') pattern.remove_suffix(1);
    while (pattern.starts_with("./")) pattern.remove_prefix(2);
    return std::string(pattern);
}

std::string SearchScope::anchoredPattern(std::string_view folder) { return "/" + std::string(folder); }

void SearchScope::exclude(std::string_view pattern) {
    const std::string normalized = normalizedPattern(pattern);
    if (normalized.empty()) return;
    erasePattern(included, normalized);
    appendPattern(excluded, normalized);
}

void SearchScope::include(std::string_view pattern, bool listed) {
    const std::string normalized = normalizedPattern(pattern);
    if (normalized.empty()) return;
    // When not `listed`, this removal is the whole effect, and an entry already in `included`
    // stays.
    erasePattern(excluded, normalized);
    if (listed) appendPattern(included, normalized);
}

// No normalising here: make and decoding store patterns as given, so an entry such as "build/" can
// be removed only by that exact text.
void SearchScope::remove(std::string_view pattern) {
    erasePattern(excluded, pattern);
    erasePattern(included, pattern);
}

void to_json(nlohmann::json& j, const SearchScope& v) { encodeRecord(j, v, kSearchScopeFields); }
void from_json(const nlohmann::json& j, SearchScope& v) { decodeRecord(j, v, kSearchScopeFields, "SearchScope"); }

}  // namespace tolvan
