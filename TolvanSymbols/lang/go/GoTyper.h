#pragma once
// Types Go expressions inside one file for go to definition: finds a name's
// local declaration by walking out through blocks, clauses and signatures,
// and types identifiers, selectors, calls, conversions and literals, asking
// the symbol world for members and package-level names of other files. Made
// for one request; it guesses nothing (unknown gives an empty list).

#include <optional>
#include <string>
#include <vector>

#include "TolvanSymbols/facts/FileFacts.h"
#include "TolvanSymbols/syntax/SyntaxNode.h"

namespace tolvan {

class SymbolWorld;
struct GoNames;

class GoTyper {
public:
    // Levels 0 to 15 are typed; deeper answers are empty, which bounds chains
    // of selectors, calls and initial values. Each step of a builder chain
    // (`r.PathPrefix("/").Subrouter().HandleFunc(...)`) is a call and a
    // selector, two levels, and a local's initial value one more.
    static constexpr int kMaxDepth = 15;

    // One local declaration of a name; neither type nor value is a local of
    // unknown type, which still hides package-level names.
    struct Declared {
        std::optional<SyntaxNode> type;
        std::optional<SyntaxNode> value;
        std::size_t index = 0;  // which result of `value` the name receives
        std::int64_t line = 0;  // where the declaring name stands
        // A range clause's value variable: the ranged-over expression.
        std::optional<SyntaxNode> rangeOver;
        // A range clause's only variable: the ranged-over expression, whose
        // elements it receives where that is a channel.
        std::optional<SyntaxNode> rangeAlone;
    };

    GoTyper(const GoNames& names, const SymbolWorld& world) : names_(names), world_(world) {}

    // The innermost local declaration of `name` visible at `at`.
    std::optional<Declared> lookup(const std::string& name, const SyntaxNode& at) const;
    // The declaration of `name` in one scope's statements before `before`:
    // its first, since a short variable declaration of a name the scope
    // already declares only assigns it.
    static std::optional<Declared> inScope(const SyntaxNode& scope, const std::string& name, std::int64_t before);
    // The earlier declaration in its own scope (or its function's signature)
    // that a short variable declaration's `name` only assigns; none when the
    // statement declares the name.
    static std::optional<Declared> reused(const SyntaxNode& shortDeclaration, const std::string& name);
    // The declaration one statement makes, seen from a reference at `before`.
    static std::optional<Declared> declared(const SyntaxNode& statement, const std::string& name, std::int64_t before);
    std::vector<TypeRef> typeOf(const SyntaxNode& expression, int depth) const;
    // Whether the package really declares a type of that name (placeholders
    // and package pseudo-types have line 0 and do not count).
    bool hasType(const std::string& name, const std::string& key) const;
    // The recorded types of the members called `name` of the owners.
    std::vector<TypeRef> memberTypes(const std::string& name, const std::vector<TypeRef>& owners) const;

    // The type an expression is written with where the file spells it out (a
    // literal's, a local's declared or initial one, a range value's element,
    // an unnamed struct's field), which may be a struct type without a name;
    // a type declared inside the function stands for what it declares.
    std::optional<SyntaxNode> typeSyntax(const SyntaxNode& expression, int depth) const;
    // What a slice, array or map type holds, or a channel carries.
    static std::optional<SyntaxNode> elementType(const std::optional<SyntaxNode>& type);
    // The field `name` of an unnamed struct type, or of its pointer; an
    // embedded field is named by its type.
    static std::optional<SyntaxNode> structField(const std::optional<SyntaxNode>& type, const std::string& name);
    // The type spec of `name` that a function declares before `at` in a
    // block around it; none for package-level types.
    static std::optional<SyntaxNode> localTypeSpec(const std::string& name, const SyntaxNode& at);
    // A written type with a function's own type name replaced by what that
    // declares (a pointer to one by the pointer's target).
    static std::optional<SyntaxNode> declaredLocally(const std::optional<SyntaxNode>& type);

    const GoNames& names() const { return names_; }
    const SymbolWorld& world() const { return world_; }

private:
    std::vector<TypeRef> identifierTypes(const SyntaxNode& expression, int depth) const;
    std::vector<TypeRef> selectorTypes(const SyntaxNode& expression, int depth) const;
    std::vector<TypeRef> callTypes(const SyntaxNode& expression, int depth) const;
    std::optional<SyntaxNode> writtenType(const SyntaxNode& expression, int depth) const;
    // The element type written for what a range's only variable receives
    // from a channel; none over anything else, whose first variable is an
    // index or a key.
    std::optional<SyntaxNode> channelElement(const Declared& declared, int depth) const;

    const GoNames& names_;
    const SymbolWorld& world_;
};

}  // namespace tolvan
