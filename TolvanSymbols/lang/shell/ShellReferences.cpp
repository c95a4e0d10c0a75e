#include "TolvanSymbols/lang/shell/ShellReferences.h"

#include <algorithm>

#include "TolvanSymbols/lang/SyntaxWalk.h"
#include "TolvanSymbols/lang/shell/ShellFactsCollector.h"
#include "TolvanSymbols/lang/shell/ShellPaths.h"
#include "TolvanSymbols/packs/ShellFramework.h"
#include "TolvanSymbols/resolve/DefinitionEngine.h"
#include "TolvanSymbols/resolve/SymbolWorld.h"
#include "TolvanSymbols/syntax/SyntaxTree.h"

namespace tolvan {
namespace {

struct NamedReference {
    std::string name;
    std::set<SymbolKind> kinds;
};

std::optional<NamedReference> namedAt(const SyntaxNode& node) {
    if (node.type() == "variable_name") return NamedReference{node.text(), {SymbolKind::Constant}};
    if (node.type() != "word") return std::nullopt;
    const std::optional<SyntaxNode> parent = node.parent();
    if (!parent) return std::nullopt;
    const std::string& type = parent->type();
    if (type == "command") {
        if (node.fieldName() != "argument") return std::nullopt;
    } else if (type != "command_name" && type != "function_definition") {
        return std::nullopt;
    }
    std::string name = node.text();
    if (name.starts_with('\\')) name.erase(0, 1);
    return NamedReference{std::move(name), {SymbolKind::Function}};
}

std::optional<Resolution> memberIn(std::vector<TypeRef> owners, const NamedReference& named,
                                   const SymbolWorld& world) {
    if (owners.empty() || DefinitionEngine::members(named.name, owners, world, named.kinds, false, false).empty())
        return std::nullopt;
    return Resolution{Resolution::Member{std::move(owners), named.name, named.kinds}};
}

std::optional<Resolution> inSiblings(std::string_view path, const NamedReference& named, const SymbolWorld& world) {
    std::vector<std::string> siblings;
    for (const DeclaredType& d : world.types("(sh dir) " + ShellPaths::folderOf(path)))
        if (d.facts.module != path) siblings.push_back(d.facts.module);
    std::sort(siblings.begin(), siblings.end());
    std::vector<TypeRef> kept;
    for (const std::string& sibling : siblings) {
        bool declares = false;
        for (const DeclaredType& d : world.types("(sh) " + ShellPaths::lastComponent(sibling))) {
            if (d.facts.module != sibling) continue;
            declares = std::any_of(d.facts.members.begin(), d.facts.members.end(), [&](const MemberFacts& m) {
                return m.name == named.name && named.kinds.contains(m.kind);
            });
            if (declares) break;
        }
        TypeRef ref = ShellPaths::fileRef(sibling);
        if (declares && std::find(kept.begin(), kept.end(), ref) == kept.end()) kept.push_back(std::move(ref));
    }
    if (kept.empty()) return std::nullopt;
    return Resolution{Resolution::Member{std::move(kept), named.name, named.kinds}};
}

}  // namespace

FileFacts ShellReferences::facts(const SyntaxTree& tree, std::string_view path) const {
    ShellFactsCollector collector{std::string(path)};
    collector.walk(tree.root());
    collector.scanSources(tree);
    if (tree.root().hasError()) collector.scanLines(tree);
    return collector.fileFacts();
}

std::optional<Resolution> ShellReferences::resolve(const SyntaxTree& tree, std::size_t offset, std::string_view path,
                                                   const SymbolWorld& world) const {
    const std::optional<SyntaxNode> node = tree.node(static_cast<std::int64_t>(offset));
    if (!node) return std::nullopt;
    const std::optional<NamedReference> named = namedAt(*node);
    if (!named || named->name.empty()) return std::nullopt;

    std::optional<SyntaxNode> function;
    for (const SyntaxNode& up : SyntaxWalk::ancestors(*node))
        if (up.type() == "function_definition") {
            function = up;
            break;
        }
    if (function)
        if (const auto name = function->child("name"))
            if (auto found = memberIn({ShellFactsCollector::scopeRef(path, name->line())}, *named, world)) return found;

    if (auto found = memberIn({ShellPaths::fileRef(path)}, *named, world)) return found;

    std::vector<std::string> implicit;
    for (const ShellFramework::Description& framework : ShellFramework::all())
        for (std::string& file : ShellFramework::frameworkFiles(path, world, framework))
            if (file != path) implicit.push_back(std::move(file));
    std::vector<TypeRef> owners;
    for (const std::string& file : implicit) owners.push_back(ShellPaths::fileRef(file));
    if (auto found = memberIn(std::move(owners), *named, world)) return found;

    return inSiblings(path, *named, world);
}

}  // namespace tolvan
