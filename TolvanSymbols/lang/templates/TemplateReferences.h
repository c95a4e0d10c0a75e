#pragma once
// Go to definition where a template names a component, a tag or a template
// file: finds the tag name or quoted literal at a position, lets the pack's
// template rules turn it into lookup groups, and resolves those through the
// root's symbol world (and, for script names and function components, a
// language's own resolver). Pure functions; no state survives a call.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "TolvanSymbols/facts/Resolution.h"
#include "TolvanSymbols/lang/templates/TemplateRules.h"

namespace tolvan {

class SymbolWorld;
class SyntaxTree;

namespace TemplateReferences {

// None when no rule recognises anything at the offset (the pack's resolver
// answers then); otherwise the rows, possibly none.
std::optional<std::vector<Definition>> definitions(std::int64_t offset, std::string_view bytes, std::string_view path,
                                                   const TemplateRules& rules, const SyntaxTree* tree,
                                                   const SymbolWorld& world);
std::vector<Definition> resolve(const TemplateLookup& lookup, std::string_view path, const SyntaxTree* tree,
                                const SymbolWorld& world);

std::optional<std::string> tagName(std::int64_t offset, std::string_view bytes);
bool insideScriptOrStyle(std::int64_t offset, std::string_view bytes);
// The quote indexes of the innermost literal on the line holding `offset`.
std::optional<std::pair<std::int64_t, std::int64_t>> quotedLiteral(std::int64_t offset, std::int64_t from,
                                                                   std::int64_t to, std::string_view bytes);
std::string leadText(std::int64_t quote, std::string_view bytes);
std::vector<std::string> filesEnding(std::string_view relative, const SymbolWorld& world);
// The candidates sharing most folders with `path`, then the shallowest.
std::vector<std::string> nearest(std::vector<std::string> candidates, std::string_view path);

}  // namespace TemplateReferences
}  // namespace tolvan
