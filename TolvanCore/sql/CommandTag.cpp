/*
 * Turns a completion tag into a row count, a sentence for the user, or a verdict on whether it
 * reads. The tag is cut at its blanks: the first piece is matched as the command without regard to
 * case, the last one is parsed as the count. Both summary forms share one wording and differ only
 * in how the number is written.
 */
#include "TolvanCore/sql/CommandTag.h"

#include <vector>

#include <unicode/locid.h>
#include <unicode/numberformatter.h>

#include "TolvanCore/text/PlainNumber.h"
#include "TolvanCore/text/Utf16.h"

namespace tolvan {
namespace {

struct Verbs {
    std::string_view key;
    std::string_view preview;
    std::string_view done;
};

// Keys are upper case because summary() compares them with the uppercased first word.
constexpr Verbs kVerbs[] = {
    {"UPDATE", "update", "updated"}, {"DELETE", "delete", "deleted"}, {"INSERT", "insert", "inserted"},
    {"MERGE", "merge", "merged"},    {"COPY", "copy", "copied"},      {"SELECT", "select", "selected"},
    {"MOVE", "move", "moved"},       {"FETCH", "fetch", "fetched"},
};

// Runs of blanks and blanks at either end yield no empty pieces. The pieces are views into `tag`
// and must not outlive it.
std::vector<std::string_view> pieces(std::string_view tag) {
    std::vector<std::string_view> out;
    std::size_t start = 0;
    while (start <= tag.size()) {
        const std::size_t space = tag.find(' ', start);
        const std::size_t end = space == std::string_view::npos ? tag.size() : space;
        if (end > start) out.push_back(tag.substr(start, end - start));
        if (space == std::string_view::npos) break;
        start = space + 1;
    }
    return out;
}

std::string grouped(std::int64_t n, std::string_view localeName) {
    // The view need not end in a NUL, so it is copied into a string before c_str().
    const icu::Locale locale =
        localeName.empty() ? icu::Locale::getDefault() : icu::Locale(std::string(localeName).c_str());
    UErrorCode status = U_ZERO_ERROR;
    const icu::UnicodeString text =
        icu::number::NumberFormatter::withLocale(locale).formatInt(n, status).toString(status);
    // A formatting failure falls back to plain ungrouped digits.
    if (U_FAILURE(status)) return std::to_string(n);
    std::string out;
    text.toUTF8String(out);
    return out;
}

}  // namespace

std::optional<std::int64_t> CommandTag::rows(std::string_view tag) {
    const auto parts = pieces(tag);
    if (parts.size() < 2) return std::nullopt;
    return parsePlainInteger(parts.back());
}

std::string CommandTag::summary(std::string_view tag, bool preview, std::string_view locale) {
    return summary(tag, preview, [locale](std::int64_t n) { return grouped(n, locale); });
}

std::string CommandTag::summary(std::string_view tag, bool preview,
                                const std::function<std::string(std::int64_t)>& count) {
    const auto parts = pieces(tag);
    // An empty or all-blank tag comes back unchanged, even for a preview; front() below needs at
    // least one piece.
    if (parts.empty()) return std::string(tag);
    const std::string key = uppercased(parts.front());
    const std::optional<std::int64_t> n = rows(tag);
    const Verbs* verbs = nullptr;
    for (const Verbs& v : kVerbs)
        if (v.key == key) verbs = &v;
    // "INSERT 0 5" gives "5 rows inserted"; "CREATE TABLE" has no count and falls through.
    if (n && verbs) {
        const std::string counted = count(*n) + (*n == 1 ? " row" : " rows");
        if (preview) return "would " + std::string(verbs->preview) + " " + counted;
        return counted + " " + std::string(verbs->done);
    }
    if (preview) return "would run " + std::string(tag);
    return std::string(tag);
}

bool CommandTag::readsOnly(std::string_view tag) {
    const auto parts = pieces(tag);
    if (parts.empty()) return false;
    const std::string key = uppercased(parts.front());
    return key == "SELECT" || key == "SHOW" || key == "EXPLAIN";
}

}  // namespace tolvan
