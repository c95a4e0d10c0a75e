#pragma once
// The facts and the answers of a file read again past a syntax error: the
// second reading's own, with what the first reading declared on the broken
// lines, and each question asked in the reading that holds its place.
// Stateless; any thread that may use the tree.

#include <cstddef>
#include <optional>
#include <string_view>

#include "TolvanSymbols/facts/FileFacts.h"
#include "TolvanSymbols/facts/Resolution.h"

namespace tolvan {

class ReferenceResolver;
class SymbolWorld;
class SyntaxTree;

struct ReadingFacts {
    // The facts of a file as its index keeps them: for a tree read again
    // past an error, its own with what the first reading declared in the
    // broken spans.
    static FileFacts fileFacts(const ReferenceResolver& resolver, SyntaxTree& tree, std::string_view path);
    // The resolver's answer in the reading of the tree that holds the offset.
    static std::optional<Resolution> resolveAt(const ReferenceResolver& resolver, SyntaxTree& tree, std::size_t offset,
                                               std::string_view path, const SymbolWorld& world);
};

}  // namespace tolvan
