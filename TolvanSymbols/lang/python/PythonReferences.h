#pragma once
// The Python resolver: a file's facts (classes with their members, top-level
// functions, names re-exported from other modules) and what the name at a
// position refers to, typed locally through assignments, parameters,
// annotations and the classes' resolution orders. Stateless; per-tree work
// (the file's names, the class cache) is kept in the tree's memo.

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "TolvanSymbols/resolve/ReferenceResolver.h"

namespace tolvan {

class PythonTyper;

class PythonReferences final : public ReferenceResolver {
public:
    FileFacts facts(const SyntaxTree& tree, std::string_view path) const override;
    std::optional<Resolution> resolve(const SyntaxTree& tree, std::size_t offset, std::string_view path,
                                      const SymbolWorld& world) const override;
    // A large file's first question parses it without the module-level
    // values away from the question (PythonFocus).
    std::shared_ptr<SyntaxTree> focusedTree(const std::string& text, std::size_t offset, const LanguagePack& pack,
                                            const SyntaxTree* previous,
                                            std::vector<std::pair<std::size_t, std::size_t>>& blanked) const override;
    // The file's names and the module's bindings, read into the memo of a
    // whole tree parsed before its first question.
    void prepare(const SyntaxTree& tree, std::string_view path) const override;

    // The ASCII identifier-like word around `offset` ("" when there is none).
    static std::string word(const SyntaxTree& tree, std::size_t offset);
    // The one class a reference denotes, as a precise reference; the
    // reference unchanged when it denotes none or several different ones.
    static TypeRef pinned(const TypeRef& ref, PythonTyper& typer);
    static std::optional<Resolution> memberResolution(std::string_view name, const std::vector<TypeRef>& types,
                                                      bool skippingOwn, PythonTyper& typer);
};

}  // namespace tolvan
