#pragma once
// Infers, inside one Python file, the classes an expression's value may
// have (through bindings, `self`, calls of classes and methods, attribute
// chains and `super()`), and the module an expression names. Built for one
// resolve call; what it asks of the symbol world goes into the tree's cache.

#include <cstddef>
#include <optional>
#include <string_view>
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
    // Whether typing a call of the bare name `callee` reads the call's
    // arguments: the built-ins that hand on the elements of what they are
    // given, and `super(C, self)`, whose first argument names the class.
    static bool readsArguments(std::string_view callee);

    const PythonNames& names() const { return names_; }
    PythonClassLookup& lookup() { return lookup_; }

private:
    std::vector<TypeRef> identifierTypes(const SyntaxNode& node, int depth);
    std::vector<TypeRef> attributeTypes(const SyntaxNode& node, int depth);
    std::vector<TypeRef> callTypes(const SyntaxNode& node, int depth);
    // What calling values of these classes gives: their `__call__`'s return.
    std::vector<TypeRef> calledInstanceTypes(const std::vector<TypeRef>& instances);
    static bool namesClassObject(const SyntaxNode& annotation);
    // What `with manager as x` binds x to: the return type of the manager's
    // enter method; nothing when that says nothing, rather than the manager.
    std::vector<TypeRef> enteredTypes(const SyntaxNode& manager, bool asynchronous, int depth);
    // What a loop target holds: an element of what the loop walks, or the
    // part of one that the target's unpacking reaches.
    std::vector<TypeRef> loopTypes(const SyntaxNode& walked, const std::vector<std::size_t>& parts, bool asynchronous,
                                   int depth);
    // The elements of a value of these types: what its written container
    // type holds, or what its class's `__iter__` (`__aiter__`) yields.
    std::vector<TypeRef> elementTypes(const std::vector<TypeRef>& types, bool asynchronous);
    // Built-in functions that hand on the elements of what they are given
    // (`enumerate`, `zip`, `sorted`, ...); empty for any other name.
    std::vector<TypeRef> builtinCallTypes(const std::string& name, const SyntaxNode& call, int depth);
    // What calling a module's member gives: the class it names, what the
    // function it names declares to return, else (a name no file declares)
    // the member itself, taken as a class being constructed.
    std::vector<TypeRef> calledTypes(const TypeRef& member);
    TypeRef moduleMember(const std::string& name, const PythonModulePath& module) const;

    const PythonNames& names_;
    PythonClassLookup lookup_;
};

}  // namespace tolvan
