/*
 * Gives Zig files and the containers inside them stable names, and finds the declarations and
 * files that names lead to. A file's module is its path without ".zig", and a container's id is
 * that module followed by "#" and a name for each level of nesting. containerId builds these ids,
 * containerRef splits them into a TypeRef, and importRef turns an import into the reference the
 * imported file would give itself. Parent links and finished ids are remembered in the object, so
 * an instance serves one tree.
 */
#include "TolvanSymbols/lang/zig/ZigNames.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "TolvanSymbols/syntax/SyntaxTree.h"

namespace tolvan {

// "src/net/a.zig" gives the module "src/net/a" and the folder "src/net"; a file at the root has an
// empty folder. The folder must be set before the build map is asked for, as it decides where the
// search for a script starts.
ZigNames::ZigNames(const SyntaxTree& tree, std::string_view path, const SymbolWorld* world) : path_(path) {
    module_ = path_.ends_with(".zig") ? path_.substr(0, path_.size() - 4) : path_;
    const std::size_t slash = path_.rfind('/');
    dir_ = slash == std::string::npos ? std::string() : path_.substr(0, slash);
    build_ = ZigBuildMap::of(tree, dir_, world);
}

const std::set<std::string>& ZigNames::containerTypes() {
    static const std::set<std::string> types = {"struct_declaration", "enum_declaration", "union_declaration",
                                                "opaque_declaration"};
    return types;
}

std::optional<SyntaxNode> ZigNames::declarationName(const SyntaxNode& declaration) {
    const std::string& type = declaration.type();
    if (type == "variable_declaration") {
        // A variable's name is read as the first named child, while functions and container fields
        // have a `name` field to ask for.
        const std::vector<SyntaxNode> children = declaration.namedChildren();
        if (!children.empty() && children.front().type() == "identifier") return children.front();
        return std::nullopt;
    }
    if (type == "function_declaration" || type == "container_field") return declaration.child("name");
    return std::nullopt;
}

std::optional<SyntaxNode> ZigNames::initialValue(const SyntaxNode& declaration) {
    const std::vector<SyntaxNode> children = declaration.namedChildren();
    // The first named child is the name, so a value needs at least a second one.
    if (children.size() < 2) return std::nullopt;
    const SyntaxNode& last = children.back();
    // A declaration with a type and no value ends in its type, which must not be taken for the
    // value.
    if (const auto type = declaration.child("type"); type && *type == last) return std::nullopt;
    static const std::set<std::string> notValues = {"byte_alignment", "link_section", "address_space", "string"};
    if (notValues.contains(last.type())) return std::nullopt;
    return last;
}

std::optional<SyntaxNode> ZigNames::findMember(std::string_view name, const SyntaxNode& container) {
    for (const SyntaxNode& c : container.namedChildren()) {
        // Container fields are passed over: only variables and functions directly inside the
        // container count, and the first with the name wins.
        if (c.type() != "variable_declaration" && c.type() != "function_declaration") continue;
        const std::optional<SyntaxNode> declared = declarationName(c);
        if (declared && declared->text() == name) return c;
    }
    return std::nullopt;
}

TypeRef ZigNames::fileRef(std::string_view module) {
    return TypeRef{.name = "file " + std::string(module),
                   .module = std::string(module),
                   .exact = true,
                   .within = false,
                   .file = std::nullopt,
                   .caseSensitive = true};
}

std::optional<SyntaxNode> ZigNames::enclosingContainer(const SyntaxNode& node) {
    // The search starts at the node itself, so a container encloses itself here. Callers that want
    // the next one out must start from its parent.
    for (std::optional<SyntaxNode> at = node; at; at = parents_.parentOf(*at))
        if (at->type() == "source_file" || isContainer(*at)) return at;
    return std::nullopt;
}

// Recognises a container that a function returns directly, as in `fn List(comptime T: type) type {
// return struct { ... }; }`. Only statements and blocks may lie between the return and the
// function; any other node, such as a branch, gives none.
std::optional<SyntaxNode> ZigNames::returningFunction(const SyntaxNode& container) {
    const std::optional<SyntaxNode> ret = parents_.parentOf(container);
    if (!ret || ret->type() != "return_expression") return std::nullopt;
    std::optional<SyntaxNode> at = parents_.parentOf(*ret);
    while (at && (at->type() == "expression_statement" || at->type() == "block")) at = parents_.parentOf(*at);
    if (at && at->type() == "function_declaration") return at;
    return std::nullopt;
}

// Searches the innermost container first and then outwards, so an inner declaration hides an outer
// one of the same name. The pair holds the container and then the declaration found in it.
std::optional<std::pair<SyntaxNode, SyntaxNode>> ZigNames::findDeclaration(std::string_view name,
                                                                           const SyntaxNode& from) {
    std::optional<SyntaxNode> container = enclosingContainer(from);
    while (container) {
        if (const auto found = findMember(name, *container)) return std::pair{*container, *found};
        // Stepping to the parent is what moves the search on; enclosingContainer would otherwise
        // return the same container forever.
        const std::optional<SyntaxNode> up = parents_.parentOf(*container);
        if (!up) return std::nullopt;
        container = enclosingContainer(*up);
    }
    return std::nullopt;
}

// `const List = struct { ... }` takes its name from the variable, and a container returned by a
// function takes the function's name.
std::optional<std::string> ZigNames::ownName(const SyntaxNode& container, const SyntaxNode& parent) {
    if (parent.type() == "variable_declaration") {
        const std::vector<SyntaxNode> children = parent.namedChildren();
        if (!children.empty() && children.front().type() == "identifier") return children.front().text();
    }
    if (const auto function = returningFunction(container))
        if (const auto name = function->child("name")) return name->text();
    return std::nullopt;
}

std::optional<std::string> ZigNames::containerId(const SyntaxNode& container) {
    if (container.type() == "source_file") return module_;
    // Outer ids first, without recursion: the chain of containers above is
    // gathered up to one whose id is known, then the ids are built down it.
    std::vector<std::pair<SyntaxNode, std::string>> pending;
    std::optional<std::string> base;
    SyntaxNode at = container;
    while (true) {
        if (at.type() == "source_file") {
            base = module_;
            break;
        }
        if (const auto it = ids_.find(at.startByte()); it != ids_.end()) {
            base = it->second;
            break;
        }
        const std::optional<SyntaxNode> parent = parents_.parentOf(at);
        std::optional<std::string> name = parent ? ownName(at, *parent) : std::nullopt;
        std::optional<SyntaxNode> outer = parent ? enclosingContainer(*parent) : std::nullopt;
        // A container without a name has no id, and neither has anything inside it: `base` stays
        // empty, so the loop below records none for the containers gathered so far.
        if (!name || !outer) {
            ids_[at.startByte()] = std::nullopt;
            break;
        }
        pending.emplace_back(at, std::move(*name));
        at = *outer;
    }
    // In module "src/a", a struct B inside a struct A was gathered as B, A. Walking backwards
    // gives A the id "src/a#A" and then B "src/a#A#B", and both are remembered.
    for (auto it = pending.rbegin(); it != pending.rend(); ++it) {
        // Once the id above holds the permitted number of "#", this container and all deeper ones
        // get none, which bounds how long ids grow.
        if (base && static_cast<std::size_t>(std::count(base->begin(), base->end(), '#')) >= kMaxContainerNesting)
            base.reset();
        if (base) base = *base + "#" + it->second;
        ids_[it->first.startByte()] = base;
    }
    return ids_.contains(container.startByte()) ? ids_[container.startByte()] : base;
}

std::optional<TypeRef> ZigNames::containerRef(const SyntaxNode& container) {
    if (container.type() == "source_file") return fileRef(module_);
    const std::optional<std::string> id = containerId(container);
    if (!id) return std::nullopt;
    // The split is at the last "#": "src/a#A#B" becomes the name "B" in the module "src/a#A".
    const std::size_t hash = id->rfind('#');
    if (hash == std::string::npos) return std::nullopt;
    return TypeRef{.name = id->substr(hash + 1),
                   .module = id->substr(0, hash),
                   .exact = true,
                   .within = false,
                   .file = std::nullopt,
                   .caseSensitive = true};
}

std::optional<TypeRef> ZigNames::importRef(std::string_view imported) const {
    std::string target;
    // A path is taken relative to this file's folder: "../util.zig" from "src/net" leads to
    // "src/util.zig", and one that climbs above the root gives none. Any other text is looked up
    // as a module name from the build script.
    if (imported.ends_with(".zig")) {
        const std::optional<std::string> normal =
            ZigBuildMap::normalizePath(dir_.empty() ? std::string(imported) : dir_ + "/" + std::string(imported));
        if (!normal) return std::nullopt;
        target = *normal;
    } else {
        const auto it = build_->modules.find(std::string(imported));
        if (it == build_->modules.end()) return std::nullopt;
        target = it->second;
    }
    // The ending is dropped as in the constructor, so the reference carries the same module as the
    // target file's own.
    if (target.ends_with(".zig")) target.resize(target.size() - 4);
    return fileRef(target);
}

}  // namespace tolvan
