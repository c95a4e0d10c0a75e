/*
 * Answers palette queries with coroutines that take a number from a counter on entry and compare
 * it again before storing, so an overtaken run ends without effect. The roots' answers gather in
 * one shared vector, are ranked by static functions and reach readers through `storeHits` or
 * `storeSymbols`, which signal only a difference. Empty text skips the pause: it clears the list
 * or, in the files scope, lists each root's top folder. File and symbol searches have separate
 * counters and results, so neither overtakes the other.
 */
#include "TolvanUI/models/find/FileSearch.h"

#include <algorithm>
#include <limits>
#include <memory>
#include <optional>

#include <QCollator>
#include <QPointer>

#include "TolvanCore/client/TolvanFilesClient.h"
#include "TolvanCore/client/TolvanSymbolsClient.h"
#include "TolvanCore/files/FileEntry.h"
#include "TolvanCore/files/FileFinder.h"
#include "TolvanCore/files/FileRoot.h"
#include "TolvanUI/models/runtime/AwaitAll.h"
#include "TolvanUI/models/runtime/Clock.h"
#include "TolvanUI/models/runtime/FuzzyKey.h"
#include "TolvanUI/models/scope/ProjectScope.h"

namespace tolvan::ui {
namespace {

constexpr Clock::Duration kFileSearchPause{30};

// A tab is a control character in Unicode, not a space separator, so it needs its own test. Line
// breaks are not space separators either and therefore stay, while a no-break space is trimmed.
bool fileSearchTrims(QChar c) { return c == QLatin1Char('\t') || c.category() == QChar::Separator_Space; }

std::vector<std::string> fileSearchRootIds(const ProjectScope& scope) {
    std::vector<std::string> ids;
    for (const FileRoot& root : scope.roots()) ids.push_back(root.id);
    return ids;
}

// One root's answer, appended when it arrives so the merged list is in the
// order the roots answered; a failure adds nothing.
template <class Hit, class Ask>
QCoro::Task<> fileSearchAskRoot(ClientCalls calls, Ask ask, std::shared_ptr<std::vector<Hit>> collected) {
    auto answer = co_await calls.run(std::move(ask));
    if (answer) collected->insert(collected->end(), answer->begin(), answer->end());
}

template <class Hit, class MakeAsk>
QCoro::Task<std::vector<Hit>> fileSearchAskAll(ClientCalls calls, std::vector<std::string> roots, MakeAsk makeAsk) {
    // Each child holds a share of the vector, so it lives as long as any child that may still
    // append to it.
    auto collected = std::make_shared<std::vector<Hit>>();
    std::vector<QCoro::Task<>> children;
    // A QCoro task starts when it is called, so this loop already sets the asks going side by
    // side; `awaitAll` then waits for them to end.
    for (const std::string& root : roots) children.push_back(fileSearchAskRoot<Hit>(calls, makeAsk(root), collected));
    co_await awaitAll(std::move(children));
    co_return std::move(*collected);
}

}  // namespace

FileSearch::FileSearch(const ProjectScope& scope, LoadRoots loadRoots, ClientCalls calls, Clock& clock, QObject* parent)
    : QObject(parent), scope_(scope), loadRoots_(std::move(loadRoots)), calls_(std::move(calls)), clock_(clock) {}

QString FileSearch::trimmed(const QString& text) {
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && fileSearchTrims(text.at(start))) ++start;
    while (end > start && fileSearchTrims(text.at(end - 1))) --end;
    // For a tab, a space, "ab" and a space, start is 2 and end is 4, which leaves "ab". Text made
    // only of blanks gives an empty result, as start has reached end.
    return text.mid(start, end - start);
}

