#pragma once
// The words and numbers a log card shows: the commit count, the graph
// button's help, the empty list, a row's tool tip, the detail's header,
// byline, merge note and files summary, the label of a card opened from a
// commit, and relative dates. Pure; any thread.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <QString>

#include "TolvanUI/models/runtime/Clock.h"

namespace tolvan {
struct GitCommitDetail;
}

namespace tolvan::ui {

struct LogTexts {
    // "0 commits", "1 commit", "37 commits", "500+ commits" (more to load).
    static QString count(std::int64_t n, bool more);
    // The graph button's help: with a graph, by whether it shows; without
    // one, why there is none.
    static QString graphHelp(bool hasGraph, bool shows, bool unfiltered);
    // "No commits match" when message words or an author filter; else "No commits".
    static QString empty(const std::string& q, const std::string& author);
    // The full hash, and for a graph wider than 8 lanes the lanes folded
    // into the last column.
    static QString rowToolTip(const std::string& hash, std::optional<std::int32_t> graphWidth);
    // The first 8 characters of the hash, then a space and the subject when known.
    static std::string originLabel(const std::string& hash, const std::optional<std::string>& subject);
    // The first 12 characters of the hash (all of a shorter one).
    static QString headerHash(const std::string& hash);
    // "author · <relative date>".
    static QString byline(const std::string& author, const QString& date);
    // "Merge of aaaaaaaa, bbbbbbbb. Files are against the first parent."; none
    // for fewer than two parents.
    static std::optional<QString> mergeNote(const std::vector<std::string>& parents);
    // "1 file  +3  −1", "0 files  +0  −0".
    static QString filesSummary(const GitCommitDetail& detail);
    // A date as ISO 8601 with seconds and a zone offset (no fractions),
    // relative to `now` ("yesterday", "5 minutes ago"); any other text as given.
    static QString relativeDate(const std::string& date, Clock::WallTime now);
};

}  // namespace tolvan::ui
