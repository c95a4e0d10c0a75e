#pragma once
// Lua annotation comments ("---@class Point : Shape", "---@field x number"):
// one comment read as a tag and its text, the block of them directly above a
// statement or function, the words of a type text, and what the word under
// the caret inside one names. Pure functions of the tree.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "TolvanSymbols/facts/Resolution.h"
#include "TolvanSymbols/syntax/SyntaxNode.h"

namespace tolvan {

class SyntaxTree;

// One annotation line.
struct LuaDoc {
    std::string tag;
    std::string rest;       // after the tag, without spaces and tabs at the ends
    std::int64_t line = 0;  // 1-based
    bool operator==(const LuaDoc&) const = default;
};

namespace LuaDocs {

std::optional<LuaDoc> doc(const SyntaxNode& comment);
// The annotation lines directly above `node`, top first; the first statement
// of a block also gets those in front of the block.
std::vector<LuaDoc> above(const SyntaxNode& node);
std::vector<std::string> typeWords(std::string_view text);
std::optional<Resolution> resolveInComment(const SyntaxNode& node, std::size_t offset, const SyntaxTree& tree);

// The node whose annotation block describes a function: a declaration
// itself, or the statement or table field an anonymous function stands in.
SyntaxNode docStatement(const SyntaxNode& function);
std::vector<LuaDoc> ofFunction(const SyntaxNode& function);

}  // namespace LuaDocs
}  // namespace tolvan
