#pragma once
// The resolver of TypeScript, TSX, JavaScript and the script blocks of Vue
// and Svelte files: the facts of a file, and what the name at a position
// refers to (a member of the receiver's types, an inherited member, a type,
// a module's file). Stateless; the file's names record is built once per
// tree and kept in the tree's memo, so one tree is resolved by one caller at
// a time while different trees may be resolved in parallel.

#include <optional>
#include <set>
#include <string_view>

#include "TolvanSymbols/resolve/ReferenceResolver.h"
#include "TolvanSymbols/syntax/SyntaxNode.h"

namespace tolvan {

struct TSNames;

class TSReferences final : public ReferenceResolver {
public:
    FileFacts facts(const SyntaxTree& tree, std::string_view path) const override;
    std::optional<Resolution> resolve(const SyntaxTree& tree, std::size_t offset, std::string_view path,
                                      const SymbolWorld& world) const override;
    std::optional<Resolution> resolveName(const SyntaxTree& tree, std::string_view name, std::string_view path,
                                          const SymbolWorld& world) const override;
    // The insides of module-level bodies away from the offset blanked.
    std::shared_ptr<SyntaxTree> focusedTree(const std::string& text, std::size_t offset, const LanguagePack& pack,
                                            const SyntaxTree* previous,
                                            std::vector<std::pair<std::size_t, std::size_t>>& blanked) const override;
    // A declaration in a built declaration file with a declaration map is
    // shown in the source the map places it in; a whole module at its first
    // token, past the comments that head it.
    void placeDefinitions(std::vector<Definition>& rows, const SyntaxTree& tree) const override;
    // The names record, built with the tree instead of at its first question.
    void prepare(const SyntaxTree& tree, std::string_view path) const override;

    // A name as the file's imports and top-level declarations define it;
    // imported names are probed for rows before they are answered.
    static std::optional<Resolution> lookupName(std::string_view name, const TSNames& names, const SymbolWorld& world);
    // Method or property when the member expression is called, else any kind.
    static std::set<SymbolKind> callKinds(const SyntaxNode& member);
    // The tree's names record, built on first use.
    static const TSNames& names(const SyntaxTree& tree, std::string_view path);
};

}  // namespace tolvan
