/*
 * Codes a git ref as JSON and reads git's tracking text into its counts. applyTrack splits the
 * text at commas and then at spaces, and positiveCount checks each number. The tracked accessors
 * hide those counts while the upstream has another name.
 */
#include "TolvanCore/git/GitRef.h"

#include <algorithm>
#include <charconv>
#include <vector>

#include "TolvanCore/json/RecordCoding.h"
#include "TolvanCore/text/UnicodeText.h"

namespace tolvan {
namespace {

constexpr EnumName<GitRef::Kind> kGitRefKindNames[] = {
    {GitRef::Kind::Branch, "branch"},
    {GitRef::Kind::Remote, "remote"},
    {GitRef::Kind::Tag, "tag"},
};

constexpr auto kGitRefFields = [](auto& v, auto& field) {
    field("name", v.name);
    field("kind", v.kind);
    field("hash", v.hash);
    field("subject", v.subject);
    field("date", v.date);
    field("isHead", v.isHead);
    field("ahead", v.ahead);
    field("behind", v.behind);
    field("upstreamGone", v.upstreamGone);
    field("otherUpstream", v.otherUpstream);
};

// Splits at `separator`, dropping empty pieces.
std::vector<std::string_view> pieces(std::string_view text, char separator) {
    std::vector<std::string_view> out;
    std::size_t start = 0;
    // At start == size the find gives npos, end becomes size and nothing is added; start then
    // passes size and the loop ends, also for empty text.
    while (start <= text.size()) {
        const std::size_t end = std::min(text.find(separator, start), text.size());
        if (end > start) out.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return out;
}

// The whole word must be a number of at least 1: "3" gives 3, while "0", "-2", "3x", an empty word
// and a number too large for 64 bits give none.
std::optional<std::int64_t> positiveCount(std::string_view word) {
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
    if (error != std::errc() || end != word.data() + word.size() || value < 1) return std::nullopt;
    return value;
}

}  // namespace

std::string GitRef::id() const { return std::string(enumToName(kind, kGitRefKindNames)) + ":" + name; }

std::optional<Timestamp> GitRef::time() const { return parseIsoDateTime(date); }

std::optional<std::int64_t> GitRef::trackedAhead() const { return otherUpstream ? std::nullopt : ahead; }

std::optional<std::int64_t> GitRef::trackedBehind() const { return otherUpstream ? std::nullopt : behind; }

// Tests whether a count is present, not its size, so a count of 0 read from JSON still means
// tracking.
bool GitRef::hasTracking() const { return !otherUpstream && (ahead || behind); }

void GitRef::applyTrack(std::string_view track) {
    // Clears all three first, so nothing from an earlier text survives; an empty text leaves them
    // all none.
    ahead.reset();
    behind.reset();
    upstreamGone.reset();
    const std::string_view trimmed = trimSpacesAndLineEnds(track);
    if (trimmed == "gone") {
        upstreamGone = true;
        return;
    }
    for (std::string_view piece : pieces(trimmed, ',')) {
        // In "ahead 3, behind 2" the second piece is " behind 2"; its leading space makes an empty
        // piece that is dropped, leaving the two words "behind" and "2".
        const auto words = pieces(piece, ' ');
        if (words.size() != 2) continue;
        const auto count = positiveCount(words[1]);
        if (!count) continue;
        if (words[0] == "ahead") ahead = count;
        else if (words[0] == "behind") behind = count;
    }
}

void to_json(nlohmann::json& j, const GitRef::Kind& v) { encodeEnum(j, v, kGitRefKindNames); }
void from_json(const nlohmann::json& j, GitRef::Kind& v) { decodeEnum(j, v, kGitRefKindNames); }

void to_json(nlohmann::json& j, const GitRef& v) { encodeRecord(j, v, kGitRefFields); }
void from_json(const nlohmann::json& j, GitRef& v) { decodeRecord(j, v, kGitRefFields, "GitRef"); }

}  // namespace tolvan
