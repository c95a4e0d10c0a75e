/*
 * Converts history entries to and from JSON and picks the label a list shows for one. A single
 * field list drives both directions, so writer and reader cannot drift apart. The label scan walks
 * the SQL as UTF-8 code points and cuts at byte offsets.
 */
#include "TolvanCore/db/library/HistoryEntry.h"

#include <unicode/utf8.h>

#include "TolvanCore/json/RecordCoding.h"
#include "TolvanCore/text/UnicodeText.h"

namespace tolvan {
namespace {

constexpr EnumName<HistorySource> kSourceNames[] = {
    {HistorySource::Query, "query"},
    {HistorySource::Tail, "tail"},
    {HistorySource::Export, "export"},
};

// The strings are the JSON keys, so changing one stops entries already stored from being read back
// under it. Taking the record as auto& lets the list bind to a const value and to a mutable one.
constexpr auto kHistoryEntryFields = [](auto& v, auto& field) {
    field("id", v.id);
    field("connection", v.connection);
    field("sql", v.sql);
    field("params", v.params);
    field("startedAt", v.startedAt);
    field("durationMs", v.durationMs);
    field("rowCount", v.rowCount);
    field("error", v.error);
    field("truncated", v.truncated);
    field("source", v.source);
    field("runs", v.runs);
};

}  // namespace

std::string HistoryEntry::firstLine() const {
    const auto* bytes = reinterpret_cast<const uint8_t*>(sql.data());
    const auto length = static_cast<int32_t>(sql.size());
    int32_t i = 0;
    while (i < length) {
        // One line: [i, end); find its first and last non-blank character.
        int32_t contentStart = -1, contentEnd = -1;
        int32_t k = i;
        while (k < length) {
            // U8_NEXT moves k past the character it reads, so its starting offset is kept for the
            // cut and for stepping back.
            const int32_t at = k;
            UChar32 c = 0;
            U8_NEXT(bytes, k, length, c);
            if (isLineEnd(static_cast<char32_t>(c))) {
                // Puts the line end back, so that the code after the loop consumes it exactly
                // once.
                k = at;
                break;
            }
            if (!isBlank(static_cast<char32_t>(c))) {
                if (contentStart < 0) contentStart = at;
                // k is already past this character, which makes contentEnd exclusive and keeps a
                // multi-byte last character whole. For "  \n  a b " the second line gives 5 and 8,
                // hence "a b".
                contentEnd = k;
            }
        }
        if (contentStart >= 0)
            return sql.substr(static_cast<std::size_t>(contentStart),
                              static_cast<std::size_t>(contentEnd - contentStart));
        // The text ended without a line end, so there is no separator to read and no further line.
        if (k >= length) break;
        UChar32 separator = 0;
        U8_NEXT(bytes, k, length, separator);
        i = k;
    }
    return {};
}

void to_json(nlohmann::json& j, const HistorySource& v) { encodeEnum(j, v, kSourceNames); }
void from_json(const nlohmann::json& j, HistorySource& v) {
    decodeTolerantEnum(j, v, kSourceNames, HistorySource::Query);
}
void to_json(nlohmann::json& j, const HistoryEntry& v) { encodeRecord(j, v, kHistoryEntryFields); }
void from_json(const nlohmann::json& j, HistoryEntry& v) { decodeRecord(j, v, kHistoryEntryFields, "HistoryEntry"); }

}  // namespace tolvan
