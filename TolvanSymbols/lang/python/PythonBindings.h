#pragma once
// What a Python name is bound to where it is used: a parameter with its
// annotation, an assignment with its annotation and value, a loop or `with`
// target with what it walks or enters, a function definition, or a binding
// that says nothing (patterns, `except ... as`), found by scanning the
// enclosing functions and comprehensions and then the module; and the
// implicit class of a method's first parameter. Pure functions of the tree.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "TolvanSymbols/facts/FileFacts.h"
#include "TolvanSymbols/syntax/SyntaxNode.h"

namespace tolvan {

struct PythonNames;

namespace PythonBindings {

// None set: the name is bound here, to nothing known; it still hides outer
// scopes and imports. A `with` target is bound to what its context manager's
// `__enter__` (`__aenter__` in `async with`) returns, never to the manager
// itself: `entered` is the manager's expression. A loop target (a
// comprehension's too) is bound to an element of what the loop walks,
// `walked`, or to the part of it that `parts` reaches when the target
// unpacks the element (`for k, (a, b) in ...`: b is part 1 of part 1).
// `function` is a definition of the name in the scope.
struct Binding {
    std::optional<SyntaxNode> type;
    std::optional<SyntaxNode> value;
    std::optional<SyntaxNode> entered;
    bool asynchronous = false;  // `async with`, `async for`
    std::optional<SyntaxNode> walked;
    std::vector<std::size_t> parts;
    std::optional<SyntaxNode> function;
};

struct ScanEntry {
    // Where the binding starts to hold: the end of the binding statement
    // (not of the name), or for a loop the end of what it walks, so that
    // its own body sees its target.
    std::int64_t end = 0;
    Binding binding;
    std::int64_t start = 0;  // start of the binding statement
    std::int64_t line = 0;   // where the bound name stands
};

// None when no enclosing scope binds the name. Within one block the binding
// that wins is the nearest one that ends before the use.
std::optional<Binding> of(std::string_view name, const SyntaxNode& use);
// The line of the first binding of the name in the nearest scope that binds
// it (a parameter, an assignment, a loop or comprehension target, a nested
// function), or none when no enclosing scope binds it.
std::optional<std::int64_t> bindingLine(std::string_view name, const SyntaxNode& use);
// The class of the method whose first parameter `identifier` names.
std::optional<TypeRef> selfType(const SyntaxNode& identifier, const PythonNames& names);

std::vector<ScanEntry> scan(std::string_view name, const SyntaxNode& scope);
// Walks every binding of the scope into its tree's memo, where scan finds
// them: done for the module ahead of the first question on a tree parsed in
// the background.
void walkScope(const SyntaxNode& scope);
bool patternBinds(const SyntaxNode& target, std::string_view name);
bool declaresParameter(const SyntaxNode& function, std::string_view name);
std::optional<std::string> parameterName(const SyntaxNode& parameter);

struct MethodContext {
    SyntaxNode classNode;
    std::vector<std::string> decorators;
};
std::optional<MethodContext> methodContext(const SyntaxNode& function);

}  // namespace PythonBindings
}  // namespace tolvan
