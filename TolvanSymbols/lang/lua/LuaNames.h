#pragma once
// The fixed names the Lua resolver's facts and lookups meet in. Pseudo types
// carry parentheses so no Lua name can collide with them; "@global" holds the
// root's global tables and "(globals)", "@luals" the classes declared in
// annotation comments. Constants, built once on first use.

#include <set>
#include <string>

#include "TolvanSymbols/facts/FileFacts.h"

namespace tolvan::LuaNames {

inline constexpr const char* kLocals = "(locals)";
inline constexpr const char* kModule = "(module)";
inline constexpr const char* kGlobals = "(globals)";
inline constexpr const char* kSelf = "(self)";
inline constexpr const char* kGlobalModule = "@global";
inline constexpr const char* kAnnotationModule = "@luals";

// The owner of every global function.
const TypeRef& globalsRef();
// Stands for the receiver of a method until the caller knows it.
const TypeRef& selfRef();
// Plain functions whose call makes a class table: Point = class("Point").
const std::set<std::string>& classMakerNames();
// Methods whose call makes a subclass table: Point = Shape:extend().
const std::set<std::string>& classMakerMethods();

// A type of the given name in a module, compared with case.
TypeRef exactRef(std::string name, std::string module);
// A class, enum or alias of annotation comments.
TypeRef annotationRef(std::string name);
bool isSelfPlaceholder(const TypeRef& ref);

}  // namespace tolvan::LuaNames
