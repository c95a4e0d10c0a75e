#pragma once
// The answer of find in files: per file, the lines that hold a match, each
// with a display window and the marks of its matches. Positions and lengths
// count UTF-16 code units of the decoded text, so a client highlighting the
// marks must count the same units. Every key is required on the wire, except
// "error", which is written only when the search has one.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace tolvan {

// One match inside a hit's window, relative to the window's first unit.
struct TextMark {
    std::int64_t start = 0;
    std::int64_t length = 0;
    bool operator==(const TextMark&) const = default;
};

// One line of a file that holds at least one match.
struct TextLineHit {
    std::int64_t line = 0;    // 1-based: 1 plus the line feeds before the line
    std::int64_t column = 0;  // first match from the line's start, before trimming
    std::int64_t length = 0;  // of the first match, whole even where the window cuts it
    std::string text;         // the trimmed display window, at most 220 units
    std::vector<TextMark> marks;
    bool operator==(const TextLineHit&) const = default;
};

struct TextFileHits {
    std::string root;
    std::string path;
    std::vector<TextLineHit> lines;  // in file order
    std::int64_t more = 0;           // further matching lines not listed
    bool operator==(const TextFileHits&) const = default;
};

struct TextSearchResult {
    std::vector<TextFileHits> files;
    bool truncated = false;     // the request's limit cut the hits
    std::int64_t searched = 0;  // regular files opened, skipped ones included
    std::int64_t skipped = 0;   // of those, too large or binary
    // Why the answer may lack hits although it was not cut by the limit:
    // "the pattern took too long on <path>". The other files' hits stand.
    std::optional<std::string> error;
    bool operator==(const TextSearchResult&) const = default;
};

void to_json(nlohmann::json& j, const TextMark& v);
void from_json(const nlohmann::json& j, TextMark& v);
void to_json(nlohmann::json& j, const TextLineHit& v);
void from_json(const nlohmann::json& j, TextLineHit& v);
void to_json(nlohmann::json& j, const TextFileHits& v);
void from_json(const nlohmann::json& j, TextFileHits& v);
void to_json(nlohmann::json& j, const TextSearchResult& v);
void from_json(const nlohmann::json& j, TextSearchResult& v);

}  // namespace tolvan
