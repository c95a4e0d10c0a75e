#pragma once
// The window's find in files: the query the find panel edits and the merged
// answer of the last search over every file root of the project. A run waits
// 180 ms so typing sends no request per key, then asks every root at once
// and merges the answers in root order (never in the order they arrived).
// A failed root adds nothing; its error is shown in place of the list only
// when no root found anything, and otherwise named in the summary, so a
// search that missed a root never reads as complete. Files the box keeps
// out of a root's search are named too: a root whose walk stopped at the
// file cap, and the folders of a root that are Git repositories of their own
// (a walk never enters those). A run that is
// cancelled, or that a newer run overtook, changes nothing. The previous
// results stay while a new run is under way; only clearing the text empties
// them at once. Lives as long as its window. GUI thread only.

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <vector>

#include <QCoroTask>
#include <QObject>
#include <QString>

#include "TolvanCore/base/APIError.h"
#include "TolvanCore/files/TextSearchRequest.h"
#include "TolvanCore/files/TextSearchResult.h"
#include "TolvanUI/models/find/RootSearchNotes.h"
#include "TolvanUI/models/runtime/CancelToken.h"
#include "TolvanUI/models/runtime/ClientCalls.h"

namespace tolvan::ui {

class Clock;

// A root that failed in a run whose other roots found lines.
struct FindRootFailure {
    std::string root;
    QString message;  // the box's error as a sentence
    bool operator==(const FindRootFailure&) const = default;
};

class FindInFiles : public QObject {
    Q_OBJECT
public:
    static constexpr int kDebounceMs = 180;
    static constexpr std::int64_t kLineLimit = 2000;  // per root and run
    static constexpr qsizetype kSeedMaxLength = 200;  // UTF-16 units of a selection taken as the text

    using Outcome = std::expected<TextSearchResult, APIError>;
    // The answers of one run merged in root order.
    struct Merged {
        std::vector<TextFileHits> files;
        bool truncated = false;
        std::int64_t searched = 0;
        std::optional<QString> error;           // the first failure, kept only when nothing was found
        std::vector<FindRootFailure> failures;  // every failure, kept only when something was found
        bool operator==(const Merged&) const = default;
    };

    explicit FindInFiles(Clock& clock, QObject* parent = nullptr);

    const TextQuery& query() const { return query_; }
    void setQuery(const TextQuery& query);
    const std::vector<TextFileHits>& files() const { return files_; }
    bool searching() const { return searching_; }
    const std::optional<QString>& error() const { return error_; }
    const std::vector<FindRootFailure>& failures() const { return failures_; }
    // Roots whose search leaves files out, in root order.
    const std::vector<RootSearchNote>& notes() const { return notes_; }
    bool truncated() const { return truncated_; }
    std::int64_t searched() const { return searched_; }
    const std::optional<std::int64_t>& took() const { return took_; }
    // The query whose results `files` holds; none before the first run and
    // after the text was cleared.
    const std::optional<TextQuery>& shown() const { return shown_; }
    // Listed line hits over all files; the `more` counts are left out.
    std::int64_t lineCount() const;

    // One run over `roots` (root ids, in the order their results show).
    // The top folders of `folderRoots` (the plain folders among them) are
    // looked through for repositories of their own. Never fails.
    QCoro::Task<> search(ClientCalls calls, std::vector<std::string> roots, CancelToken token,
                         std::vector<std::string> folderRoots);
    QCoro::Task<> search(ClientCalls calls, std::vector<std::string> roots, CancelToken token = CancelToken()) {
        return search(std::move(calls), std::move(roots), std::move(token), {});
    }

    // Outcomes in root order, one per root.
    static Merged merge(const std::vector<std::string>& roots, const std::vector<Outcome>& outcomes);
    // The search text a selection gives when the panel opens: 1 to 200
    // units, no line break and not only white space, escaped as a literal
    // pattern when `regex` is on; none otherwise.
    static std::optional<QString> seedText(const QString& selection, bool regex);
    // `text` with every character that is special in an ICU pattern escaped.
    static QString escapedPattern(const QString& text);

    // The window's command asks for the panel; its view opens it.
    void requestOpen() { Q_EMIT openRequested(); }

Q_SIGNALS:
    void queryChanged();
    void searchingChanged();
    // files, error, failures, notes, truncated, searched, took or shown
    void resultsChanged();
    void openRequested();

private:
    void setSearching(bool searching);
    void store(Merged merged, std::optional<std::int64_t> took, std::optional<TextQuery> shown,
               std::vector<RootSearchNote> notes);

    Clock& clock_;
    std::uint64_t generation_ = 0;
    TextQuery query_;
    std::vector<TextFileHits> files_;
    bool searching_ = false;
    std::optional<QString> error_;
    std::vector<FindRootFailure> failures_;
    std::vector<RootSearchNote> notes_;
    bool truncated_ = false;
    std::int64_t searched_ = 0;
    std::optional<std::int64_t> took_;
    std::optional<TextQuery> shown_;
};

}  // namespace tolvan::ui
