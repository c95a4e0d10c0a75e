/*
 * Narrows the catalogue to the scope, then either returns a list for an empty text or scores,
 * sorts and cuts the candidates. Sorting works on small index and rank records, and the entries
 * themselves are moved into the result only once their places are settled.
 */
#include "TolvanUI/models/palette/PaletteRanking.h"

#include <algorithm>
#include <cstdint>
#include <map>

#include "TolvanUI/models/palette/PaletteGroups.h"

namespace tolvan::ui {
namespace {

// A tab is a control character in Unicode, not a space separator, so it needs its own test.
bool paletteRankingIsBlank(QChar c) { return c == QLatin1Char('\t') || c.category() == QChar::Separator_Space; }

struct PaletteRankingRanked {
    std::size_t index;  // into the candidates
    std::int64_t rank;
};

}  // namespace

QString PaletteRanking::trimmed(const QString& text) {
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && paletteRankingIsBlank(text[start])) ++start;
    while (end > start && paletteRankingIsBlank(text[end - 1])) --end;
    return text.mid(start, end - start);
}

PaletteScope PaletteRanking::parseScope(const QString& query) {
    const QString text = trimmed(query);
    if (!text.isEmpty()) {
        // The text is trimmed before and after the prefix is taken: "  @ users" gives Tables with
        // "users", and "@" alone gives Tables with no text.
        if (const auto group = PaletteGroups::ofPrefix(text[0])) return {group, trimmed(text.mid(1))};
    }
    return {std::nullopt, text};
}

std::vector<PaletteItem> PaletteRanking::results(std::vector<PaletteItem> catalogue, const QString& query,
                                                 const std::optional<std::string>& repoScope) {
    using Group = PaletteItem::Group;
    const PaletteScope scope = parseScope(query);
    std::vector<PaletteItem> candidates;
    if (scope.group) {
        candidates.reserve(catalogue.size());
        for (PaletteItem& item : catalogue) {
            if (item.group != *scope.group) continue;
            if (*scope.group == Group::Branches && repoScope && item.repo != repoScope) continue;
            candidates.push_back(std::move(item));
        }
    } else {
        candidates = std::move(catalogue);
    }

    std::vector<PaletteItem> out;
    if (scope.text.isEmpty()) {
        if (scope.group) {
            // A scope without text keeps catalogue order and shows the first 60 entries.
            const std::size_t n = std::min<std::size_t>(candidates.size(), kCap);
            for (std::size_t i = 0; i < n; ++i) out.push_back(std::move(candidates[i]));
            return out;
        }
        for (const Group group : {Group::Actions, Group::Cards, Group::Investigations})
            for (PaletteItem& item : candidates)
                if (item.group == group) out.push_back(std::move(item));
        int tables = 0;
        // Entries moved out above still carry their group, a plain enum value, so none of them is
        // taken for a table here.
        for (PaletteItem& item : candidates) {
            if (tables == kStartingTables) break;
            if (item.group != Group::Tables) continue;
            out.push_back(std::move(item));
            ++tables;
        }
        return out;
    }

    const FuzzyKey queryKey(scope.text);
    std::vector<PaletteRankingRanked> ranked;
    std::vector<PaletteRankingRanked> symbols;
    for (std::size_t p = 0; p < candidates.size(); ++p) {
        const PaletteItem& item = candidates[p];
        std::int64_t score = 0;
        // A score set by the source is used as it is, and the title is not matched at all.
        if (item.score) {
            score = *item.score;
        } else {
            const auto found = item.key ? queryKey.score(*item.key) : queryKey.score(FuzzyKey(item.title));
            if (!found) continue;
            score = *found;
        }
        // One point of score outweighs any position: score 10 at position 3 gives 40957, score 11
        // at position 4000 gives 41056. Positions from 4095 on take off the same amount, and the
        // stable sort keeps their order.
        const PaletteRankingRanked entry{p, score * 4096 - static_cast<std::int64_t>(std::min<std::size_t>(p, 4095))};
        if (!scope.group && item.group == Group::Symbols) symbols.push_back(entry);
        else ranked.push_back(entry);
    }
    const auto higher = [](const PaletteRankingRanked& a, const PaletteRankingRanked& b) { return a.rank > b.rank; };
    std::stable_sort(symbols.begin(), symbols.end(), higher);
    if (symbols.size() > kSymbolsUnscoped) symbols.resize(kSymbolsUnscoped);

    std::map<Group, std::int64_t> best;
    for (const PaletteRankingRanked& entry : ranked) {
        const Group group = candidates[entry.index].group;
        const auto it = best.find(group);
        if (it == best.end() || entry.rank > it->second) best[group] = entry.rank;
    }
    std::stable_sort(ranked.begin(), ranked.end(), [&](const PaletteRankingRanked& a, const PaletteRankingRanked& b) {
        const Group ga = candidates[a.index].group;
        const Group gb = candidates[b.index].group;
        if (ga == gb) return a.rank > b.rank;
        // Groups with equal best ranks fall back to enum order, which keeps each group's rows
        // together. Every group looked up is already in `best`, so the brackets insert nothing
        // during the sort.
        if (best[ga] != best[gb]) return best[ga] > best[gb];
        return ga < gb;
    });
    // Room for the symbols is set aside before the cut: with five of them, 55 other rows remain.
    // At most five are held, so the subtraction cannot wrap.
    const std::size_t keep = static_cast<std::size_t>(kCap) - symbols.size();
    if (ranked.size() > keep) ranked.resize(keep);

    out.reserve(ranked.size() + symbols.size());
    for (const PaletteRankingRanked& entry : ranked) out.push_back(std::move(candidates[entry.index]));
    // If no file row survived the cut, this stays at the end and the symbols come last.
    std::size_t afterFiles = out.size();
    for (std::size_t i = out.size(); i > 0; --i) {
        if (out[i - 1].group == Group::Files) {
            afterFiles = i;
            break;
        }
    }
    std::vector<PaletteItem> kept;
    for (const PaletteRankingRanked& entry : symbols) kept.push_back(std::move(candidates[entry.index]));
    out.insert(out.begin() + static_cast<std::ptrdiff_t>(afterFiles), std::make_move_iterator(kept.begin()),
               std::make_move_iterator(kept.end()));
    return out;
}

}  // namespace tolvan::ui
