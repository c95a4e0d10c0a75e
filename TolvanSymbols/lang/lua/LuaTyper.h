#pragma once
// Which tables, classes or modules a Lua expression can stand for, from what
// the file says of itself (its tables and locals), annotation comments, the
// usual object idioms (setmetatable with __index, methods declared with ":",
// subclasses made by extend) and require, and, when it has one, the root's
// symbol world. Typing is bounded to 8 levels, so cycles end in no type;
// body walks use their own stacks. Made per task; holds no state of its own
// beyond the require caches of the model.

#include <optional>
#include <string>
#include <vector>

#include "TolvanSymbols/facts/FileFacts.h"
#include "TolvanSymbols/facts/Resolution.h"
#include "TolvanSymbols/lang/lua/LuaRequire.h"
#include "TolvanSymbols/syntax/SyntaxNode.h"

namespace tolvan {

class LuaModel;
class SymbolWorld;

class LuaTyper {
public:
    static constexpr int kMaxDepth = 7;

    LuaTyper(LuaModel& model, const SymbolWorld* world) : model_(model), world_(world), require_(model, world) {}

    std::vector<TypeRef> types(const SyntaxNode& node, int depth, bool keepSelf) const;
    // What a function returns; self placeholders stay in the answer.
    std::vector<TypeRef> returnTypes(const SyntaxNode& function, int depth) const;
    std::vector<TypeRef> selfTypes(const SyntaxNode& function, int depth) const;
    // The name or dotted path of the table a constructor builds.
    std::optional<std::string> tableName(const SyntaxNode& constructor) const;
    std::vector<TypeRef> metatableTypes(const SyntaxNode& metatable, int depth) const;
    // What the latest setmetatable(name, mt) of a body, outside nested
    // functions, gives the name.
    std::vector<TypeRef> setmetatableTypes(const std::string& name, const SyntaxNode& body, int depth) const;

    static std::vector<TypeRef> replacingSelf(const std::vector<TypeRef>& types, const std::vector<TypeRef>& self);
    // The declared results of the functions and methods `name` of the owners.
    static std::vector<TypeRef> memberReturnTypes(const std::string& name, const std::vector<TypeRef>& owners,
                                                  const SymbolWorld& world);

    // What require calls load and give.
    const LuaRequire& require() const { return require_; }

private:
    std::vector<TypeRef> identifierTypes(const SyntaxNode& node, int depth, bool keepSelf) const;
    std::vector<TypeRef> dotIndexTypes(const SyntaxNode& node, int depth) const;
    std::vector<TypeRef> callTypes(const SyntaxNode& node, int depth, bool keepSelf) const;
    bool hasGlobalType(const std::string& name) const;

    LuaModel& model_;
    const SymbolWorld* world_;
    LuaRequire require_;
};

}  // namespace tolvan
