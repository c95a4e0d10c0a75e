#pragma once
// The Go resolver: a file's facts, and what the name at a position denotes:
// selectors through locals, receivers, parameters, calls and conversions,
// qualified and local type names, keys of keyed literals and package-level
// names, with imports followed through the module's go.mod. Stateless; the
// file's names record and go.mod search are kept in the tree's memo.

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "TolvanSymbols/resolve/ReferenceResolver.h"
#include "TolvanSymbols/syntax/SyntaxNode.h"

namespace tolvan {

class GoTyper;

class GoReferences final : public ReferenceResolver {
public:
    FileFacts facts(const SyntaxTree& tree, std::string_view path) const override;
    std::optional<Resolution> resolve(const SyntaxTree& tree, std::size_t offset, std::string_view path,
                                      const SymbolWorld& world) const override;
    // A large file's first question parses it without the package-level
    // bodies away from the question (GoFocus).
    std::shared_ptr<SyntaxTree> focusedTree(const std::string& text, std::size_t offset, const LanguagePack& pack,
                                            const SyntaxTree* previous,
                                            std::vector<std::pair<std::size_t, std::size_t>>& blanked) const override;

    // A package-level name of the package `key`: its type when the package
    // really declares one, else the member of the package pseudo-type.
    static Resolution packageMember(const std::string& name, const std::string& key, const GoTyper& typer);
    // Whether `name` is a type parameter of a declaration around `at`.
    static bool isTypeParameter(const std::string& name, const SyntaxNode& at);
    // Whether the identifier is the name its parent declares.
    static bool isDeclarationName(const SyntaxNode& node, const SyntaxNode& parent);
};

}  // namespace tolvan
