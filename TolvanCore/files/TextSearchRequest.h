#pragma once
// A find-in-files request for one root: the query and the most line hits for
// the whole search. Every key is required on the wire.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

namespace tolvan {

// Limits shared by the box's text searcher and its clients.
struct TextSearch {
    static constexpr std::int64_t kMaxFileBytes = 4'194'304;  // larger files are skipped
    static constexpr std::int64_t kMaxLinesPerFile = 100;     // line hits listed per file
    static constexpr std::int64_t kMaxLimit = 10'000;         // a request's limit is clamped to 1...this
    // The message of the client-side "unsupported" error when a box has no find in files.
    static constexpr std::string_view kUnsupportedMessage = "this box has no find in files yet, update tolvanbox on it";
};

struct TextQuery {
    std::string text;  // as typed; must not be empty
    bool caseSensitive = false;
    bool wholeWord = false;
    bool regex = false;  // `text` is a regular expression (ICU syntax)
    std::string mask;    // comma-separated path patterns, "!" excludes; "" for all files

    bool operator==(const TextQuery&) const = default;
};

struct TextSearchRequest {
    TextQuery query;
    std::int64_t limit = 0;

    bool operator==(const TextSearchRequest&) const = default;
};

void to_json(nlohmann::json& j, const TextQuery& v);
void from_json(const nlohmann::json& j, TextQuery& v);
void to_json(nlohmann::json& j, const TextSearchRequest& v);
void from_json(const nlohmann::json& j, TextSearchRequest& v);

}  // namespace tolvan
