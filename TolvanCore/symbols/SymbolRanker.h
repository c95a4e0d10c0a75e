#pragma once
// Orders the definitions a lookup by name finds, so go to definition lists
// the likeliest declaration first: judged by how the name is reached, the
// word in front of it, the types the starting file declares and their super
// types. Written for object-oriented source in general, with the conventions
// of languages with "$" variables, this, self, static and parent, and class
// and function names that ignore case. Also the pieces of symbol search by fuzzy name,
// which scores names the way the file finder scores paths. Pure functions;
// any thread.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "TolvanCore/files/FileFinder.h"
#include "TolvanCore/symbols/SymbolContext.h"
#include "TolvanCore/symbols/SymbolHit.h"
#include "TolvanCore/symbols/SymbolKind.h"

namespace tolvan::SymbolRanker {

// Lower-cased type name to the lower-cased name of its parent.
using ParentMap = std::unordered_map<std::string, std::string>;
using NameSet = std::unordered_set<std::string>;

// Longest parent chain followed from one type.
inline constexpr int kMaxAncestors = 8;

// The candidates (hits whose name equals `name` ignoring case, in the symbol
// index's order) that answer the name, best first, at most `limit`.
// `fileTypes` are the type names declared in the context's file. A name
// that is `called` (an argument list follows it) wants what can be called:
// within the same tier functions and methods come first, then types of the
// very name (a class called to make one), then the rest.
std::vector<SymbolHit> rankDefinitions(std::string_view name, const std::vector<SymbolHit>& candidates,
                                       const SymbolContext& context, const std::vector<std::string>& fileTypes,
                                       const ParentMap& parents, std::int64_t limit, bool called = false);

// The names reached by following parents from each start name, at most
// kMaxAncestors per start name; cycles end.
NameSet ancestors(const NameSet& names, const ParentMap& parents);

// Equal names, or equal lower-cased names when the hit ignores case.
bool nameMatches(std::string_view name, const SymbolHit& hit);
// Test code by the folders and file names the common test runners use.
bool isTestPath(std::string_view path);
// Classes, interfaces, traits, enums, functions and methods of files whose
// language row says such names ignore case (`NameRules::ignoresCase`).
bool ignoresCase(const SymbolHit& hit);

// Symbol search orders equal scores by kind: types first, then functions
// and type aliases, methods, then properties and constants.
int kindWeight(SymbolKind kind);

FileFinder::Query query(std::string_view text);
// A symbol name prepared as a finder candidate, the name standing in for the path.
FileFinder::Candidate candidate(std::string_view name);
std::optional<std::int64_t> score(const FileFinder::Query& query, const FileFinder::Candidate& candidate);
std::optional<std::int64_t> score(std::string_view text, std::string_view name);

}  // namespace tolvan::SymbolRanker
