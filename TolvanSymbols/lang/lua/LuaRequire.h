#pragma once
// The require side of Lua typing: from a required name to the module path of
// a Lua file of the same root, searched from the requiring file's folder up
// to the root (each folder also under "lua" and "src"), cached in the model.
// Made per task with its typer; holds no state of its own.

#include <optional>
#include <string>
#include <vector>

#include "TolvanSymbols/facts/FileFacts.h"
#include "TolvanSymbols/facts/Resolution.h"
#include "TolvanSymbols/syntax/SyntaxNode.h"

namespace tolvan {

class LuaModel;
class SymbolWorld;

class LuaRequire {
public:
    LuaRequire(LuaModel& model, const SymbolWorld* world) : model_(model), world_(world) {}

    // The module path a require call loads (a root-relative path without
    // ".lua"); none without a world.
    std::optional<std::string> modulePath(const SyntaxNode& call) const;
    // The "(module)" types of the value a require call gives.
    std::vector<TypeRef> moduleRefs(const SyntaxNode& call) const;
    // Where a name bound to a require call leads: the class the module
    // returns when the module declares it, else the module's file.
    std::optional<Resolution> moduleResolution(const SyntaxNode& call) const;

private:
    LuaModel& model_;
    const SymbolWorld* world_;
};

}  // namespace tolvan
