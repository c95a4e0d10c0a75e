#pragma once
// The facts of one Swift file: its type declarations (classes, structs,
// enums, actors, protocols and extensions) with their inherited types and
// members, and its top-level functions. Member types are written as deferred
// names ("?" + the scope they were written in) for the typer to look up.
// Stateless and pure.

#include <string_view>

#include "TolvanSymbols/facts/FileFacts.h"

namespace tolvan {

class SyntaxTree;

class SwiftFacts {
public:
    // Types nested deeper than this are not recorded: each one's module names
    // every enclosing type, so the facts of a pathological nest would grow
    // with the square of its depth.
    static constexpr std::size_t kMaxTypeNesting = 64;

    static FileFacts of(const SyntaxTree& tree, std::string_view path);
};

}  // namespace tolvan
