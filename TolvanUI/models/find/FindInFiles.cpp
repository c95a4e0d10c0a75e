/*
 * Runs a text search as a coroutine, one child task per root, and publishes the merged answer with
 * a single signal. search() takes a generation number, waits out the debounce, lets the children
 * fill shared slots, and passes what merge() makes of them to store(). Each wait may let a newer
 * run start or the object go away, so members are touched after a wait only once current() has
 * passed. The static helpers turn an editor selection into a first query and hold no state.
 */
#include "TolvanUI/models/find/FindInFiles.h"

#include <memory>

#include <QElapsedTimer>
#include <QPointer>

#include "TolvanCore/client/TolvanFilesClient.h"
#include "TolvanUI/models/runtime/AwaitAll.h"
#include "TolvanUI/models/runtime/Clock.h"
#include "TolvanUI/models/runtime/SetIfChanged.h"

namespace tolvan::ui {
namespace {

// One root's answer into its own slot, so the merge reads them in root order
// whatever order they arrived in.
QCoro::Task<> findInFilesAsk(ClientCalls calls, std::string root, TextSearchRequest request,
                             std::shared_ptr<std::vector<FindInFiles::Outcome>> slots, std::size_t index) {
    // Captured by value, so the call owns its root and request for as long as it is in flight.
    auto ask = [root, request](TolvanFilesClient& c) { return c.searchText(root, request); };
    auto answer = co_await calls.run(std::move(ask));
    (*slots)[index] = std::move(answer);
}

// Unicode's own line and paragraph separators count next to the ASCII breaks, so a selection
// holding U+2028 is turned down just like one holding "\n".
bool findInFilesBreaks(QChar c) {
    const char16_t u = c.unicode();
    return u == u'\n' || u == u'\v' || u == u'\f' || u == u'\r' || u == 0x0085 || u == 0x2028 || u == 0x2029;
}

}  // namespace

FindInFiles::FindInFiles(Clock& clock, QObject* parent) : QObject(parent), clock_(clock) {}

// Starts no search. A run copies query_ when search() is called, so a later edit needs another
// search() to take effect.
void FindInFiles::setQuery(const TextQuery& query) { setIfChanged(this, query_, query, &FindInFiles::queryChanged); }

std::int64_t FindInFiles::lineCount() const {
    std::int64_t count = 0;
    for (const TextFileHits& file : files_) count += static_cast<std::int64_t>(file.lines.size());
    return count;
}

void FindInFiles::setSearching(bool searching) {
    setIfChanged(this, searching_, searching, &FindInFiles::searchingChanged);
}

void FindInFiles::store(Merged merged, std::optional<std::int64_t> took, std::optional<TextQuery> shown,
                        std::vector<RootSearchNote> notes) {
    // Compared before the moves below empty `merged`. Every member resultsChanged stands for has
    // to be in this test as well as in the assignments, or a change to it alone would go
    // unsignalled.
    if (files_ == merged.files && error_ == merged.error && failures_ == merged.failures && notes_ == notes &&
        truncated_ == merged.truncated && searched_ == merged.searched && took_ == took && shown_ == shown)
        return;
    files_ = std::move(merged.files);
    error_ = std::move(merged.error);
    failures_ = std::move(merged.failures);
    notes_ = std::move(notes);
    truncated_ = merged.truncated;
    searched_ = merged.searched;
    took_ = took;
    shown_ = std::move(shown);
    // Last, so a slot that reads several members sees them all from the same run.
    Q_EMIT resultsChanged();
}

// Example: of three roots the second fails. If the others found files, `failures` holds that one
// entry and `error` stays empty; if they found none, `error` holds its message and `failures`
// stays empty. `searched` and `truncated` are kept either way.
FindInFiles::Merged FindInFiles::merge(const std::vector<std::string>& roots, const std::vector<Outcome>& outcomes) {
    Merged merged;
    std::optional<QString> firstError;
    std::vector<FindRootFailure> failures;
    for (std::size_t i = 0; i < outcomes.size(); ++i) {
        const Outcome& outcome = outcomes[i];
        if (!outcome) {
            const QString message = QString::fromStdString(outcome.error().sentence());
            if (!firstError) firstError = message;
            failures.push_back({i < roots.size() ? roots[i] : std::string(), message});
            continue;
        }
        merged.files.insert(merged.files.end(), outcome->files.begin(), outcome->files.end());
        merged.searched += outcome->searched;
        merged.truncated = merged.truncated || outcome->truncated;
    }
    if (merged.files.empty()) merged.error = std::move(firstError);
    else merged.failures = std::move(failures);
    return merged;
}

QCoro::Task<> FindInFiles::search(ClientCalls calls, std::vector<std::string> roots, CancelToken token,
                                  std::vector<std::string> folderRoots) {
    // The object may be destroyed while the coroutine is suspended; this pointer turns null then.
    QPointer<FindInFiles> self(this);
    // Taken before the empty-text branch too, so clearing the text also overtakes a run still in
    // flight.
    const std::uint64_t generation = ++generation_;
    // `self` has to be tested first: generation_ is a member and must not be read once the object
    // is gone.
    const auto current = [&] { return self && !token.isCancelled() && generation == generation_; };
    const TextQuery query = query_;
    if (query.text.empty()) {
        Merged cleared;
        // The count and the time of the last run are carried over; the missing `shown` is what
        // tells readers that no results are held.
        cleared.searched = searched_;
        store(std::move(cleared), took_, std::nullopt, {});
        setSearching(false);
        co_return;
    }
    co_await clock_.sleep(Clock::Duration(kDebounceMs), token);
    if (!current()) co_return;
    setSearching(true);
    QElapsedTimer started;
    started.start();
    // Each slot starts as an error, so a root without an answer would count as failed, not as a
    // root without hits. The children share ownership of the vector.
    auto slots = std::make_shared<std::vector<Outcome>>(roots.size(), std::unexpected(APIError()));
    // The limit goes into each root's request, so three roots may be asked for up to 6000 lines
    // together.
    const TextSearchRequest request{query, kLineLimit};
    // Started first (tasks run at once), awaited after the search.
    auto noting = RootSearchNotes::ask(calls, roots, std::move(folderRoots));
    std::vector<QCoro::Task<>> children;
    for (std::size_t i = 0; i < roots.size(); ++i)
        children.push_back(findInFilesAsk(calls, roots[i], request, slots, i));
    co_await awaitAll(std::move(children));
    std::vector<RootSearchNote> notes = co_await std::move(noting);
    if (!current()) co_return;
    // Stored with the query copied at the start, not query_, which may have been edited meanwhile;
    // comparing the two tells whether the list is up to date. Results go in before `searching`
    // drops, so no listener sees a finished search with the old list.
    store(merge(roots, *slots), started.elapsed(), query, std::move(notes));
    setSearching(false);
}

// The length is checked before escaping: 200 units pass, 201 do not, and with `regex` on the
// returned pattern may be longer than 200.
std::optional<QString> FindInFiles::seedText(const QString& selection, bool regex) {
    if (selection.isEmpty() || selection.size() > kSeedMaxLength) return std::nullopt;
    bool blank = true;
    for (const QChar c : selection) {
        if (findInFilesBreaks(c)) return std::nullopt;
        if (!c.isSpace()) blank = false;
    }
    if (blank) return std::nullopt;
    return regex ? escapedPattern(selection) : selection;
}

QString FindInFiles::escapedPattern(const QString& text) {
    static const QString special = QStringLiteral("\\^$.|?*+()[]{}");
    QString escaped;
    // Room for the worst case, a backslash before every character. "a.b(c" becomes "a\.b\(c".
    escaped.reserve(text.size() * 2);
    for (const QChar c : text) {
        if (special.contains(c)) escaped.append(QLatin1Char('\\'));
        escaped.append(c);
    }
    return escaped;
}

}  // namespace tolvan::ui
