/*
 * Answers what the name at an offset of a Rust tree refers to. resolve finds the node, builds a
 * typer on the file's name model and hands the node on by its type: field names are looked up on
 * the type of their owner, while other names pass through a chain of checks for module files,
 * paths, types, local bindings and use trees. The order of that chain matters, because an early
 * check takes cases that a later one would answer differently. An empty optional means that no
 * answer was found here, whereas Outside is itself an answer: there is no place in the project to
 * go to.
 */
#include "TolvanSymbols/lang/rust/RustReferences.h"

#include <cctype>
#include <set>

#include "TolvanSymbols/lang/rust/RustBindings.h"
#include "TolvanSymbols/lang/rust/RustFacts.h"
#include "TolvanSymbols/lang/rust/RustNames.h"
#include "TolvanSymbols/lang/rust/RustTypeExpressions.h"
#include "TolvanSymbols/lang/rust/RustTyper.h"
#include "TolvanSymbols/lang/walks/SyntaxWalk.h"
#include "TolvanSymbols/resolve/SymbolWorld.h"
#include "TolvanSymbols/syntax/SyntaxTree.h"

namespace tolvan {
namespace {

using Kinds = std::set<SymbolKind>;

// Under these parents the `name` field is the declaration itself, so rustName gives it no target.
const std::set<std::string, std::less<>> kRustDeclarationItems = {
    "struct_item", "enum_item",   "union_item", "trait_item", "function_item", "function_signature_item",
    "const_item",  "static_item", "mod_item",   "type_item",  "enum_variant",  "macro_definition"};
// The node types a climb from a name may pass on its way up to the `use`; meeting another type
// proves the name stands elsewhere.
const std::set<std::string, std::less<>> kRustUseTreeNodes = {"scoped_identifier", "use_list",   "scoped_use_list",
                                                              "use_as_clause",     "identifier", "use_wildcard"};

bool rustUpper(const std::string& text) {
    // Relies on Rust's naming convention: types, variants and constants start with a capital,
    // modules, functions and variables do not. The cast is needed because isupper is undefined for
    // negative char values.
    return !text.empty() && std::isupper(static_cast<unsigned char>(text.front())) != 0;
}

bool rustStandsUnder(const SyntaxNode& node, const char* field) { return node.fieldName() == field; }

std::vector<std::string> rustJoinedSegments(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

std::optional<Resolution> rustSelfType(const SyntaxNode& node, const RustTyper& typer) {
    const std::vector<TypeRef> self = typer.selfTypes(node);
    if (self.empty()) return std::nullopt;
    // When several self types are offered, the first one is the answer.
    return Resolution{Resolution::Type{self.front()}};
}

Resolution rustMember(const RustTyper& typer, const std::vector<TypeRef>& owners, const std::string& name,
                      const Kinds& kinds) {
    return Resolution{Resolution::Member{typer.narrowOwners(owners, name, kinds), name, kinds}};
}

std::optional<Resolution> rustFieldIdentifier(const SyntaxNode& node, const SyntaxNode& parent,
                                              const RustTyper& typer) {
    const std::string name = node.text();
    // Stays empty for other parents, so the struct literal case further down is reached only when
    // this is not a field access.
    const std::optional<SyntaxNode> value = parent.type() == "field_expression" ? parent.child("value") : std::nullopt;
    if (value && rustStandsUnder(node, "field")) {
        const std::vector<TypeRef> owners = typer.typeOf(*value, 0);
        // Without a known owner type the member could belong to anything, so no answer is given.
        if (owners.empty()) return std::nullopt;
        const std::optional<SyntaxNode> above = parent.parent();
        bool called = RustReferences::isCallee(parent, above);
        // x.collect::<T>() wraps the callee in its type arguments.
        if (!called && above && above->type() == "generic_function") {
            const std::optional<SyntaxNode> function = above->child("function");
            // Both steps are needed: the field access must be the function part of the generic
            // node, and that node must in turn be what is called.
            called = function && *function == parent && RustReferences::isCallee(*above, above->parent());
        }
        if (called) {
            // Asked before the general member lookup, whose answer would otherwise hide this case.
            if (std::optional<Resolution> own = typer.undeclaredSelfMethod(name, owners)) return own;
            return rustMember(typer, owners, name, {SymbolKind::Method});
        }
        // Access without a call, as in `p.x`, can only mean a field, so methods of the same name
        // are kept out.
        return rustMember(typer, owners, name, {SymbolKind::Property});
    }
    if (parent.type() != "field_initializer") return std::nullopt;
    // In `Point { x: 1 }` the initializer for x sits in a list, and the list in the struct
    // expression; the type named there owns the field.
    const std::optional<SyntaxNode> list = parent.parent();
    const std::optional<SyntaxNode> literal = list ? list->parent() : std::nullopt;
    if (!literal || literal->type() != "struct_expression") return std::nullopt;
    std::vector<TypeRef> owners = typer.structTypes(*literal);
    if (owners.empty()) return std::nullopt;
    return Resolution{Resolution::Member{std::move(owners), name, {SymbolKind::Property}}};
}

// The patterns a binding's name may stand in, down from the place that binds.
const std::set<std::string, std::less<>> kRustPatternNodes = {"tuple_pattern",
                                                              "ref_pattern",
                                                              "mut_pattern",
                                                              "slice_pattern",
                                                              "captured_pattern",
                                                              "or_pattern",
                                                              "field_pattern",
                                                              "reference_pattern",
                                                              "tuple_struct_pattern",
                                                              "struct_pattern",
                                                              "remaining_field_pattern"};

// Whether an identifier is the name a binding declares (`let total`, a
// parameter, a closure's, a for loop's, an `if let` or a match arm's
// binding): a declaration's own name, which leads nowhere else.
bool rustBindsName(const SyntaxNode& node) {
    const std::string name = node.text();
    if (name.empty() || rustUpper(name)) return false;  // a constant or a unit variant, as often as not
    // `at` stays one step below `up`, so its field name tells which role the climbed part plays in
    // the node above.
    SyntaxNode at = node;
    for (std::optional<SyntaxNode> up = node.parent(); up; at = *up, up = up->parent()) {
        const std::string& type = up->type();
        // In `Some(x)` the path `Some` is the pattern's type, and only x is bound.
        if (type == "tuple_struct_pattern" && at.fieldName() == "type") return false;
        // In `Pair { left: l }` the field name left refers to the struct's field, and l is the
        // binding.
        if (type == "field_pattern" && at.fieldName() == "name" && up->child("pattern")) return false;
        if (kRustPatternNodes.contains(type)) continue;
        if (type == "closure_parameters" || type == "match_pattern") return true;
        // `let total = count` has both names below the same node; total stands in the `pattern`
        // field and binds, count does not.
        if (type == "let_declaration" || type == "parameter" || type == "for_expression" || type == "let_condition")
            return at.fieldName() == "pattern";
        return false;
    }
    return false;
}

// The standard library's names a path may start with unimported: the
// prelude's types and traits and the primitive types.
const std::set<std::string, std::less<>> kRustPreludeNames = {
    "Box",      "Vec",     "String",   "Option",       "Some",    "None",       "Result", "Ok",     "Err",
    "ToString", "ToOwned", "Iterator", "IntoIterator", "Default", "Clone",      "From",   "Into",   "TryFrom",
    "TryInto",  "AsRef",   "AsMut",    "PartialEq",    "Eq",      "PartialOrd", "Ord",    "Extend", "FromIterator",
    "Drop",     "Fn",      "FnMut",    "FnOnce",       "Send",    "Sync",       "Sized",  "u8",     "u16",
    "u32",      "u64",     "u128",     "usize",        "i8",      "i16",        "i32",    "i64",    "i128",
    "isize",    "f32",     "f64",      "bool",         "char",    "str"};

// Whether a path leads into the standard library (`std::mem::take`, a
// `HashMap` used from std, `Box::new`, `u32::from`) where the project
// declares no item of its first name: the definition lies outside.
bool rustStandardPath(const SyntaxNode& path, const std::string& module, const RustNames& names,
                      const SymbolWorld& world) {
    const std::vector<std::string> segments = RustNames::segments(path);
    if (segments.empty()) return false;
    // A name imported from std counts as well: with `use std::collections::HashMap`, the path
    // {HashMap} follows the import to {std, collections, HashMap} and ends in Std.
    if (names.container(segments, module, 0).kind == RustContainer::Kind::Std) return true;
    const std::string& first = segments.front();
    // A prelude name can be shadowed, so it counts as standard only if this file does not declare
    // it, no import or glob leads to it, and the world knows no type of that name.
    return segments.size() == 1 && kRustPreludeNames.contains(first) && !names.decls.contains(first) &&
           !names.target(first, module) && world.types(first).empty();
}

std::optional<Resolution> rustPathName(const SyntaxNode& node, const SyntaxNode& parent, const SyntaxNode& path,
                                       const std::string& module, const RustTyper& typer, const SymbolWorld& world) {
    const std::string name = node.text();
    const RustNames& names = typer.names();
    // Inside a `use` there are no values or members to type, so the full path is put together and
    // looked up. For C in `use a::{b::C}` the prefix {a} and the segments {b, C} give {a, b, C}.
    if (RustReferences::isInUseDeclaration(parent))
        return typer.typeResolution(names.target(
            rustJoinedSegments(RustReferences::useListPrefix(parent), RustNames::segments(parent)), module));
    // First choice is a path that names a type, as in `Client::new`, where the last segment is
    // then a member of that type.
    const std::vector<TypeRef> owners = typer.pathTypes(path, module);
    if (!owners.empty()) {
        if (std::optional<Resolution> own = typer.undeclaredSelfMethod(name, owners)) return own;
        return rustMember(typer, owners, name, {SymbolKind::Method, SymbolKind::Constant});
    }
    // A call into the standard library: no same-named item of the project is its answer.
    if (rustStandardPath(path, module, names, world)) return Resolution{Resolution::Outside{}};
    // The path led to no type, so it may be a module: `net::Client` is looked up as an item.
    // Lowercase names such as `net::connect` get no answer here.
    if (node.type() == "type_identifier" || rustUpper(name))
        return typer.typeResolution(names.target(RustNames::segments(parent), module));
    return std::nullopt;
}

// A module that a file holds: the name of a `mod x;` declaration, or a
// segment of a path that leads to such a module (net in net::Client).
std::optional<Resolution> rustModuleFile(const SyntaxNode& node, const SyntaxNode& parent, const std::string& module,
                                         const RustNames& names, const SymbolWorld& world) {
    const std::string name = node.text();
    // `crate`, `self` and `super` have node types of their own and stop here too.
    if (node.type() != "identifier" || rustUpper(name)) return std::nullopt;
    const std::string& parentType = parent.type();
    std::optional<RustContainer> container;
    if (parentType == "mod_item") {
        // A module with a body lives in this file, so there is no other file to open.
        if (!rustStandsUnder(node, "name") || parent.child("body")) return std::nullopt;
        container = RustContainer::module(module);  // a mod's own name already counts in the module it stands in
    } else if (parentType == "scoped_identifier" || parentType == "scoped_use_list") {
        std::vector<std::string> segments;
        if (rustStandsUnder(node, "path")) {
            // As the leftmost part the name is the whole path so far: net in `net::Client` is
            // looked up as {net}.
            segments = {name};
        } else if (parentType == "scoped_identifier" && rustStandsUnder(node, "name")) {
            // Only a path's inner segment, or any segment of a use, can be a module.
            const std::optional<SyntaxNode> above = parent.parent();
            const bool inner = above &&
                               (above->type() == "scoped_identifier" || above->type() == "scoped_type_identifier" ||
                                above->type() == "scoped_use_list") &&
                               rustStandsUnder(parent, "path");
            if (!inner && !RustReferences::isInUseDeclaration(parent)) return std::nullopt;
            // The parent ends at this very segment, so for net in `a::net::Client` it is `a::net`
            // and gives {a, net}, without Client.
            segments = RustNames::segments(parent);
        } else {
            return std::nullopt;
        }
        // Paths above the segment limit come back empty; container would read them as the current
        // module and open the wrong file.
        if (segments.empty()) return std::nullopt;
        if (RustReferences::isInUseDeclaration(node))
            segments = rustJoinedSegments(RustReferences::useListPrefix(node), segments);
        container = names.container(segments, module, 0);
    } else {
        return std::nullopt;
    }
    // Only a Module container holds a path that can be compared with known files. The empty path
    // is the top module, which has no name to build a file name from.
    if (container->kind != RustContainer::Kind::Module || container->first.empty()) return std::nullopt;
    // x.rs, else x/mod.rs; looked up by file name, never by a sweep of the root.
    for (const std::string& candidate : {container->first + ".rs", container->first + "/mod.rs"}) {
        const std::size_t slash = candidate.rfind('/');
        const std::string fileName = slash == std::string::npos ? candidate : candidate.substr(slash + 1);
        for (const std::string& known : world.pathsNamed(fileName))
            if (known == candidate) return Resolution{Resolution::Place{Definition{known, 1, std::string()}}};
    }
    return std::nullopt;
}

std::optional<Resolution> rustName(const SyntaxNode& node, const SyntaxNode& parent, const std::string& module,
                                   const RustTyper& typer, std::string_view path, const SymbolWorld& world) {
    const std::string name = node.text();
    const std::string& parentType = parent.type();
    // Must precede the declaration check, which would turn away the name in `mod x;` although it
    // leads to a file.
    if (auto file = rustModuleFile(node, parent, module, typer.names(), world)) return file;
    if (kRustDeclarationItems.contains(parentType) && rustStandsUnder(node, "name")) return std::nullopt;
    if (parentType == "scoped_identifier" || parentType == "scoped_type_identifier") {
        const std::optional<SyntaxNode> path = parent.child("path");
        // Handles a path's last segment. A path's first segment is not its `name` and goes on to
        // the checks below.
        if (path && rustStandsUnder(node, "name")) return rustPathName(node, parent, *path, module, typer, world);
    }
    const RustNames& names = typer.names();
    if (!RustReferences::isInUseDeclaration(node)) {
        if (node.type() == "type_identifier") {
            if (name == "Self") return rustSelfType(node, typer);
            // A type parameter such as T is no item, so an item that happens to share its name
            // must not be offered.
            if (RustTypeExpressions::typeParameters(node).contains(name)) return std::nullopt;
            return typer.typeResolution(names.target(name, module));
        }
        // `Self` and type names can also appear as plain identifiers, at the head of `Client::new`
        // or as the type in `Some(x)`; these are treated as types below.
        const bool pathHead = parentType == "scoped_identifier" && rustStandsUnder(node, "path");
        const bool patternType = parentType == "tuple_struct_pattern" && rustStandsUnder(node, "type");
        if (!pathHead && !patternType) {
            // A local variable or parameter goes to its binding; free
            // functions and macros are left to the search by name.
            if (node.type() != "identifier") return std::nullopt;
            // Checked before the search for a local, so that a binding's own name is not sent on
            // to another binding of the same name.
            if (rustBindsName(node)) return Resolution{Resolution::Outside{}};
            if (const std::optional<RustBindings::Local> local = RustBindings::local(name, node);
                local && local->line > 0)
                return Resolution{Resolution::Place{Definition{std::string(path), local->line, name}}};
            return std::nullopt;
        }
        if (name == "Self") return rustSelfType(node, typer);
        // A lowercase head that was not matched to a module file is no type, so it is not looked
        // up as an item.
        if (!rustUpper(name)) return std::nullopt;
        return typer.typeResolution(names.target(name, module));
    }
    // The alias is a new name declared right here; the clause's path is what leads to the item.
    if (parentType == "use_as_clause" && rustStandsUnder(node, "alias")) return std::nullopt;
    // These parents hold a bare name, so the lists around it supply the rest: Client in `use
    // net::{Client}` becomes {net, Client}. In a plain `use foo;` the prefix is empty and the
    // single name is looked up alone.
    if (parentType == "use_list" || parentType == "use_as_clause" || parentType == "use_declaration")
        return typer.typeResolution(
            names.target(rustJoinedSegments(RustReferences::useListPrefix(node), {name}), module));
    return std::nullopt;
}

}  // namespace

FileFacts RustReferences::facts(const SyntaxTree& tree, std::string_view path) const {
    return RustFacts::facts(tree, path);
}

std::optional<Resolution> RustReferences::resolve(const SyntaxTree& tree, std::size_t offset, std::string_view path,
                                                  const SymbolWorld& world) const {
    const std::optional<SyntaxNode> node = tree.node(static_cast<std::int64_t>(offset));
    if (!node) return std::nullopt;
    const std::optional<SyntaxNode> parent = node->parent();
    // Every rule below depends on the role the node plays in its parent, so a node without one
    // cannot be resolved.
    if (!parent) return std::nullopt;
    // Held here as a shared pointer and declared before the typer, so the model outlives the typer
    // built on it.
    const std::shared_ptr<const RustNames> names = RustNames::memoized(tree, path);
    const RustTyper typer(*names, world);
    const std::string& type = node->type();
    if (type == "field_identifier") return rustFieldIdentifier(*node, *parent, typer);
    // `Pair { left, .. }` binds `left`.
    if (type == "shorthand_field_identifier" && parent->type() == "field_pattern")
        return Resolution{Resolution::Outside{}};
    if (type == "identifier" || type == "type_identifier")
        return rustName(*node, *parent, names->moduleAt(*node), typer, path, world);
    return std::nullopt;
}

bool RustReferences::isCallee(const SyntaxNode& node, const std::optional<SyntaxNode>& call) {
    if (!call || call->type() != "call_expression") return false;
    const std::optional<SyntaxNode> function = call->child("function");
    // Comparing with the `function` field matters because arguments also belong to the call: in
    // `f(x)` only f is the callee.
    return function && *function == node;
}

std::vector<std::string> RustReferences::useListPrefix(const SyntaxNode& node) {
    std::vector<std::string> prefix;
    // The ancestors come nearest first, so each outer path is put in front of what is already
    // gathered. For C in `use a::{b::{C}}` the prefix is {b} and then {a, b}.
    for (const SyntaxNode& a : SyntaxWalk::ancestors(node)) {
        if (a.type() == "use_declaration") break;
        if (a.type() != "scoped_use_list") continue;
        const std::optional<SyntaxNode> path = a.child("path");
        // A node that is itself the list's path is not inside the list: net in `use net::{A}` must
        // not get net as its own prefix.
        if (!path || *path == node) continue;
        // Bounds the joining, which copies the prefix at each level; a chain that is too long
        // yields no prefix at all.
        if (prefix.size() > RustNames::kMaxSegments) return {};
        prefix = rustJoinedSegments(RustNames::segments(*path), prefix);
    }
    return prefix;
}

bool RustReferences::isInUseDeclaration(const SyntaxNode& node) {
    // One descent gives the chain; asking each node for its parent would
    // cost the whole depth at every step of a deeply nested use tree.
    if (node.type() == "use_declaration") return true;
    // Ends the common case early, since most node types cannot be part of a use tree and need no
    // list of ancestors.
    if (!kRustUseTreeNodes.contains(node.type())) return false;
    for (const SyntaxNode& a : SyntaxWalk::ancestors(node)) {
        if (a.type() == "use_declaration") return true;
        // The first foreign node settles it: for x in `f(x)` the argument list above it already
        // gives false.
        if (!kRustUseTreeNodes.contains(a.type())) return false;
    }
    return false;
}

}  // namespace tolvan
