#include "TolvanSymbols/index/HitRanking.h"

namespace tolvan {

// Interim order until the shared symbol ranker is in: the hits as found (by
// path, line and column), cut at the limit.
std::vector<SymbolHit> rankDefinitionHits(std::string_view name, std::vector<SymbolHit> hits,
                                          const SymbolContext& context, const std::vector<std::string>& fileTypes,
                                          const std::map<std::string, std::string>& parents, std::int64_t limit) {
    if (limit < 0) limit = 0;
    if (hits.size() > static_cast<std::size_t>(limit)) hits.resize(static_cast<std::size_t>(limit));
    return hits;
}

}  // namespace tolvan
