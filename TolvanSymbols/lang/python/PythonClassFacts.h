#pragma once
// The facts of one Python class: its supers as type references, and its
// members (class attributes, methods, and the instance attributes its
// methods assign through their first parameter) with the types an annotation
// or a constructor call gives them. Pure functions of the class node and the
// file's names.

#include <optional>
#include <string>
#include <vector>

#include "TolvanSymbols/facts/FileFacts.h"
#include "TolvanSymbols/syntax/SyntaxNode.h"

namespace tolvan {

struct PythonNames;

namespace PythonClassFacts {

struct Method {
    SyntaxNode definition;
    std::vector<std::string> decorators;  // "staticmethod", "app.route"
};

// None for a class without a name or a body.
std::optional<TypeFacts> of(const SyntaxNode& classNode, const PythonNames& names);
std::vector<Method> methods(const SyntaxNode& body);
std::optional<std::string> firstParameterName(const SyntaxNode& definition);
// The class a constructor-like call `Foo()` or `pkg.Foo()` makes; empty for
// anything else.
std::vector<TypeRef> callTypes(const std::optional<SyntaxNode>& node, const PythonNames& names);

}  // namespace PythonClassFacts
}  // namespace tolvan
