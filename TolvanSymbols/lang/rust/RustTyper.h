#pragma once
// Types Rust expressions for go to definition, without a compiler: follows
// local bindings to written types or initial values, fields, method results
// and associated items through the root's facts, `self` and `Self` to the
// enclosing impl or trait, and turns each named type into the references of
// its declarations joined by the impl blocks written for it elsewhere. Made
// for one request; what it cannot type gives an empty list.

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "TolvanSymbols/facts/FileFacts.h"
#include "TolvanSymbols/facts/Resolution.h"
#include "TolvanSymbols/lang/rust/RustNames.h"
#include "TolvanSymbols/syntax/SyntaxNode.h"

namespace tolvan {

class SymbolWorld;

class RustTyper {
public:
    // Levels 0 to 63 are typed; deeper answers are empty.
    static constexpr int kMaxDepth = 63;

    RustTyper(const RustNames& names, const SymbolWorld& world) : names_(names), world_(world) {}

    // Methods whose call keeps the receiver's types when none is declared.
    static const std::set<std::string, std::less<>>& passThroughMethods();
    // Associated functions and methods that give their owner's type.
    static const std::set<std::string, std::less<>>& selfTypeMethods();

    // Declarations of a target, and the references they are found by.
    std::vector<DeclaredType> declaredTypes(const std::string& name) const;
    std::vector<DeclaredType> declarations(const RustTarget& target) const;
    static std::vector<DeclaredType> select(const std::vector<DeclaredType>& declared,
                                            const std::vector<std::string>& modules,
                                            const std::optional<std::string>& fallback);
    std::vector<TypeRef> typeRefs(const std::vector<DeclaredType>& declared) const;
    std::optional<Resolution> typeResolution(const std::optional<RustTarget>& target) const;

    std::vector<TypeRef> typeOf(const SyntaxNode& expression, int depth) const;
    std::vector<TypeRef> typeOfTypeNode(const SyntaxNode& type, const SyntaxNode& at) const;
    std::vector<TypeRef> selfTypes(const SyntaxNode& at) const;
    std::vector<TypeRef> structTypes(const SyntaxNode& expression) const;
    std::vector<TypeRef> pathTypes(const SyntaxNode& path, const std::string& module) const;
    std::vector<TypeRef> memberTypes(const std::string& name, const std::vector<TypeRef>& owners,
                                     const std::set<SymbolKind>& kinds) const;
    // With several owners, those that declare the member themselves.
    std::vector<TypeRef> narrowOwners(const std::vector<TypeRef>& owners, const std::string& member,
                                      const std::set<SymbolKind>& kinds) const;
    // `type` of the first owner for a default or clone no owner declares.
    std::optional<Resolution> undeclaredSelfMethod(const std::string& name, const std::vector<TypeRef>& owners) const;

    const RustNames& names() const { return names_; }

private:
    std::vector<DeclaredType> crateDeclarations(const std::vector<DeclaredType>& declared, std::string crate,
                                                std::string path) const;
    std::vector<TypeRef> callTypes(const SyntaxNode& call, int depth) const;
    // Whether a hit for `name` in the owners is an enum's variant.
    bool namesVariant(const std::string& name, const std::vector<TypeRef>& owners) const;

    const RustNames& names_;
    const SymbolWorld& world_;
};

}  // namespace tolvan