std::vector<FileHit> FileSearch::rankFiles(const QString& trimmedQuery, std::vector<FileHit> collected) {
    struct Scored {
        std::int64_t score;
        FileHit hit;
    };
    const std::string query = trimmedQuery.toStdString();
    std::vector<Scored> scored;
    for (FileHit& hit : collected)
        if (const auto s = FileFinder::score(query, hit.path)) scored.push_back({*s, std::move(hit)});
    // Path and then root break ties, so the order of equal scores does not depend on which root
    // answered first. `FileFinder` has already dropped the paths it gives no score.
    std::sort(scored.begin(), scored.end(), [](const Scored& a, const Scored& b) {
        if (a.score != b.score) return a.score > b.score;
        if (a.hit.path != b.hit.path) return a.hit.path < b.hit.path;
        return a.hit.root < b.hit.root;
    });
    std::vector<FileHit> kept;
    for (Scored& s : scored) {
        // The cut follows the sort: if three roots give 50 scored hits each, the best 50 of the
        // 150 stay.
        if (static_cast<int>(kept.size()) == kKept) break;
        kept.push_back(std::move(s.hit));
    }
    return kept;
}

std::vector<SymbolHit> FileSearch::rankSymbols(const QString& trimmedQuery, std::vector<SymbolHit> collected) {
    const FuzzyKey query(trimmedQuery);
    std::vector<std::int64_t> score;
    score.reserve(collected.size());
    // A name that does not match is kept, after every one that does.
    for (const SymbolHit& hit : collected)
        score.push_back(
            query.score(FuzzyKey(QString::fromStdString(hit.name))).value_or(std::numeric_limits<std::int64_t>::min()));
    std::vector<std::size_t> order(collected.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    // Sorts indexes and leaves the hits in place. Scores of none, 7 and 7 give the order 1, 2, 0:
    // the sort is stable, so equal scores, and all names without a match, keep the order in which
    // they arrived.
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return score[a] > score[b]; });
    std::vector<SymbolHit> kept;
    for (const std::size_t i : order) {
        if (static_cast<int>(kept.size()) == kKept) break;
        // Moving is fine because each index occurs once in `order`.
        kept.push_back(std::move(collected[i]));
    }
    return kept;
}

// False means this object was destroyed during the load, so a caller must return without touching
// members. True does not promise any roots: with none, a search asks nobody and stores an empty
// list.
QCoro::Task<bool> FileSearch::ensureRoots() {
    QPointer<FileSearch> self(this);
    if (scope_.roots().empty()) co_await loadRoots_();
    co_return bool(self);
}

QCoro::Task<> FileSearch::findFiles(QString query, bool filesOnly, CancelToken token) {
    QPointer<FileSearch> self(this);
    // Taken before the text is looked at, so clearing the text also overtakes a search that is
    // still waiting.
    const std::uint64_t generation = ++filesGeneration_;
    const QString text = trimmed(query);
    if (text.isEmpty()) {
        if (hitsQuery_ != text) {
            hitsQuery_ = text;
            Q_EMIT hitsChanged();
        }
        if (!filesOnly) storeHits({}, text);
        else co_await listTopFolders(generation, token);
        co_return;
    }
    const bool waited = co_await clock_.sleep(kFileSearchPause, token);
    // If "ab" follows "a" after 10 ms, the run for "a" wakes with number 1 while the counter is 2,
    // and ends before sending a request. `self` comes first because the counter is a member.
    if (!self || !waited || token.isCancelled() || generation != filesGeneration_) co_return;
    if (!co_await ensureRoots()) co_return;
    const std::string needle = text.toStdString();
    auto makeAsk = [needle](const std::string& root) {
        return [root, needle](TolvanFilesClient& c) { return c.findFiles(root, needle, kFindLimit); };
    };
    std::vector<std::string> roots = fileSearchRootIds(scope_);
    auto asking = fileSearchAskAll<FileHit>(calls_, std::move(roots), makeAsk);
    auto collected = co_await std::move(asking);
    if (!self || token.isCancelled() || generation != filesGeneration_) co_return;
    std::vector<FileHit> ranked = rankFiles(text, std::move(collected));
    std::vector<RootSearchNote> notes;
    if (ranked.empty()) {
        // Nothing found: say which roots keep files out of the search.
        std::vector<std::string> folders;
        for (const FileRoot& root : scope_.roots())
            if (!root.isRepo) folders.push_back(root.id);
        notes = co_await RootSearchNotes::ask(calls_, fileSearchRootIds(scope_), std::move(folders));
        if (!self || token.isCancelled() || generation != filesGeneration_) co_return;
    }
    // When something was found `notes` is empty, so storing it also clears the notes of an earlier
    // search.
    storeHits(std::move(ranked), text, std::move(notes));
}

