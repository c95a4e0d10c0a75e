#pragma once
// The small type language of Lua annotation comments (unions with "|",
// optional "?", generics in "<>", function types, arrays, groups in "()"):
// where a type text ends, which class names it mentions, and the name and
// supers of a class line or the name and type of a parameter line. Pure.

#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "TolvanSymbols/facts/FileFacts.h"
#include "TolvanSymbols/lang/lua/LuaDocs.h"

namespace tolvan::LuaTypeText {

// Groups nested deeper than this inside one alternative name nothing: each
// level costs a pass over the text, so a pathological line stays linear.
inline constexpr int kMaxGroupDepth = 32;

struct ClassLine {
    std::string name;
    std::vector<std::string> supers;
};

struct ParamLine {
    std::string name;
    std::string type;
};

// Type names that never become types ("self" stands for the caller's self).
const std::set<std::string, std::less<>>& builtinTypes();

// The type text at the front of `text`, and what follows it.
std::pair<std::string, std::string> splitType(std::string_view text);
// The class names a type text mentions, in order.
std::vector<std::string> typeNames(std::string_view text);
// Annotation references of those names; "self" stands for `self`.
std::vector<TypeRef> annotationTypes(std::string_view text, const std::vector<TypeRef>& self);
std::optional<ClassLine> classAnnotation(std::string_view rest);
std::optional<ParamLine> paramAnnotation(std::string_view rest);
// The types named by the last "type" line of a block.
std::vector<TypeRef> typeAnnotation(const std::vector<LuaDoc>& docs);

}  // namespace tolvan::LuaTypeText
