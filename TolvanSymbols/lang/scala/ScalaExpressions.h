#pragma once
// The types of Scala expressions, read from the syntax alone for one
// resolve call: locals through their written types and initial values,
// constructions (new Foo, Foo(...) and companion apply methods), member
// results recorded in the facts, ascriptions and cast-like generic calls.
// Typing answers empty past a fixed depth, which also ends self-referring
// chains.

#include <optional>
#include <string>
#include <vector>

#include "TolvanSymbols/facts/FileFacts.h"
#include "TolvanSymbols/syntax/SyntaxNode.h"

namespace tolvan {

class ScalaTyper;
struct ScalaLocal;

class ScalaExpressions {
public:
    static constexpr int kMaxDepth = 9;

    explicit ScalaExpressions(ScalaTyper& typer) : typer_(typer) {}

    std::vector<TypeRef> typeOf(const SyntaxNode& expression, int depth);
    std::vector<TypeRef> typeOfCall(const SyntaxNode& function, int depth);
    std::vector<TypeRef> typeOfConstruction(const std::string& name, const SyntaxNode& at);
    std::vector<TypeRef> constructed(const std::vector<TypeRef>& classes);

private:
    std::vector<TypeRef> localTypes(const ScalaLocal& local, int depth, bool valueTypes);
    std::vector<TypeRef> identifierType(const SyntaxNode& identifier, int depth);
    std::vector<TypeRef> fieldType(const SyntaxNode& selection, int depth);

    ScalaTyper& typer_;
};

}  // namespace tolvan
