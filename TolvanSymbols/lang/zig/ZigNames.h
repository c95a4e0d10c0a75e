#pragma once
// What one Zig file calls things: the file is a container whose identity is
// its module path (src/main.zig is src/main), every struct, enum, union or
// opaque bound to a name is a container named by the "#"-joined path of
// names under it, and @import strings name other files' containers through
// relative paths or the build script's modules. Also answers which
// declaration a name finds from a node, container by container outward.
// Belongs to one tree and one thread (ids and parents are cached here).

#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>

#include "TolvanSymbols/facts/FileFacts.h"
#include "TolvanSymbols/lang/walks/SyntaxParents.h"
#include "TolvanSymbols/lang/zig/ZigBuildMap.h"
#include "TolvanSymbols/syntax/SyntaxNode.h"

namespace tolvan {

class SymbolWorld;
class SyntaxTree;

class ZigNames {
public:
    // Ids nest at most this deep; deeper containers count as anonymous, so
    // a pathological file cannot make ids whose total size grows with the
    // square of its depth.
    static constexpr std::size_t kMaxContainerNesting = 256;

    ZigNames(const SyntaxTree& tree, std::string_view path, const SymbolWorld* world);

    const std::string& path() const { return path_; }
    const std::string& module() const { return module_; }
    const std::string& dir() const { return dir_; }
    const ZigBuildMap& build() const { return *build_; }
    SyntaxParents& parents() { return parents_; }

    static const std::set<std::string>& containerTypes();
    static bool isContainer(const SyntaxNode& node) { return containerTypes().contains(node.type()); }
    static std::optional<SyntaxNode> declarationName(const SyntaxNode& declaration);
    static std::optional<SyntaxNode> initialValue(const SyntaxNode& declaration);
    static std::optional<SyntaxNode> findMember(std::string_view name, const SyntaxNode& container);
    // The TypeRef of a file's own container.
    static TypeRef fileRef(std::string_view module);

    std::optional<SyntaxNode> enclosingContainer(const SyntaxNode& node);
    std::optional<SyntaxNode> returningFunction(const SyntaxNode& container);
    // (container, declaration) of the nearest declaration of `name`.
    std::optional<std::pair<SyntaxNode, SyntaxNode>> findDeclaration(std::string_view name, const SyntaxNode& from);
    std::optional<std::string> containerId(const SyntaxNode& container);
    std::optional<TypeRef> containerRef(const SyntaxNode& container);
    // The container an @import string names.
    std::optional<TypeRef> importRef(std::string_view imported) const;

private:
    std::optional<std::string> ownName(const SyntaxNode& container, const SyntaxNode& parent);

    std::string path_;
    std::string module_;
    std::string dir_;
    std::shared_ptr<const ZigBuildMap> build_;
    std::unordered_map<std::int64_t, std::optional<std::string>> ids_;
    SyntaxParents parents_;
};

}  // namespace tolvan
