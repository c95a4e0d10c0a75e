#pragma once
// Readers that take Elixir's calls apart (nearly everything in the grammar
// is a "call": definitions, directives, macros and plain calls alike) and
// the fixed word lists the Elixir resolver consults. Pure functions of the
// tree; the lists are built once per process.

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "TolvanCore/symbols/SymbolKind.h"
#include "TolvanSymbols/syntax/SyntaxNode.h"

namespace tolvan::ElixirSyntax {

// The head of a def-like call.
struct FunctionHead {
    SyntaxNode name;
    std::int64_t minArity = 0;
    std::int64_t arity = 0;
    std::vector<SyntaxNode> parameters;
};

const std::set<std::string>& moduleKeywords();
// Definition macro to whether it defines a public function.
const std::map<std::string, bool>& defKinds();
const std::set<SymbolKind>& callableKinds();
const std::set<std::string>& routeVerbs();
const std::set<std::string>& schemaMacros();
const std::set<std::string>& singleAssociations();
const std::set<std::string>& manyAssociations();
const std::set<std::string>& repoFunctions();

// The name of a call whose target is a plain identifier.
std::optional<std::string> callName(const SyntaxNode& node);
std::optional<std::string> operatorText(const SyntaxNode& node);
std::optional<std::string> keywordKey(const std::optional<SyntaxNode>& node);
std::optional<SyntaxNode> keywordValue(const SyntaxNode& call, std::string_view key);
std::optional<std::string> atomName(const std::optional<SyntaxNode>& node);
std::vector<SyntaxNode> bodyStatements(const SyntaxNode& call);
std::optional<FunctionHead> functionHead(const SyntaxNode& call);
std::optional<std::set<std::string>> keywordKeys(const std::optional<SyntaxNode>& node);
std::string lastSegment(std::string_view name);

// The named children of the call's first "arguments" child (none: empty).
std::vector<SyntaxNode> arguments(const SyntaxNode& call);
std::optional<SyntaxNode> firstArgument(const SyntaxNode& call);
// Whether the node is an operator node with operator `op`.
bool isOperator(const SyntaxNode& node, std::string_view op);
// "."-separated pieces, empty ones dropped.
std::vector<std::string> dottedPieces(std::string_view name);
std::string joined(const std::vector<std::string>& pieces, std::string_view separator);

}  // namespace tolvan::ElixirSyntax
