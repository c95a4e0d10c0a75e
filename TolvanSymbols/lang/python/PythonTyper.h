#pragma once
// Infers, inside one Python file, the classes an expression's value may
// have (through bindings, `self`, calls of classes and methods, attribute
// chains and `super()`), and the module an expression names. Built for one
// resolve call; what it asks of the symbol world goes into the tree's cache.

#include <cstddef>
#include <optional>
#include <vector>

#include "TolvanSymbols/facts/FileFacts.h"
#include "TolvanSymbols/lang/python/PythonClassLookup.h"
#include "TolvanSymbols/lang/python/PythonNames.h"
#include "TolvanSymbols/syntax/SyntaxNode.h"

namespace tolvan {

class PythonTyper {
public:
    // Levels 0 to 7 are typed; deeper answers are empty.
    static constexpr int kMaxDepth = 7;
    // Attributes after a module name that may still name a submodule.
    static constexpr std::size_t kMaxModuleParts = 32;

    PythonTyper(const PythonNames& names, const SymbolWorld& world, PythonClassCache& cache)
        : names_(names), lookup_(world, cache) {}

    std::vector<TypeRef> types(const SyntaxNode& node, int depth);
    std::optional<PythonModulePath> modulePath(const SyntaxNode& node);

    const PythonNames& names() const { return names_; }
    PythonClassLookup& lookup() { return lookup_; }

private:
    std::vector<TypeRef> identifierTypes(const SyntaxNode& node, int depth);
    std::vector<TypeRef> attributeTypes(const SyntaxNode& node, int depth);
    std::vector<TypeRef> callTypes(const SyntaxNode& node, int depth);
    // What `with manager as x` binds x to: the return type of the manager's
    // enter method; nothing when that says nothing, rather than the manager.
    std::vector<TypeRef> enteredTypes(const SyntaxNode& manager, bool asynchronous, int depth);
    TypeRef moduleMember(const std::string& name, const PythonModulePath& module) const;

    const PythonNames& names_;
    PythonClassLookup lookup_;
};

}  // namespace tolvan
