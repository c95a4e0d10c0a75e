#pragma once
// The commits tab's filters and the words around its list: which commits
// pass the subject-or-hash search and the author filter, the count shown
// while they narrow the list, the note of an empty range, the error line of
// a failed load, and a row's date and help text. Pure; any thread.

#include <cstddef>
#include <string>
#include <vector>

#include <QString>

#include "TolvanUI/models/runtime/Clock.h"

namespace tolvan {
struct APIError;
struct GitCommit;
}  // namespace tolvan

namespace tolvan::ui {

class CommitFilter {
public:
    // What the list area shows, the first that applies.
    enum class Area { Error, Rows, Empty, Loading };

    static constexpr const char* kErrorPrefix = "Could not load the commits. ";

    // Spaces and tabs trimmed at both ends of both texts. A commit passes
    // when the query is empty, its subject contains the query in any case,
    // or its hash begins with the query in lower case; and when the author
    // filter is empty or its author or e-mail contains it in any case.
    static bool passes(const GitCommit& commit, const QString& query, const QString& author);
    // The indexes of the commits that pass, in their order.
    static std::vector<std::size_t> passing(const std::vector<GitCommit>& commits, const QString& query,
                                            const QString& author);
    // "3 of 40" while the filters narrow the list; empty when all pass.
    static QString countText(std::size_t passing, std::size_t total);
    static Area area(bool hasError, bool loaded, std::size_t total);
    // The note of a loaded range without commits, by its `to` end.
    static QString emptyText(const std::string& to);
    // The prefix and the error's sentence.
    static QString errorText(const APIError& error);
    // The commit's date as a log card shows it, relative to `now`.
    static QString rowDate(const GitCommit& commit, Clock::WallTime now);
    // "Open <short hash> as a linked card."
    static QString rowHelp(const GitCommit& commit);
    // Spaces and tabs cut from both ends (nothing else).
    static QString trimmed(const QString& text);
};

}  // namespace tolvan::ui
