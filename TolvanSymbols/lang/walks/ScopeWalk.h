#pragma once
// The declaration a plain name stands for where its own file declares it in
// a scope around it: a local variable, a parameter, a lambda's, a loop's, a
// resource's or a catch clause's variable, or a field of the class the name
// is used in. Read from the tree of any grammar by the shapes grammars share
// (declarators, parameters, the `name` field of a declaration) and the
// nodes that open scopes (blocks, bodies, functions, lambdas, loops, catch
// clauses, classes), for the languages no resolver reads. Pure; a tree is
// read by one thread at a time.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tolvan {

class SyntaxTree;

struct ScopedDeclaration {
    std::int64_t line = 1;     // of the declared name, 1-based
    std::size_t nameByte = 0;  // the declared name's first byte
    std::string name;
    std::string type;  // the last name of its declared type; "" when none is written
    bool operator==(const ScopedDeclaration&) const = default;
};

namespace ScopeWalk {

// The declaration of the plain name whose first byte is at `offset`; none
// when no scope around it declares the name, when the name is a member's
// (after `.`, `->` or `::`), or when no name starts there.
std::optional<ScopedDeclaration> declarationOf(const SyntaxTree& tree, std::size_t offset);

}  // namespace ScopeWalk
}  // namespace tolvan
