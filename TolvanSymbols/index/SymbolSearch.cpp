#include "TolvanSymbols/index/SymbolSearch.h"

#include <algorithm>

#include "TolvanCore/files/FileFinder.h"
#include "TolvanCore/symbols/SymbolRanker.h"
#include "TolvanSymbols/index/SymbolTable.h"

namespace tolvan {
namespace {

// Whether `part` occurs in `text` as a subsequence, by one greedy pass.
bool holdsInOrder(std::string_view text, std::string_view part) {
    std::size_t i = 0;
    for (const char c : text)
        if (c == part[i] && ++i == part.size()) return true;
    return part.empty();
}

}  // namespace

std::vector<SymbolHit> SymbolSearch::search(const SymbolTable& table, std::string_view query, std::int64_t limit,
                                            std::string_view root) {
    const std::vector<NameKey>& keys = table.keys;
    const FileFinder::Query prepared = FileFinder::prepareQuery(query);
    if (prepared.bytes.empty() || limit <= 0) return {};

    // Each distinct name is scored once, however many files declare it. A
    // query without a folder part matches only names that hold its bytes in
    // order, which a single pass tells before any scoring; with a folder part
    // the scorer itself decides.
    const std::string_view bytes = prepared.bytes;
    const std::size_t slash = bytes.rfind('/');
    const bool needsSubsequence = slash == std::string_view::npos || slash + 1 == bytes.size();
    std::vector<std::pair<std::size_t, std::int64_t>> scored;
    std::vector<std::uint8_t> starts;
    for (std::size_t i = 0; i < keys.size(); ++i) {
        const NameKey& key = keys[i];
        if ((prepared.mask & ~key.mask()) != 0 || !key.live()) continue;  // a dead name never answers
        const std::string_view lower = key.lower();
        if (needsSubsequence && !holdsInOrder(lower, bytes)) continue;
        FileFinder::wordStartsInto(key.path(), lower.size(), starts);
        const FileFinder::CandidateView view{lower, key.nameStart(), key.stemEnd(), key.mask(), starts};
        if (const auto score = FileFinder::score(prepared, view)) scored.emplace_back(i, *score);
    }

    // Names are taken best first until the limit is filled, and every name
    // tied with the last of them. Each live name has at least one symbol, so
    // the `limit` best scores bound the names needed: only those at or above
    // the limit-th best score are ordered, the rest are dropped unsorted.
    const auto wanted = static_cast<std::size_t>(limit);
    if (scored.size() > wanted) {
        const auto byScore = [](const auto& a, const auto& b) { return a.second > b.second; };
        std::nth_element(scored.begin(), scored.begin() + static_cast<std::ptrdiff_t>(wanted - 1), scored.end(),
                         byScore);
        const std::int64_t cut = scored[wanted - 1].second;
        const auto kept =
            std::partition(scored.begin(), scored.end(), [cut](const auto& s) { return s.second >= cut; });
        scored.erase(kept, scored.end());
    }
    std::sort(scored.begin(), scored.end(), [&keys](const auto& a, const auto& b) {
        if (a.second != b.second) return a.second > b.second;
        return keys[a.first].path() < keys[b.first].path();
    });

    std::vector<std::pair<std::int64_t, SymbolRef>> entries;
    for (std::size_t i = 0; i < scored.size(); ++i) {
        if (entries.size() >= wanted && scored[i].second != scored[i - 1].second) break;
        for (const SymbolRef& ref : table.refsAt(scored[i].first)) entries.emplace_back(scored[i].second, ref);
    }
    std::sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) {
        if (a.first != b.first) return a.first > b.first;
        const int ka = SymbolRanker::kindWeight(a.second.kind());
        const int kb = SymbolRanker::kindWeight(b.second.kind());
        if (ka != kb) return ka < kb;
        if (a.second.path() != b.second.path()) return a.second.path() < b.second.path();
        return a.second.line() < b.second.line();
    });
    if (entries.size() > wanted) entries.resize(wanted);

    std::vector<SymbolHit> hits;
    hits.reserve(entries.size());
    for (const auto& [score, ref] : entries) hits.push_back(ref.hit(std::string(root)));
    return hits;
}

}  // namespace tolvan
