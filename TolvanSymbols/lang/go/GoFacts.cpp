/*
 * Turns one parsed Go file into facts: its types with members and embedded types, its functions,
 * and a pseudo-type that holds the package-level names. facts() walks the top-level declarations
 * once and gathers types in a table, because a method may stand before its type. Type expressions
 * go through typeRefs when a directly named type is wanted and through valueRefs when containers
 * count too. valueRefs puts one kElementMark before the name for each container layer, and
 * elementsOf takes one off again. GoNames supplies the module key, the import lookup and the
 * builtin names.
 */
#include "TolvanSymbols/lang/go/GoFacts.h"

#include <algorithm>
#include <utility>

#include "TolvanSymbols/lang/go/GoNames.h"
#include "TolvanSymbols/syntax/SyntaxTree.h"

namespace tolvan::GoFacts {
namespace {

// The nullopt for a node without named children is what ends the peeling loops when the source is
// incomplete.
std::optional<SyntaxNode> goFirstNamed(const SyntaxNode& node) {
    const std::vector<SyntaxNode> children = node.namedChildren();
    return children.empty() ? std::nullopt : std::optional<SyntaxNode>(children.front());
}

MemberFacts goMember(const SyntaxNode& name, SymbolKind kind, std::vector<TypeRef> type) {
    return MemberFacts{name.text(), kind, name.line(), false, std::move(type)};
}

// Declared types by name with the order of first appearance.
struct GoTypeTable {
    // The map sorts by name, so the source order is held apart in `order`. Both must change
    // together: a name goes into `order` once, when its entry is created, and the final loop looks
    // each one up with at().
    std::map<std::string, TypeFacts> byName;
    std::vector<std::string> order;

