/*
 * Infers which containers a Zig expression, type expression or declaration refers to, as a list of
 * TypeRefs in which empty means unknown. The work has two stages: typeOf and its helpers read the
 * tree and may answer with a path of names, and materialize follows such a path through the world
 * until it reaches declared types. With a null world the second stage yields nothing and locals
 * are not consulted, so only paths come out. For names written without an object, initializerType
 * and expectedType work the other way, from the surrounding code inward. Depth counters bound the
 * recursion throughout.
 */
#include "TolvanSymbols/lang/zig/ZigTyper.h"

#include <algorithm>
#include <set>

#include "TolvanSymbols/lang/zig/ZigNames.h"
#include "TolvanSymbols/resolve/DefinitionEngine.h"
#include "TolvanSymbols/resolve/SymbolWorld.h"

namespace tolvan {
namespace {

// Keeps the order of first appearance and drops duplicates, so a type reached by two routes is
// listed once.
void appendNew(std::vector<TypeRef>& list, const TypeRef& ref) {
    if (std::find(list.begin(), list.end(), ref) == list.end()) list.push_back(ref);
}

std::optional<SyntaxNode> firstNamed(const SyntaxNode& node) {
    const std::vector<SyntaxNode> children = node.namedChildren();
    if (children.empty()) return std::nullopt;
    return children.front();
}

std::optional<SyntaxNode> lastNamed(const SyntaxNode& node) {
    const std::vector<SyntaxNode> children = node.namedChildren();
    if (children.empty()) return std::nullopt;
    return children.back();
}

// A node without an operator gives an empty string, which matches none of the operators the
// callers compare with.
std::string operatorOf(const SyntaxNode& node) {
    const std::optional<SyntaxNode> op = node.child("operator");
    return op ? op->text() : std::string();
}

bool payloadHolds(const SyntaxNode& payload, std::string_view name) {
    for (const SyntaxNode& c : payload.namedChildren())
        if (c.text() == name) return true;
    return false;
}

// The loop inputs of a for header, one group per comma-separated input.
std::vector<std::vector<SyntaxNode>> forInputs(const SyntaxNode& loop, const SyntaxNode& payload) {
    // One group exists from the start, and each comma opens another. For "(a, b)" the result is
    // {a} and {b}, so the group index equals the position of the matching capture. A group can end
    // up with no nodes or with several, which is why local checks for a size of one.
    std::vector<std::vector<SyntaxNode>> groups(1);
    bool open = false;
    for (const SyntaxNode& c : loop.children()) {
        if (!open) {
            open = c.type() == "(";
            continue;
        }
        // Only direct children are visited, so parentheses inside an input belong to that input's
        // node and do not end the header early.
        if (c.type() == ")" || c == payload) break;
        if (c.type() == ",") {
            groups.emplace_back();
        } else if (c.isNamed()) {
            groups.back().push_back(c);
        }
    }
    return groups;
}

}  // namespace

// Builds the module string under which an owner's members are filed. The file container of
// src/main gives src/main, a struct A in it gives src/main#A, and a struct B inside A gives
// src/main#A#B. materialize takes these strings apart again at the last "#".
std::string ZigTyper::ownerKey(const TypeRef& ref) {
    if (!ref.module) return ref.name;
    if (ref.name.starts_with("file ")) return *ref.module;
    return *ref.module + "#" + ref.name;
}

// The result only says "this name under that owner". It may denote a container, a field, a
// constant or a function; materialize finds out which.
TypeRef ZigTyper::memberRef(std::string_view name, const TypeRef& owner) {
    return TypeRef{.name = std::string(name),
                   .module = ownerKey(owner),
                   .exact = true,
                   .within = false,
                   .file = std::nullopt,
                   .caseSensitive = true};
}

// Pointer, optional, error union, slice and array layers are not recorded, so *T, ?T and []T all
// come out as T. The unwrapping cases below can therefore pass their operand's type through
// unchanged.
std::vector<TypeRef> ZigTyper::typeOf(const SyntaxNode& node, int depth) {
    if (depth > kMaxDepth) return {};
    const std::string& type = node.type();
    if (ZigNames::isContainer(node)) {
        const std::optional<TypeRef> ref = names_.containerRef(node);
        return ref ? std::vector<TypeRef>{*ref} : std::vector<TypeRef>{};
    }
    if (type == "identifier") {
        const std::string name = node.text();
        // A local hides a container's declaration, so it is tried first. A capture without a node
        // returns empty here instead of falling through to an outer declaration that merely shares
        // its name.
        if (world_ != nullptr) {
            if (const std::optional<ZigLocal> bound = local(name, node)) {
                switch (bound->kind) {
                    case ZigLocal::Kind::Declaration: return typeOfDeclaration(*bound->node, depth + 1);
                    case ZigLocal::Kind::Parameter: return typeOfTypeExpression(bound->node, depth + 1);
                    case ZigLocal::Kind::Capture:
                        return bound->node ? typeOf(*bound->node, depth + 1) : std::vector<TypeRef>{};
                }
            }
        }
        const auto found = names_.findDeclaration(name, node);
        if (!found) return {};
        const std::optional<TypeRef> owner = names_.containerRef(found->first);
        if (!owner) return {};
        // The declaration is not followed here. A use of Parser declared at the top of src/main
        // gives Parser in module src/main, which also lets facts describe types without a world.
        return {memberRef(name, *owner)};
    }
    if (type == "field_expression") {
        const std::optional<SyntaxNode> object = node.child("object");
        const std::optional<SyntaxNode> member = node.child("member");
        if (!object || !member) return {};
        std::vector<TypeRef> refs;
        const std::string name = member->text();
        // One ref is made per possible owner. If other is a top-level constant of src/main,
        // other.Thing becomes Thing in module src/main#other; with a world that path is then
        // followed to real types, and without one it stays as it is.
        for (const TypeRef& owner : typeOf(*object, depth + 1)) appendNew(refs, memberRef(name, owner));
        return world_ != nullptr ? materialize(refs, 0) : refs;
    }
    // A call is typed as its callee. That works because a function's member type is its return
    // type, so following the callee's ref arrives at the result.
    if (type == "call_expression") {
        const std::optional<SyntaxNode> function = node.child("function");
        return function ? typeOf(*function, depth + 1) : std::vector<TypeRef>{};
    }
    if (type == "builtin_function") return typeOfBuiltin(node, depth);
    static const std::set<std::string> wrappers = {
        "try_expression",      "parenthesized_expression", "null_coercion_expression", "dereference_expression",
        "comptime_expression", "nosuspend_expression",     "await_expression",         "catch_expression"};
    // The first named child is the operand. For a catch_expression that is the left side, so the
    // fallback value has no influence on the type.
    if (wrappers.contains(type)) {
        const std::optional<SyntaxNode> inner = firstNamed(node);
        return inner ? typeOf(*inner, depth + 1) : std::vector<TypeRef>{};
    }
    if (type == "unary_expression") {
        const std::optional<SyntaxNode> argument = node.child("argument");
        // Taking an address keeps the type, as pointers are not recorded. Other unary operators
        // give no container.
        if (operatorOf(node) != "&" || !argument) return {};
        return typeOf(*argument, depth + 1);
    }
    if (type == "binary_expression") {
        const std::optional<SyntaxNode> left = node.child("left");
        if (operatorOf(node) != "orelse" || !left) return {};
        return typeOf(*left, depth + 1);
    }
    if (type == "struct_initializer") return typeOfTypeExpression(firstNamed(node), depth + 1);
    if (type == "pointer_type" || type == "nullable_type" || type == "error_union_type" || type == "slice_type" ||
        type == "array_type")
        return typeOfTypeExpression(node, depth + 1);
    // Indexing keeps the object's type, because a slice or array type was already reduced to its
    // element.
    if (type == "index_expression") {
        const std::optional<SyntaxNode> object = node.child("object");
        return object ? typeOf(*object, depth + 1) : std::vector<TypeRef>{};
    }
    return {};
}

// Handles the builtins whose result can be read from their arguments or position; other builtins
// are unknown.
std::vector<TypeRef> ZigTyper::typeOfBuiltin(const SyntaxNode& node, int depth) {
    const std::optional<SyntaxNode> id = node.firstChild("builtin_identifier");
    const std::string name = id ? id->text() : std::string();
    std::vector<SyntaxNode> arguments;
    if (const std::optional<SyntaxNode> list = node.firstChild("arguments")) arguments = list->namedChildren();
    if (name == "@This") {
        // @This() means the nearest container around the call, so inside a nested struct it is the
        // inner one. An anonymous container has no ref and gives an empty answer.
        const std::optional<SyntaxNode> container = names_.enclosingContainer(node);
        const std::optional<TypeRef> ref = container ? names_.containerRef(*container) : std::nullopt;
        return ref ? std::vector<TypeRef>{*ref} : std::vector<TypeRef>{};
    }
    if (name == "@import") {
        if (arguments.empty() || arguments.front().type() != "string") return {};
        // The grammar may split a string into several content pieces, so they are joined before
        // the path is looked up.
        std::string imported;
        for (const SyntaxNode& c : arguments.front().namedChildren())
            if (c.type() == "string_content") imported += c.text();
        const std::optional<TypeRef> ref = names_.importRef(imported);
        return ref ? std::vector<TypeRef>{*ref} : std::vector<TypeRef>{};
    }
    if (name == "@as") {
        if (arguments.empty()) return {};
        return typeOfTypeExpression(arguments.front(), depth + 1);
    }
    // These casts change the pointer and not what is known of its target, so the operand's type is
    // kept. The operand is taken from the end of the argument list.
    if (name == "@ptrCast" || name == "@alignCast" || name == "@constCast" || name == "@volatileCast") {
        if (arguments.empty()) return {};
        return typeOf(arguments.back(), depth + 1);
    }
    return {};
}

// Peels one layer per call. The element or target type is the last named child, so for [4]Point
// the length is passed over and Point remains. What is not a layer goes to typeOf, since Zig types
// are ordinary expressions.
std::vector<TypeRef> ZigTyper::typeOfTypeExpression(const std::optional<SyntaxNode>& node, int depth) {
    if (!node || depth > kMaxDepth) return {};
    const std::string& type = node->type();
    if (type == "pointer_type" || type == "nullable_type" || type == "comptime_type_expression" ||
        type == "parenthesized_expression" || type == "slice_type" || type == "array_type")
        return typeOfTypeExpression(lastNamed(*node), depth + 1);
    // Only the success side counts: for E!T the answer comes from T, in line with try and catch
    // passing their operand's type through.
    if (type == "error_union_type") return typeOfTypeExpression(node->child("ok"), depth + 1);
    if (type == "builtin_type" || type == "error_set_declaration" || type == "anyframe_type") return {};
    return typeOf(*node, depth + 1);
}

std::vector<TypeRef> ZigTyper::typeOfDeclaration(const SyntaxNode& declaration, int depth) {
    if (depth > kMaxDepth) return {};
    const std::string& type = declaration.type();
    if (type == "function_declaration") {
        const std::optional<SyntaxNode> result = declaration.child("type");
        if (!result) return {};
        // A function returning "type" builds a container, so its useful type is that container and
        // not its written result. Other functions use the written result.
        if (result->type() != "builtin_type" || result->text() != "type")
            return typeOfTypeExpression(result, depth + 1);
        const std::optional<SyntaxNode> body = declaration.child("body");
        if (!body) return {};
        std::vector<TypeRef> answer;
        bool found = false;
        std::vector<SyntaxNode> stack{*body};
        while (!stack.empty()) {
            const SyntaxNode n = stack.back();
            stack.pop_back();
            // Containers are not entered, so a struct nested in the returned one cannot be
            // mistaken for it. returningFunction must lead back to this very declaration.
            if (ZigNames::isContainer(n)) {
                const std::optional<SyntaxNode> function = names_.returningFunction(n);
                if (function && *function == declaration) {
                    const std::optional<TypeRef> ref = names_.containerRef(n);
                    if (ref) answer = {*ref};
                    found = true;
                }
                continue;
            }
            // After a match no further nodes are expanded, and the loop just drains the stack.
            if (found) continue;
            for (const SyntaxNode& c : names_.parents().namedChildren(n)) stack.push_back(c);
        }
        return answer;
    }
    if (type == "container_field" || type == "parameter")
        return typeOfTypeExpression(declaration.child("type"), depth + 1);
    if (type == "variable_declaration") {
        // A written type wins over the initial value, which is read only when there is none.
        if (const std::optional<SyntaxNode> declared = declaration.child("type"))
            return typeOfTypeExpression(declared, depth + 1);
        const std::optional<SyntaxNode> value = ZigNames::initialValue(declaration);
        return value ? typeOf(*value, depth + 1) : std::vector<TypeRef>{};
    }
    return {};
}

// Dereferences world_, so callers must have ruled out null first; materialize and expectedType
// both do.
std::vector<TypeRef> ZigTyper::memberTypes(std::string_view name, const std::vector<TypeRef>& owners) {
    std::vector<TypeRef> gathered;
    for (const auto& [declared, member] : DefinitionEngine::members(name, owners, *world_, {}, false, false))
        for (const TypeRef& t : member.type) appendNew(gathered, t);
    return gathered;
}

// Replaces each ref by declared types. Take Thing in module src/main#other, where other is a
// constant importing src/other: the owner path is resolved first, other's member type leads to the
// file container of src/other, and Thing is then looked up there. Refs that lead nowhere are
// dropped. Depth grows along owner paths and alias chains alike, so constants that name each other
// come to an end.
std::vector<TypeRef> ZigTyper::materialize(const std::vector<TypeRef>& refs, int depth) {
    if (world_ == nullptr || refs.empty() || depth > kMaxDepth) return {};
    std::vector<TypeRef> answer;
    for (const TypeRef& r : refs) {
        if (!DefinitionEngine::declarations(r, *world_).empty()) {
            appendNew(answer, r);
            continue;
        }
        // An undeclared file has no owner to search, and a ref without a module has no path to
        // follow.
        if (r.name.starts_with("file ") || !r.module) continue;
        std::vector<TypeRef> owners;
        const std::size_t hash = r.module->rfind('#');
        if (hash == std::string::npos) {
            owners.push_back(ZigNames::fileRef(*r.module));
        } else {
            // Splitting at the last "#" peels one level: src/main#A#B becomes B in module
            // src/main#A, and the recursion handles the rest.
            owners = materialize({TypeRef{.name = r.module->substr(hash + 1),
                                          .module = r.module->substr(0, hash),
                                          .exact = true,
                                          .within = false,
                                          .file = std::nullopt,
                                          .caseSensitive = true}},
                                 depth + 1);
        }
        if (owners.empty()) continue;
        for (const TypeRef& t : materialize(memberTypes(r.name, owners), depth + 1)) appendNew(answer, t);
    }
    return answer;
}

std::vector<TypeRef> ZigTyper::initializerType(const SyntaxNode& node, int depth) {
    // The expected type of an initializer comes from the one around it; the
    // depth carries on through both, so nested initializers end at the bound
    // instead of recursing once per level of the file.
    if (depth > kMaxDepth) return {};
    const std::optional<SyntaxNode> parent = names_.parents().parentOf(node);
    if (!parent) return {};
    if (parent->type() == "assignment_expression") {
        const std::optional<SyntaxNode> left = parent->child("left");
        const std::optional<SyntaxNode> list = names_.parents().parentOf(*parent);
        const std::optional<SyntaxNode> outer =
            list && list->type() == "initializer_list" ? names_.parents().parentOf(*list) : std::nullopt;
        if (left && *left == node && outer) {
            if (outer->type() == "struct_initializer") return typeOfTypeExpression(firstNamed(*outer), depth);
            if (outer->type() == "anonymous_struct_initializer") return expectedType(*outer, depth);
            return {};
        }
    }
    return expectedType(node, depth);
}

// Looks outward from a value to learn what type its place calls for, climbing through wrappers
// that leave the type unchanged.
std::vector<TypeRef> ZigTyper::expectedType(const SyntaxNode& node, int depth) {
    if (depth > kMaxDepth) return {};
    const std::optional<SyntaxNode> parent = names_.parents().parentOf(node);
    if (!parent) return {};
    const std::string& type = parent->type();
    if (type == "call_expression") {
        const std::optional<SyntaxNode> function = parent->child("function");
        // In "const p: Point = .init(1)" the callee .init takes the type expected of the whole
        // call, which is Point. Arguments are not typed from the callee's parameters.
        if (function && *function == node) return expectedType(*parent, depth + 1);
        return {};
    }
    if (type == "try_expression" || type == "comptime_expression" || type == "nosuspend_expression" ||
        type == "parenthesized_expression")
        return expectedType(*parent, depth + 1);
    if (type == "catch_expression") {
        const std::optional<SyntaxNode> first = firstNamed(*parent);
        if (first && *first == node) return expectedType(*parent, depth + 1);
        return {};
    }
    if (type == "variable_declaration") return typeOfTypeExpression(parent->child("type"), depth + 1);
    if (type == "assignment_expression") {
        const std::optional<SyntaxNode> right = parent->child("right");
        const std::optional<SyntaxNode> left = parent->child("left");
        if (!right || !(*right == node) || !left) return {};
        // An ordinary target such as a.b is typed directly. A target without an object is a field
        // in an initializer and needs its owner found first.
        if (left->type() != "field_expression" || left->child("object")) return typeOf(*left, depth + 1);
        // Records the parent link of left, which initializerType asks for as its first step.
        names_.parents().note(*parent, {*left});
        // In Line{ .from = .{ .x = 1 } }, the inner initializer arrives here with .from on the
        // left. initializerType gives Line, and the type of its field from is then what .x is
        // looked up in.
        const std::vector<TypeRef> owners = materialize(initializerType(*left, depth + 1), 0);
        const std::optional<SyntaxNode> member = left->child("member");
        if (world_ == nullptr || owners.empty() || !member) return {};
        return memberTypes(member->text(), owners);
    }
    if (type == "binary_expression") {
        const std::string op = operatorOf(*parent);
        if (op != "==" && op != "!=") return {};
        const std::optional<SyntaxNode> left = parent->child("left");
        // A comparison gives each side the type of the other, so in "kind == .red" the name red is
        // sought in the type of kind.
        const std::optional<SyntaxNode> other = left && *left == node ? parent->child("right") : left;
        return other ? typeOf(*other, depth + 1) : std::vector<TypeRef>{};
    }
    if (type == "switch_case") {
        std::optional<SyntaxNode> arrow;
        for (const SyntaxNode& c : parent->children())
            if (c.type() == "=>") {
                arrow = c;
                break;
            }
        // Only patterns, which stand before the arrow, take the type of the switched value. The
        // result after the arrow is left unknown.
        if (!arrow || node.startByte() >= arrow->startByte()) return {};
        const std::optional<SyntaxNode> sw = names_.parents().parentOf(*parent);
        if (!sw || sw->type() != "switch_expression") return {};
        // The switched value is the first named child once a leading label is passed over.
        for (const SyntaxNode& c : sw->namedChildren())
            if (c.type() != "block_label") return typeOf(c, depth + 1);
        return {};
    }
    if (type == "return_expression") {
        // The nearest function around the return is the one it leaves, so the climb stops at the
        // first match.
        for (std::optional<SyntaxNode> at = names_.parents().parentOf(*parent); at; at = names_.parents().parentOf(*at))
            if (at->type() == "function_declaration") return typeOfTypeExpression(at->child("type"), depth + 1);
        return {};
    }
    return {};
}

// Climbs from the reference outward, and the first scope that binds the name wins. from trails one
// step behind cur, telling each scope which of its children the reference lies in.
std::optional<ZigLocal> ZigTyper::local(std::string_view name, const SyntaxNode& reference) {
    SyntaxParents& parents = names_.parents();
    const std::int64_t at = reference.startByte();
    SyntaxNode from = reference;
    for (std::optional<SyntaxNode> cur = parents.parentOf(reference); cur; from = *cur, cur = parents.parentOf(*cur)) {
        const std::string& type = cur->type();
        if (type == "source_file") return std::nullopt;
        if (ZigNames::isContainer(*cur)) {
            // A container ends the scope, except the struct a type-returning
            // function builds: its methods still see the function's locals.
            if (!names_.returningFunction(*cur)) return std::nullopt;
            continue;
        }
        if (type == "block") {
            std::optional<SyntaxNode> found;
            for (const SyntaxNode& c : cur->namedChildren()) {
                // Only declarations that start before the reference count, and the one containing
                // it is left out, so in "const x = x" the right side does not find itself.
                if (c.startByte() >= at || c.type() != "variable_declaration" || c == from) continue;
                const std::optional<SyntaxNode> declared = ZigNames::declarationName(c);
                if (declared && declared->text() == name) found = c;
            }
            if (found) return ZigLocal{ZigLocal::Kind::Declaration, found};
            continue;
        }
        if (type == "function_declaration") {
            const std::optional<SyntaxNode> parameters = cur->firstChild("parameters");
            if (!parameters) continue;
            for (const SyntaxNode& p : parameters->namedChildren()) {
                if (p.type() != "parameter") continue;
                const std::optional<SyntaxNode> declared = p.child("name");
                if (declared && declared->text() == name) return ZigLocal{ZigLocal::Kind::Parameter, p.child("type")};
            }
            continue;
        }
        if (type == "if_statement" || type == "if_expression" || type == "while_statement" ||
            type == "while_expression") {
            const std::optional<SyntaxNode> payload = cur->firstChild("payload");
            if (!payload) continue;
            const std::optional<SyntaxNode> condition = cur->child("condition");
            // A capture is not yet bound while its own condition is evaluated, so a reference
            // inside the condition continues outward.
            if (condition && *condition == from) continue;
            const std::vector<SyntaxNode> bound = payload->namedChildren();
            if (!payloadHolds(*payload, name)) continue;
            // The first capture is the unwrapped condition, so its type is read from there: in "if
            // (next) |n|", n has the type of next. Further captures are known to be local but have
            // no type.
            if (bound.front().text() == name) return ZigLocal{ZigLocal::Kind::Capture, condition};
            return ZigLocal{ZigLocal::Kind::Capture, std::nullopt};
        }
        if (type == "for_statement" || type == "for_expression") {
            const std::optional<SyntaxNode> payload = cur->firstChild("payload");
            if (!payload) continue;
            const std::vector<SyntaxNode> bound = payload->namedChildren();
            std::size_t k = 0;
            while (k < bound.size() && bound[k].text() != name) ++k;
            if (k == bound.size()) continue;
            const std::vector<std::vector<SyntaxNode>> groups = forInputs(*cur, *payload);
            // Captures pair with inputs by position. In "for (items, names) |item, name|", name
            // has index 1 and is typed from names, whose element type is the same as its own by
            // the dropping of slices.
            if (k < groups.size() && groups[k].size() == 1) return ZigLocal{ZigLocal::Kind::Capture, groups[k].front()};
            return ZigLocal{ZigLocal::Kind::Capture, std::nullopt};
        }
        if (type == "catch_expression" || type == "switch_case" || type == "else_clause" ||
            type == "errdefer_statement") {
            for (const SyntaxNode& c : cur->namedChildren())
                if (c.type() == "payload" && payloadHolds(c, name))
                    return ZigLocal{ZigLocal::Kind::Capture, std::nullopt};
            continue;
        }
    }
    return std::nullopt;
}

}  // namespace tolvan
