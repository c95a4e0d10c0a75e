#include "TolvanSymbols/index/SymbolTable.h"

#include <algorithm>
#include <thread>

namespace tolvan {
namespace {

// Below this many names one thread scores them faster than several can start.
constexpr std::size_t kParallelScoreNames = 16384;

// Types first, then functions and type aliases, methods, then the rest.
int searchKindOrder(SymbolKind kind) {
    switch (kind) {
    case SymbolKind::Class:
    case SymbolKind::Interface:
    case SymbolKind::Trait:
    case SymbolKind::Enum: return 0;
    case SymbolKind::Function:
    case SymbolKind::Type: return 1;
    case SymbolKind::Method: return 2;
    case SymbolKind::Property:
    case SymbolKind::Constant: return 3;
    }
    return 3;
}

}  // namespace

std::vector<SymbolHit> SymbolTable::search(std::string_view query, std::int64_t limit, std::string_view root) const {
    const FileFinder::Query prepared = FileFinder::prepareQuery(query);
    if (prepared.bytes.empty() || limit <= 0) return {};

    // Each distinct name is scored once, however many files declare it.
    std::vector<std::pair<std::size_t, std::int64_t>> scored;
    const auto scoreRange = [this, &prepared](std::size_t from, std::size_t to, auto& out) {
        for (std::size_t i = from; i < to; ++i)
            if (const auto score = FileFinder::score(prepared, keys[i])) out.emplace_back(i, *score);
    };
    const std::size_t threads = std::min<std::size_t>(std::max(1u, std::thread::hardware_concurrency()),
                                                      keys.size() / kParallelScoreNames + 1);
    if (threads <= 1) {
        scoreRange(0, keys.size(), scored);
    } else {
        // The table is read only here, so the slices are scored side by side.
        std::vector<std::vector<std::pair<std::size_t, std::int64_t>>> slices(threads);
        const std::size_t step = (keys.size() + threads - 1) / threads;
        {
            std::vector<std::jthread> workers;
            for (std::size_t t = 0; t < threads; ++t)
                workers.emplace_back([&, t] { scoreRange(t * step, std::min(keys.size(), (t + 1) * step), slices[t]); });
        }
        for (auto& slice : slices) scored.insert(scored.end(), slice.begin(), slice.end());
    }
    std::sort(scored.begin(), scored.end(), [this](const auto& a, const auto& b) {
        if (a.second != b.second) return a.second > b.second;
        return keys[a.first].path < keys[b.first].path;
    });

    // Only the names needed to fill the limit are expanded, and every name
    // tied with the last of them.
    std::vector<std::pair<std::int64_t, const Ref*>> entries;
    const auto wanted = static_cast<std::size_t>(limit);
    for (std::size_t i = 0; i < scored.size(); ++i) {
        if (entries.size() >= wanted && scored[i].second != scored[i - 1].second) break;
        const auto refs = byName.find(keys[scored[i].first].path);
        if (refs == byName.end()) continue;  // a dead name
        for (const Ref& ref : refs->second) entries.emplace_back(scored[i].second, &ref);
    }
    std::sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) {
        if (a.first != b.first) return a.first > b.first;
        const int ka = searchKindOrder(a.second->symbol.kind);
        const int kb = searchKindOrder(b.second->symbol.kind);
        if (ka != kb) return ka < kb;
        if (a.second->path != b.second->path) return a.second->path < b.second->path;
        return a.second->symbol.line < b.second->symbol.line;
    });
    if (entries.size() > wanted) entries.resize(wanted);

    std::vector<SymbolHit> hits;
    hits.reserve(entries.size());
    for (const auto& [score, ref] : entries) hits.push_back(SymbolHit::make(std::string(root), ref->path, ref->symbol));
    return hits;
}

}  // namespace tolvan