    // A later declaration of a name takes over the entry but keeps the
    // members gathered so far after its own, so fields precede methods
    // declared above the struct.
    void merge(TypeFacts facts) {
        const auto it = byName.find(facts.name);
        if (it == byName.end()) {
            // The name is copied here before the facts are moved away on the next line.
            order.push_back(facts.name);
            byName.emplace(facts.name, std::move(facts));
            return;
        }
        std::vector<MemberFacts> members = std::move(facts.members);
        members.insert(members.end(), it->second.members.begin(), it->second.members.end());
        facts.members = std::move(members);
        // The entry keeps its place in `order`, while kind, line and supers come from the new
        // declaration. With a method Close above `type File struct { fd int }`, the line-0
        // placeholder becomes the real struct with members fd, Close.
        it->second = std::move(facts);
    }
};

// Records the names of one var or const spec, with the written type if it resolves and otherwise
// the type read from the initial value.
void goSpecMembers(const SyntaxNode& spec, const GoNames& names, TypeFacts& package) {
    const std::vector<TypeRef> declared = valueRefs(spec.child("type"), names);
    std::vector<SyntaxNode> values;
    if (const std::optional<SyntaxNode> value = spec.child("value")) values = value->namedChildren();
    std::vector<SyntaxNode> ids;
    for (const SyntaxNode& c : spec.namedChildren())
        if (c.type() == "identifier" && c.fieldName() == "name") ids.push_back(c);
    for (std::size_t i = 0; i < ids.size(); ++i) {
        // Values are paired with names by position, which holds only when the counts agree. `var
        // a, b = &A{}, &B{}` gives A and B, while `var a, b = f()` has one value for two names and
        // stays untyped. The same test keeps values[i] in range.
        std::vector<TypeRef> type =
            !declared.empty() || values.size() != ids.size() ? declared : valueTypes(values[i], names);
        // Variables are recorded as constants too: both are package-level values.
        package.members.push_back(goMember(ids[i], SymbolKind::Constant, std::move(type)));
    }
}

void goStructMembers(const SyntaxNode& structType, const GoNames& names, TypeFacts& facts) {
    const std::optional<SyntaxNode> list = structType.firstChild("field_declaration_list");
    if (!list) return;
    for (const SyntaxNode& field : list->namedChildren()) {
        if (field.type() != "field_declaration") continue;
        const std::optional<SyntaxNode> typeNode = field.child("type");
        const std::vector<TypeRef> ft = typeRefs(typeNode, names);
        bool named = false;
        for (const SyntaxNode& c : field.namedChildren()) {
            if (c.type() != "field_identifier") continue;
            named = true;
            // One declaration may list several names, as in `x, y *Point`, and each gets the same
            // type. Where no type is named directly, as in `[]Point`, the marked container form is
            // used.
            facts.members.push_back(goMember(c, SymbolKind::Property, ft.empty() ? valueRefs(typeNode, names) : ft));
        }
        if (named) continue;
        // A field without a name is embedded. Its type joins the supers, so that its promoted
        // members can be found through them.
        facts.supers.insert(facts.supers.end(), ft.begin(), ft.end());
        // Go also lets the embedded value be reached by its type name: embedding `*store.Base`
        // adds a property Base. This happens even when the type gave no reference, for instance
        // because its import is not known.
        if (const std::optional<SyntaxNode> embedded = embeddedName(typeNode))
            facts.members.push_back(goMember(*embedded, SymbolKind::Property, ft));
    }
}

void goInterfaceMembers(const SyntaxNode& interfaceType, const GoNames& names, TypeFacts& facts) {
    for (const SyntaxNode& e : interfaceType.namedChildren()) {
        if (e.type() == "method_elem") {
            if (const std::optional<SyntaxNode> name = e.child("name"))
                facts.members.push_back(goMember(*name, SymbolKind::Method, resultTypes(e, names)));
        } else if (e.type() == "type_elem") {
            // A union of several types embeds nothing nameable.
            const std::vector<SyntaxNode> parts = e.namedChildren();
            if (parts.size() != 1) continue;
            const std::vector<TypeRef> refs = typeRefs(parts.front(), names);
            facts.supers.insert(facts.supers.end(), refs.begin(), refs.end());
        }
    }
}

}  // namespace

// Builds a reference into this file's own package. Builtin names give nullopt, since they have no
// declaration there to lead to.
std::optional<TypeRef> localTypeRef(const std::string& name, const GoNames& names) {
    if (GoNames::builtinTypes().contains(name)) return std::nullopt;
    return TypeRef{.name = name, .module = names.module, .exact = true, .within = false, .caseSensitive = true};
}

// Finds the one named type behind pointers, parentheses and type arguments, so the list has at
// most one entry. `*store.List[Item]` is peeled to List in the directory imported as store, and
// Item is dropped. Slices, maps, functions and the like give an empty list.
std::vector<TypeRef> typeRefs(const std::optional<SyntaxNode>& type, const GoNames& names) {
    // Pointers and parentheses nest without limit in the source, so they
    // are peeled in a loop rather than by recursion.
    std::optional<SyntaxNode> node = type;
    while (node) {
        const std::string& kind = node->type();
        if (kind == "type_identifier") {
            const std::optional<TypeRef> ref = localTypeRef(node->text(), names);
            return ref ? std::vector<TypeRef>{*ref} : std::vector<TypeRef>{};
        }
        if (kind == "pointer_type" || kind == "parenthesized_type") {
            node = goFirstNamed(*node);
        } else if (kind == "generic_type") {
            node = node->child("type");
        } else if (kind == "qualified_type") {
            const std::optional<SyntaxNode> package = node->child("package");
            const std::optional<SyntaxNode> member = node->child("name");
            if (!package || !member) return {};
            // The source writes the package's local name, while references carry the module key,
            // so a name that the import lookup can't place ends the search.
            const std::optional<std::string> key = names.importDir(package->text());
            if (!key) return {};
            return {
                TypeRef{.name = member->text(), .module = *key, .exact = true, .within = false, .caseSensitive = true}};
        } else {
            return {};
        }
    }
    return {};
}

// Like typeRefs, but also looks inside containers and records how deep the type was found.
// `[]map[string]*User` passes a slice and a map, so User comes back with two marks before its
// name; a plain `*User` has none.
std::vector<TypeRef> valueRefs(const std::optional<SyntaxNode>& type, const GoNames& names) {
    std::vector<TypeRef> named = typeRefs(type, names);
    if (!named.empty()) return named;
    // Containers nest without limit in the source too: peeled in a loop.
    std::string marks;
    std::optional<SyntaxNode> node = type;
    while (node) {
        const std::string& kind = node->type();
        // A pointer or parenthesis is no container, so it adds no mark: `*[]User` has the same
        // single mark as `[]User`.
        if (kind == "pointer_type" || kind == "parenthesized_type") {
            node = goFirstNamed(*node);
            continue;
        }
        std::optional<SyntaxNode> element;
        if (kind == "slice_type" || kind == "array_type" || kind == "implicit_length_array_type")
            element = node->child("element");
        else if (kind == "map_type" || kind == "channel_type") element = node->child("value");
        // Any other kind, such as a function or an inline struct, has no element to step into and
        // ends the search with no types.
        if (!element) break;
        marks += kElementMark;
        node = element;
        if (std::vector<TypeRef> found = typeRefs(node, names); !found.empty()) {
            for (TypeRef& ref : found) ref.name = marks + ref.name;
            return found;
        }
    }
    return {};
}

// Undoes one container layer, as indexing or ranging does: a name with two marks keeps one, and a
// name with one mark becomes the plain type. References without a mark are not containers and are
// dropped, and so are repeats.
std::vector<TypeRef> elementsOf(const std::vector<TypeRef>& refs) {
    std::vector<TypeRef> out;
    for (const TypeRef& ref : refs) {
        if (!ref.name.starts_with(kElementMark)) continue;
        TypeRef element = ref;
        element.name.erase(0, kElementMark.size());
        if (std::find(out.begin(), out.end(), element) == out.end()) out.push_back(std::move(element));
    }
    return out;
}

std::vector<TypeRef> resultTypes(const SyntaxNode& declaration, const GoNames& names) {
    const std::optional<SyntaxNode> result = declaration.child("result");
    if (!result) return {};
    // A single result without parentheses is the type itself. For a list such as `(*User, error)`
    // only the first declaration counts, which gives User.
    if (result->type() != "parameter_list") return valueRefs(result, names);
    const std::optional<SyntaxNode> first = result->firstChild("parameter_declaration");
    return first ? valueRefs(first->child("type"), names) : std::vector<TypeRef>{};
}

// Reads a type from the value's syntax alone. `&User{}` steps through the "&" to the literal and
// gives User. Other operators and ordinary calls give nothing, since their type isn't written in
// the expression.
std::vector<TypeRef> valueTypes(const SyntaxNode& expression, const GoNames& names) {
    std::optional<SyntaxNode> node = expression;
    while (node) {
        const std::string& kind = node->type();
        if (kind == "composite_literal") return typeRefs(node->child("type"), names);
        if (kind == "unary_expression") {
            const std::optional<SyntaxNode> op = node->child("operator");
            if (!op || op->text() != "&") return {};
            node = node->child("operand");
        } else if (kind == "call_expression") {
            const std::optional<SyntaxNode> function = node->child("function");
            const std::optional<SyntaxNode> arguments = node->child("arguments");
            if (!function || !arguments) return {};
            // make builds slices, maps and channels, so its argument needs the marked form:
            // `make([]User, 0)` gives User with one mark. For `new(User)` the plain name is
            // enough, because pointers aren't marked.
            if (function->text() == "make") return valueRefs(goFirstNamed(*arguments), names);
            if (function->text() != "new") return {};
            return typeRefs(goFirstNamed(*arguments), names);
        } else {
            return {};
        }
    }
    return {};
}

// Gives the name under which a method is filed: `func (s *Stack[T]) Push(v T)` belongs to Stack.
// The pointer and the type arguments are removed so that the result equals the name in the type's
// declaration.
std::optional<std::string> receiverTypeName(const SyntaxNode& method) {
    const std::optional<SyntaxNode> receiver = method.child("receiver");
    if (!receiver) return std::nullopt;
    const std::optional<SyntaxNode> parameter = receiver->firstChild("parameter_declaration");
    if (!parameter) return std::nullopt;
    std::optional<SyntaxNode> t = parameter->child("type");
    while (t && (t->type() == "pointer_type" || t->type() == "parenthesized_type")) t = goFirstNamed(*t);
    if (t && t->type() == "generic_type") t = t->child("type");
    if (!t || t->type() != "type_identifier") return std::nullopt;
    return t->text();
}

// Returns the name node, not its text, so that the member gets the line of the embedding. Unlike
// typeRefs, it needs no import lookup and doesn't filter builtin names.
std::optional<SyntaxNode> embeddedName(const std::optional<SyntaxNode>& type) {
    std::optional<SyntaxNode> node = type;
    while (node) {
        const std::string& kind = node->type();
        if (kind == "type_identifier") return node;
        if (kind == "pointer_type") node = goFirstNamed(*node);
        else if (kind == "qualified_type") return node->child("name");
        else if (kind == "generic_type") node = node->child("type");
        else return std::nullopt;
    }
    return std::nullopt;
}

std::optional<TypeFacts> typeFacts(const SyntaxNode& spec, const GoNames& names) {
    const std::optional<SyntaxNode> name = spec.child("name");
    const std::optional<SyntaxNode> type = spec.child("type");
    if (!name || !type) return std::nullopt;
    // Kind Type stands for what is neither struct nor interface, such as `type ID string`. Such a
    // type has no members here until its methods are added.
    TypeFacts facts{.name = name->text(), .module = names.module, .kind = SymbolKind::Type, .line = name->line()};
    if (type->type() == "struct_type") {
        facts.kind = SymbolKind::Class;
        goStructMembers(*type, names, facts);
    } else if (type->type() == "interface_type") {
        facts.kind = SymbolKind::Interface;
        goInterfaceMembers(*type, names, facts);
    }
    return facts;
}

FileFacts facts(const SyntaxTree& tree, std::string_view path) {
    const GoNames names = GoNames::of(tree, path, nullptr);
    const std::string& key = names.module;
    // The space in "package " can't occur in a Go identifier, so this entry can't clash with a
    // declared type. It is kept out of the table and appended last.
    TypeFacts package{.name = "package " + key, .module = key, .kind = SymbolKind::Type, .line = 0};
    // The clause's line lets an import path lead to the package clause.
    package.members.push_back(MemberFacts{"package " + names.clause, SymbolKind::Type, names.clauseLine, false, {}});
    GoTypeTable table;
    FileFacts out;
    for (const SyntaxNode& c : tree.root().namedChildren()) {
        const std::string& kind = c.type();
        if (kind == "type_declaration") {
            for (const SyntaxNode& d : c.namedChildren()) {
                if (d.type() == "type_spec") {
                    if (std::optional<TypeFacts> spec = typeFacts(d, names)) table.merge(std::move(*spec));
                } else if (d.type() == "type_alias") {
                    const std::optional<SyntaxNode> name = d.child("name");
                    if (!name) continue;
                    // Through its supers an alias shows the aliased type's members.
                    table.merge(TypeFacts{.name = name->text(),
                                          .module = key,
                                          .kind = SymbolKind::Type,
                                          .line = name->line(),
                                          .supers = typeRefs(d.child("type"), names)});
                }
            }
        } else if (kind == "method_declaration") {
            const std::optional<SyntaxNode> name = c.child("name");
            const std::optional<std::string> receiver = name ? receiverTypeName(c) : std::nullopt;
            // A missing name also leaves the receiver empty, so this one check covers both, and
            // `*name` holds a value further down.
            if (!receiver) continue;
            if (!table.byName.contains(*receiver)) {
                // The type is declared in another file of the package: a
                // line-0 placeholder carries the method.
                table.order.push_back(*receiver);
                // The type may also be declared further down in this file. merge then replaces the
                // placeholder's kind and line and keeps the methods gathered under it.
                table.byName.emplace(*receiver, TypeFacts{.name = *receiver, .module = key, .kind = SymbolKind::Class});
            }
            table.byName.at(*receiver).members.push_back(goMember(*name, SymbolKind::Method, resultTypes(c, names)));
        } else if (kind == "function_declaration") {
            const std::optional<SyntaxNode> name = c.child("name");
            if (!name) continue;
            // A function is listed twice, as a member of the package and among the file's
            // functions. The copy into the package must come before the move.
            MemberFacts function = goMember(*name, SymbolKind::Function, resultTypes(c, names));
            package.members.push_back(function);
            out.functions.push_back(std::move(function));
        } else if (kind == "var_declaration" || kind == "const_declaration") {
            for (const SyntaxNode& d : c.namedChildren()) {
                // Specs may sit directly under the declaration or, for a parenthesised var group,
                // one level deeper in a list, so both shapes are read.
                if (d.type() == "var_spec" || d.type() == "const_spec") {
                    goSpecMembers(d, names, package);
                } else if (d.type() == "var_spec_list") {
                    for (const SyntaxNode& spec : d.namedChildren())
                        if (spec.type() == "var_spec") goSpecMembers(spec, names, package);
                }
            }
        }
    }
    // Moving the entries out is possible because each name occurs only once in `order`; a repeated
    // name would yield an emptied entry the second time.
    for (const std::string& name : table.order) out.types.push_back(std::move(table.byName.at(name)));
    out.types.push_back(std::move(package));
    return out;
}

}  // namespace tolvan::GoFacts
