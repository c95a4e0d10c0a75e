#pragma once
// Types of Swift names and expressions for one resolve call: written type
// names looked up from the scopes a node sees (own module first, then
// imports, with extensions in other modules joined in), and receivers typed
// from annotations, initial values, self, closure parameters and the context
// of a leading-dot member. Made per call, reads the tree and the world only;
// typing stops past a fixed depth.

#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "TolvanSymbols/facts/FileFacts.h"
#include "TolvanSymbols/lang/swift/SwiftLocals.h"
#include "TolvanSymbols/syntax/SyntaxNode.h"

namespace tolvan {

class SymbolWorld;

class SwiftTyper {
public:
    static constexpr int kMaxDepth = 7;

    SwiftTyper(std::string base, std::vector<std::string> imports, const SymbolWorld& world)
        : base_(std::move(base)), imports_(std::move(imports)), world_(world) {}

    const std::string& base() const { return base_; }
    const SymbolWorld& world() const { return world_; }

    // Method, property and constant: what a called name may be.
    static const std::set<SymbolKind>& callableKinds();

    // Type lookup.
    struct Candidates {
        std::string module;
        std::vector<TypeRef> refs;
    };
    std::optional<Candidates> candidates(const std::string& name, const std::string& scope,
                                         const std::vector<std::string>& modules) const;
    std::vector<TypeRef> lookupType(std::string_view dotted, const std::vector<std::string>& scopes,
                                    const std::vector<std::string>& modules) const;
    static std::vector<std::string> enclosingTypePath(const SyntaxNode& node);
    static std::vector<std::string> scopes(const SyntaxNode& node);
    std::vector<TypeRef> selfType(const SyntaxNode& node) const;
    static bool isGenericParameter(const std::string& name, const SyntaxNode& node);
    std::vector<TypeRef> typeRefs(const std::string& typeName, const SyntaxNode& node) const;

    // Typing.
    std::vector<TypeRef> type(const SyntaxNode& expression, int depth) const;
    std::vector<TypeRef> type(const SwiftLocal& local, int depth) const;
    std::vector<TypeRef> memberTypes(const std::string& name, const std::vector<TypeRef>& owners,
                                     const std::set<SymbolKind>& kinds) const;
    std::vector<TypeRef> narrowOwners(const std::string& name, const std::vector<TypeRef>& owners,
                                      const std::set<SymbolKind>& kinds) const;
    std::vector<TypeRef> contextType(const SyntaxNode& prefixExpression) const;

private:
    bool isVisible(const std::string& moduleKey) const;
    std::vector<TypeRef> callType(const SyntaxNode& call, int depth) const;

    std::string base_;
    std::vector<std::string> imports_;
    const SymbolWorld& world_;
};

}  // namespace tolvan
