#pragma once
// The Lua syntax every part of the resolver shares: the names and values of
// local and assignment statements, which values make tables or call
// require, the statements of a chunk outside function bodies, and which
// declaration a name refers to at a place (block locals, parameters, the
// implicit self of a method, loop variables). Pure functions of the tree.

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "TolvanSymbols/syntax/SyntaxNode.h"

namespace tolvan {

// One local declaration: the declared name, its value (none for a local
// function or a name without one) and the declaring statement.
struct LuaLocal {
    SyntaxNode name;
    std::optional<SyntaxNode> value;
    SyntaxNode statement;
};

// What a name is bound to at a place.
struct LuaBinding {
    enum class Kind { Param, Local, Function, Loop };
    Kind kind = Kind::Loop;
    // Param: the function; Function: the "local function" statement.
    std::optional<SyntaxNode> node;
    int index = 0;  // Param: position among the identifier parameters; -1 for a method's implicit self
    std::optional<LuaLocal> local;
};

namespace LuaSyntax {

using NodeList = std::vector<SyntaxNode>;

bool beginsWithLocal(const SyntaxNode& statement);
NodeList nonComments(const NodeList& nodes);
// Names and values of "local a, b = x, y", by position.
std::pair<NodeList, NodeList> declaredNames(const SyntaxNode& declaration);
// Targets and values of "a, b = x, y", by position.
std::pair<NodeList, NodeList> assignmentParts(const SyntaxNode& assignment);
// A table constructor, setmetatable, or a call that makes a class.
bool isTableValue(const std::optional<SyntaxNode>& value);
// A require call, or a node holding one directly (require("m").field).
bool isRequireValue(const SyntaxNode& value);
// The module name of require("a.b") or require "a.b".
std::optional<std::string> requireArgument(const SyntaxNode& node);
// The statements of a block and of its do, while, repeat, for and if
// blocks, in document order, never those of function bodies.
void collectStatements(const SyntaxNode& block, NodeList& into);
// The declaration of `name` visible at `at`; none for a global or a local
// declared later.
std::optional<LuaBinding> binding(std::string_view name, const SyntaxNode& at);

}  // namespace LuaSyntax
}  // namespace tolvan
