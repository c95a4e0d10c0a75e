/*
 * Turns Zig syntax trees into the facts a file declares and answers which member an identifier
 * refers to. Facts are built without a world, so the member types they carry can be unresolved
 * paths of names, such as Thing in module src/main#other, to be followed later when a world is at
 * hand. Resolving creates a typer with the world, types the object of a field access or finds the
 * container declaring a bare name, and returns owners together with the member's name. Each facts
 * call builds its own ZigNames, while resolve calls share one through the tree's memo.
 */
#include "TolvanSymbols/lang/zig/ZigReferences.h"

#include <any>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "TolvanSymbols/lang/zig/ZigNames.h"
#include "TolvanSymbols/lang/zig/ZigTyper.h"
#include "TolvanSymbols/syntax/SyntaxTree.h"

namespace tolvan {
namespace {

constexpr const char* kZigNamesMemo = "zig.names";

// Declarations go to members. The operand of a usingnamespace goes to supers, since it brings in
// names that the container does not spell out itself.
struct ZigMembers {
    std::vector<MemberFacts> members;
    std::vector<TypeRef> supers;
};

// Reads direct children only, so what a nested struct declares waits for that struct's own call.
// When functions is given it also receives each function; facts passes a list for the root alone,
// which keeps methods out of FileFacts::functions.
ZigMembers zigMembers(const SyntaxNode& container, ZigNames& names, ZigTyper& typer,
                      std::vector<MemberFacts>* functions) {
    ZigMembers out;
    for (const SyntaxNode& c : names.parents().namedChildren(container)) {
        const std::string& type = c.type();
        if (type == "variable_declaration" || type == "function_declaration" || type == "container_field") {
            const std::optional<SyntaxNode> name = ZigNames::declarationName(c);
            // The grammar reads an empty container body as one field whose
            // name is empty; it declares nothing.
            if (!name || name->startByte() == name->endByte()) continue;
            // Constant is left for a variable_declaration whose value is not a container. A name
            // bound to an enum is still a Class as a member; the Enum kind appears only on the
            // enum's own TypeFacts.
            SymbolKind kind = SymbolKind::Constant;
            if (type == "function_declaration") {
                kind = SymbolKind::Function;
            } else if (type == "container_field") {
                kind = SymbolKind::Property;
            } else if (const auto value = ZigNames::initialValue(c); value && ZigNames::isContainer(*value)) {
                kind = SymbolKind::Class;
            }
            MemberFacts member{name->text(), kind, name->line(), false, typer.typeOfDeclaration(c, 0)};
            // The copy for functions must be taken before the next line moves member away.
            if (type == "function_declaration" && functions != nullptr) functions->push_back(member);
            out.members.push_back(std::move(member));
        } else if (type == "using_namespace_declaration") {
            const std::vector<SyntaxNode> inner = c.namedChildren();
            if (inner.empty()) continue;
            const std::vector<TypeRef> supers = typer.typeOf(inner.front(), 0);
            out.supers.insert(out.supers.end(), supers.begin(), supers.end());
        }
    }
    return out;
}

// A container without a ref is anonymous and yields no type, yet the walk in facts still descends
// into it, so named containers further in are not lost.
void emitContainer(const SyntaxNode& node, ZigNames& names, ZigTyper& typer, std::vector<TypeFacts>& types) {
    if (!ZigNames::isContainer(node)) return;
    const std::optional<TypeRef> ref = names.containerRef(node);
    if (!ref) return;
    ZigMembers members = zigMembers(node, names, typer, nullptr);
    std::int64_t line = node.line();
    if (const std::optional<SyntaxNode> parent = names.parents().parentOf(node)) {
        if (parent->type() == "variable_declaration") {
            if (const auto name = ZigNames::declarationName(*parent)) line = name->line();
        } else if (const auto function = names.returningFunction(node)) {
            if (const auto name = function->child("name")) line = name->line();
        }
    }
    types.push_back(TypeFacts{.name = ref->name,
                              .module = *ref->module,
                              .kind = node.type() == "enum_declaration" ? SymbolKind::Enum : SymbolKind::Class,
                              .line = line,
                              .supers = std::move(members.supers),
                              .interfaces = {},
                              .members = std::move(members.members)});
}

// Path and world are used only when the tree holds no ZigNames yet. Later calls get the kept
// object with its cached ids and parents, so a tree has to be asked about under one path.
std::shared_ptr<ZigNames> namesFor(const SyntaxTree& tree, std::string_view path, const SymbolWorld& world) {
    // The memo is the tree's own scratch space: one caller at a time.
    auto& memo = const_cast<SyntaxTree&>(tree).memo();
    std::shared_ptr<ZigNames> names;
    if (const auto it = memo.find(kZigNamesMemo); it != memo.end())
        if (const auto* kept = std::any_cast<std::shared_ptr<ZigNames>>(&it->second)) names = *kept;
    if (!names) names = std::make_shared<ZigNames>(tree, path, &world);
    memo[kZigNamesMemo] = names;
    return names;
}

// Tells a name being introduced from a name being used. In "const a = b" only a is the first named
// child, so b goes on to be resolved. Under a payload, a label or an error set, each direct child
// counts as introduced.
bool isDeclaredName(const SyntaxNode& node, const SyntaxNode& parent, ZigNames& names) {
    const std::string& type = parent.type();
    if (type == "variable_declaration") {
        const std::vector<SyntaxNode> children = parent.namedChildren();
        return !children.empty() && children.front() == node;
    }
    if (type == "function_declaration" || type == "parameter" || type == "container_field")
        return names.parents().fieldNameOf(node) == "name";
    return type == "payload" || type == "block_label" || type == "break_label" || type == "error_set_declaration";
}

Resolution memberOf(std::vector<TypeRef> owners, std::string name) {
    return Resolution{Resolution::Member{std::move(owners), std::move(name), {}}};
}

}  // namespace

FileFacts ZigReferences::facts(const SyntaxTree& tree, std::string_view path) const {
    ZigNames names(tree, path, nullptr);
    ZigTyper typer(names, nullptr);
    FileFacts facts;
    const SyntaxNode root = tree.root();
    ZigMembers top = zigMembers(root, names, typer, &facts.functions);
    // The "file " prefix is tested by ZigTyper::ownerKey and materialize, so its spelling must
    // stay the same in all of them.
    facts.types.push_back(TypeFacts{.name = "file " + names.module(),
                                    .module = names.module(),
                                    .kind = SymbolKind::Class,
                                    .line = 0,
                                    .supers = std::move(top.supers),
                                    .interfaces = {},
                                    .members = std::move(top.members)});
    // An explicit stack keeps deep nesting off the call stack. The last child is popped first, so
    // for structs A and B declared in that order, B is emitted before A; types is not in source
    // order.
    std::vector<SyntaxNode> stack{root};
    while (!stack.empty()) {
        const SyntaxNode node = stack.back();
        stack.pop_back();
        emitContainer(node, names, typer, facts.types);
        for (const SyntaxNode& c : names.parents().namedChildren(node)) stack.push_back(c);
    }
    return facts;
}

std::optional<Resolution> ZigReferences::resolve(const SyntaxTree& tree, std::size_t offset, std::string_view path,
                                                 const SymbolWorld& world) const {
    const std::optional<SyntaxNode> node = tree.node(static_cast<std::int64_t>(offset));
    if (!node || node->type() != "identifier") return std::nullopt;
    const std::shared_ptr<ZigNames> names = namesFor(tree, path, world);
    const std::optional<SyntaxNode> parent = names->parents().parentOf(*node);
    if (!parent) return std::nullopt;
    ZigTyper typer(*names, &world);
    std::string name = node->text();

    // With an object, as in a.b, the owners are the object's types. Without one, as in .b, the
    // owner is whatever type the surrounding code expects at that place.
    if (parent->type() == "field_expression" && names->parents().fieldNameOf(*node) == "member") {
        const std::optional<SyntaxNode> object = parent->child("object");
        const std::vector<TypeRef> owners = object ? typer.materialize(typer.typeOf(*object, 0), 0)
                                                   : typer.materialize(typer.initializerType(*parent), 0);
        if (owners.empty()) return std::nullopt;
        return memberOf(owners, std::move(name));
    }
    if (isDeclaredName(*node, *parent, *names)) return std::nullopt;
    // Locals are checked before containers because they are nearer. Stopping here keeps a
    // parameter from being answered as a container's declaration of the same name.
    if (typer.local(name, *node)) return std::nullopt;
    const auto found = names->findDeclaration(name, *node);
    if (!found) return std::nullopt;
    const std::optional<TypeRef> owner = names->containerRef(found->first);
    if (!owner) return std::nullopt;
    return memberOf({*owner}, std::move(name));
}

}  // namespace tolvan
