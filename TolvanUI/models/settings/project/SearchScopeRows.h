#pragma once
// What a folder root's search scope section shows, from the box's report of
// the root's last walk: the figures line, the rows of left-out and searched
// folders with the change each row's button makes, and the footer. Pure;
// any thread.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <QString>

#include "TolvanCore/files/SearchScopeInfo.h"

namespace tolvan::ui {

struct SearchScopeRows {
    using Change = std::function<void(SearchScope&)>;

    struct Row {
        QString pattern;  // also the row's identity
        QString detail;
        QString verb;
        Change change;
    };

    static constexpr const char* kLoadingText = "Loading\u2026";
    static constexpr const char* kUnsupportedText =
        "This box cannot set what search reads yet. Update Tolvanbox on it.";
    static constexpr const char* kGitignoredTitle = "Gitignored Folders";
    static constexpr const char* kGitignoredCaption =
        "Search inside folders git ignores. Ignored files outside them, like .env.local, are searched either way.";
    static constexpr const char* kAddPrompt = "Exclude a folder: /path or a name";

    static QString header(const std::string& rootName);
    // Excluded patterns, default skips, gitignored folders, searched anyway.
    static std::vector<Row> rows(const SearchScopeInfo& info);
    // The walk's figures joined with " · "; none without a file count.
    static std::optional<QString> figures(const SearchScopeInfo& info);
    // "walked in 412 ms", "walked in 1.2 s".
    static QString walkText(std::int64_t milliseconds);
    // Multiples of 1024 with a unit name: "512 bytes", "1.5 KB", "3.2 MB".
    static QString byteCount(std::int64_t bytes);
    // The capped walk's first line: "Stopped at 100,000 files: ...".
    static QString cappedLine();
    // "1 folder", "3 folders".
    static QString folders(std::int64_t count);
    static QString fileCount(std::int64_t files);
    static QString footer(const std::optional<SearchScopeInfo>& info);

    // The gitignored switch: true or absent, never false.
    static Change setGitignored(bool on);
    static Change exclude(const std::string& pattern);
};

}  // namespace tolvan::ui
