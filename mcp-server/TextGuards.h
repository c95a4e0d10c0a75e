#pragma once
// The guards every piece of saved or database text passes before it reaches
// an agent: redacted, kept from opening or closing a <user-data> block,
// quoted on one line or wrapped in a block, and cut with a note. Characters
// are user-perceived characters (grapheme clusters). Pure; any thread.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace tolvan {

namespace TextGuards {

// The sentence every answer with saved content carries near its top.
extern const std::string_view dataNotice;

// "user-data" in any letter case becomes "user", U+2011, "data".
std::string neutralised(std::string_view text);
// Redacted, neutralised, on one line, double quotes as apostrophes, cut after
// `max` characters with "…", between double quotes.
std::string quoted(std::string_view text, std::int64_t max);
// The first `limit` characters, and when it cut, the note
// "cut: <left out> of <count> characters not shown".
std::pair<std::string, std::optional<std::string>> cut(std::string_view text, std::int64_t limit);
// "<user-data>\n" + the text redacted and neutralised + "\n</user-data>".
std::string userData(std::string_view text);
// True when an opening "<user-data>\n" has no closing "\n</user-data>" after it.
bool hasOpenUserData(std::string_view text);
// The first line with content, trimmed of spaces and tabs, at most 100
// characters; the fallback when there is none.
std::string firstLine(std::string_view text, std::string_view fallback);

// Helpers the tools share.
std::string plural(std::int64_t count, std::string_view word);  // "1 card", "2 cards"
std::string lowered(std::string_view text);                     // Unicode lower case
// The text folded for a search that ignores letter case and diacritics.
std::string searchFolded(std::string_view text);
// The first characters of a text (grapheme clusters), "…" appended when it
// was longer; the bool says whether it cut.
std::pair<std::string, bool> clipCharacters(std::string_view text, std::int64_t max);
// ISO 8601 in UTC to the second: 2025-01-31T09:30:00Z.
std::string secondsDate(std::int64_t millisSinceEpoch);
// Every occurrence of `from` replaced by `to`.
std::string replacedAll(std::string_view text, std::string_view from, std::string_view to);

}  // namespace TextGuards
}  // namespace tolvan
