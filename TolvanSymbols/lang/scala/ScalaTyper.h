#pragma once
// Type and member lookup for one Scala resolve call: which declared types a
// written name denotes from a place (owner chain, single imports, own
// packages, wildcard imports, fully qualified paths), which members of given
// types carry a name (supertypes and extension methods included), what a
// bare name or an import path denotes. Reads the current tree, its scope
// and, through the world, other files' facts and scope records. One
// instance per request and thread; member searches are bounded in depth.

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "TolvanSymbols/facts/Resolution.h"
#include "TolvanSymbols/lang/scala/ScalaScope.h"
#include "TolvanSymbols/resolve/DefinitionEngine.h"

namespace tolvan {

class SymbolWorld;
class SyntaxTree;

class ScalaTyper {
public:
    static constexpr int kMaxMemberDepth = 10;

    // Takes the file's scope from the tree's memo ("scala.scope"), or builds
    // and stores it there.
    ScalaTyper(const SyntaxTree& tree, std::string path, const SymbolWorld& world);

    const SyntaxTree& tree() const { return tree_; }
    const std::string& path() const { return path_; }
    const SymbolWorld& world() const { return world_; }
    const ScalaScope& scope() const { return scope_; }

    std::vector<TypeRef> candidates(const std::string& name, const std::string& key, const std::string& build) const;
    // The candidates under the object variant of `key` and the plain key, the
    // first variant with an answer winning.
    std::vector<TypeRef> variants(const std::string& name, const std::string& key, const std::string& build,
                                  bool objectFirst) const;
    std::vector<TypeRef> qualifiedTypes(const std::vector<std::string>& segments, const std::string& build,
                                        bool isObject) const;
    std::vector<TypeRef> resolveTypePath(const std::string& name, const std::vector<std::string>& owners,
                                         const ScalaScope& scope, bool isObject) const;
    std::vector<TypeRef> types(const std::string& name, const SyntaxNode& at, bool isObject) const;
    // The file's scope as seen from a place: inside a packaging block its
    // packages are the block's, so the block's own types are found by name.
    ScalaScope scopeFor(const ScalaContext& context) const;
    const ScalaScope* scopeOfFile(const std::string& path);
    std::vector<TypeRef> expand(const TypeRef& ref);
    std::vector<TypeRef> selfType(const SyntaxNode& definition);

    std::vector<DefinitionEngine::MemberHit> members(const std::string& name, const std::vector<TypeRef>& types,
                                                     bool superOnly);
    std::optional<Resolution> resolveMember(const std::string& name, const std::vector<TypeRef>& types, bool superOnly);
    std::vector<TypeRef> memberTypes(const std::string& name, const std::vector<TypeRef>& types);

    struct BareName {
        Resolution resolution;
        std::vector<TypeRef> receivers;
    };
    std::optional<BareName> resolveBareName(const std::string& name, const SyntaxNode& at);
    std::optional<Resolution> resolveImport(const SyntaxNode& identifier, const SyntaxNode& parent);
    std::optional<Resolution> resolveImported(const std::vector<std::string>& segments);

private:
    std::vector<DefinitionEngine::MemberHit> searchMembers(const std::vector<DeclaredType>& declarations, int depth,
                                                           bool includeOwn, std::unordered_set<std::string>& visited,
                                                           std::vector<DeclaredType>& seen, const std::string& name);
    std::vector<DefinitionEngine::MemberHit> extensionMembers(const std::string& name,
                                                              const std::vector<DeclaredType>& seen);
    std::vector<TypeRef> memberReceivers(const std::vector<std::string>& path) const;

    const SyntaxTree& tree_;
    std::string path_;
    const SymbolWorld& world_;
    ScalaScope scope_;
    std::map<std::string, ScalaScope> scopes_;
};

}  // namespace tolvan