// Works under the number its caller `findFiles` took and does not raise the counter, so any later
// file search overtakes it.
QCoro::Task<> FileSearch::listTopFolders(std::uint64_t generation, CancelToken token) {
    QPointer<FileSearch> self(this);
    if (!co_await ensureRoots()) co_return;
    if (token.isCancelled() || generation != filesGeneration_) co_return;
    std::vector<FileHit> listed;
    QCollator finderOrder;
    // Numeric mode compares digits by value: file2 comes before file10.
    finderOrder.setNumericMode(true);
    finderOrder.setCaseSensitivity(Qt::CaseInsensitive);
    // One root after the other; a failed listing contributes nothing.
    for (const std::string& root : fileSearchRootIds(scope_)) {
        auto list = [root](TolvanFilesClient& c) { return c.listFiles(root, std::nullopt); };
        auto entries = co_await calls_.run(std::move(list));
        if (!self || token.isCancelled() || generation != filesGeneration_) co_return;
        if (!entries) continue;
        std::vector<std::string> files;
        for (const FileEntry& entry : *entries)
            if (!entry.isDirectory) files.push_back(entry.path);
        std::stable_sort(files.begin(), files.end(), [&finderOrder](const std::string& a, const std::string& b) {
            return finderOrder.compare(QString::fromStdString(a), QString::fromStdString(b)) < 0;
        });
        // The size test matters, as `resize` would otherwise pad a short list with empty paths.
        // Since the files are sorted by now, the first 30 in that order stay.
        if (files.size() > static_cast<std::size_t>(kTopFolderFiles)) files.resize(kTopFolderFiles);
        for (std::string& path : files) listed.push_back(FileHit{root, std::move(path)});
    }
    // Stored once, after the last root, so a run overtaken halfway leaves the previous list alone.
    // The hits stay grouped by root, in the scope's order.
    storeHits(std::move(listed), QString());
}

QCoro::Task<> FileSearch::searchSymbols(QString query, CancelToken token) {
    QPointer<FileSearch> self(this);
    const std::uint64_t generation = ++symbolsGeneration_;
    const QString text = trimmed(query);
    if (text.isEmpty()) {
        storeSymbols({}, text);
        co_return;
    }
    const bool waited = co_await clock_.sleep(kFileSearchPause, token);
    if (!self || !waited || token.isCancelled() || generation != symbolsGeneration_) co_return;
    if (!co_await ensureRoots()) co_return;
    const std::string needle = text.toStdString();
    auto makeAsk = [needle](const std::string& root) {
        return [root, needle](TolvanSymbolsClient& c) { return c.symbols(root, needle, kSymbolLimit); };
    };
    std::vector<std::string> roots = fileSearchRootIds(scope_);
    auto asking = fileSearchAskAll<SymbolHit>(calls_, std::move(roots), makeAsk);
    auto collected = co_await std::move(asking);
    if (!self || token.isCancelled() || generation != symbolsGeneration_) co_return;
    storeSymbols(rankSymbols(text, std::move(collected)), text);
}

void FileSearch::storeHits(std::vector<FileHit> hits, const QString& query, std::vector<RootSearchNote> notes) {
    // Notes count as well: a search that again finds nothing for the same text still signals if
    // the roots' notes changed.
    if (hits == hits_ && query == hitsQuery_ && notes == notes_) return;
    hits_ = std::move(hits);
    notes_ = std::move(notes);
    hitsQuery_ = query;
    // Emitted last, so a slot that reads back sees the hits, notes and text of the same search.
    Q_EMIT hitsChanged();
}

void FileSearch::storeSymbols(std::vector<SymbolHit> symbols, const QString& query) {
    if (symbols == symbols_ && query == symbolsQuery_) return;
    symbols_ = std::move(symbols);
    symbolsQuery_ = query;
    Q_EMIT symbolsChanged();
}

}  // namespace tolvan::ui
