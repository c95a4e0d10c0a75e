#pragma once
// The order in which go to definition by name shows its hits, judged from
// where the lookup starts.

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "TolvanCore/symbols/SymbolContext.h"
#include "TolvanCore/symbols/SymbolHit.h"

namespace tolvan {

inline constexpr std::int64_t kDefinitionHitLimit = 50;

std::vector<SymbolHit> rankDefinitionHits(std::string_view name, std::vector<SymbolHit> hits,
                                          const SymbolContext& context, const std::vector<std::string>& fileTypes,
                                          const std::map<std::string, std::string>& parents, std::int64_t limit);

}  // namespace tolvan
