/*
 * Builds a name model of one Rust syntax tree and answers from it where a written name or path
 * leads. One pass over the items fills the maps: declared item names point to their modules, while
 * `mod` names, imports and globs are kept per module path. The lookups only read these maps:
 * target splits a path into its last name and the segments before it, and container turns those
 * segments into a place, calling itself to follow imports. Module paths join names with "/", and
 * the empty string stands for the top. The scan and the lookups must build module paths the same
 * way, or the map keys stop matching.
 */
#include "TolvanSymbols/lang/rust/RustNames.h"

#include <algorithm>
#include <any>
#include <utility>

#include "TolvanSymbols/lang/walks/SyntaxWalk.h"
#include "TolvanSymbols/syntax/SyntaxTree.h"

namespace tolvan {
namespace {

constexpr const char* kRustNamesMemo = "rust.names";

using Segments = std::vector<std::string>;

Segments rustConcat(const Segments& a, const Segments& b) {
    Segments out = a;
    out.insert(out.end(), b.begin(), b.end());
    return out;
}

// Modules are left out because they are recorded in `mods`; functions, constants and macros are
// not recorded by name at all, so target cannot find them as declarations.
bool rustDeclaresItem(const std::string& type) {
    return type == "struct_item" || type == "enum_item" || type == "union_item" || type == "trait_item" ||
           type == "type_item";
}

// The use trees in a function or impl body, later siblings first; block
// scopes are not kept apart.
std::vector<SyntaxNode> rustBodyUses(const SyntaxNode& item) {
    std::vector<SyntaxNode> found;
    std::vector<SyntaxNode> stack{item};
    while (!stack.empty()) {
        const SyntaxNode node = stack.back();
        stack.pop_back();
        if (node.type() == "use_declaration") {
            if (const std::optional<SyntaxNode> argument = node.child("argument")) {
                found.push_back(*argument);
                // The parts of a use tree are not pushed, since rustScanUseTree walks them itself
                // from the argument.
                continue;
            }
        }
        node.pushNamedChildren(stack);
    }
    return found;
}

void rustRecord(RustNames& names, const std::string& module, const std::string& name, Segments segments) {
    // One name has one import per module, so a later `use` of the same name replaces the earlier
    // one. The order in which use trees are scanned therefore decides which one is kept.
    names.imports[module].insert_or_assign(name, std::move(segments));
}

// One use tree, visited in source order with an explicit stack so nested
// lists of any depth cost heap, not stack.
void rustScanUseTree(const SyntaxNode& tree, const Segments& prefix, const std::string& module, RustNames& names) {
    // Each entry pairs a node with the segments written before it. For `use a::{b, c::D}` the list
    // waits with the prefix {a}, and its two children inherit that prefix.
    std::vector<std::pair<SyntaxNode, Segments>> stack{{tree, prefix}};
    while (!stack.empty()) {
        // The entry must be taken out before pop_back destroys it, and the pushes below may move
        // the vector's storage.
        const auto [node, pre] = std::move(stack.back());
        stack.pop_back();
        // Drops the whole branch, because each nested list copies its prefix and an endless chain
        // of them would grow quadratically.
        if (pre.size() > RustNames::kMaxSegments) continue;
        const std::string& type = node.type();
        if (type == "identifier" || type == "crate" || type == "self" || type == "super") {
            const std::string text = node.text();
            // `use a::net::{self}` imports the module itself: the prefix {a, net} is recorded
            // under its last name, net. A bare `use self` has no prefix and falls to the next
            // line.
            if (type == "self" && !pre.empty()) rustRecord(names, module, pre.back(), pre);
            else rustRecord(names, module, text, rustConcat(pre, {text}));
        } else if (type == "scoped_identifier") {
            Segments full = rustConcat(pre, RustNames::segments(node));
            if (full.empty()) continue;
            // A trailing `self` names the path before it, so `a::b::self` is recorded as b with
            // the segments {a, b}.
            if (full.back() == "self") {
                full.pop_back();
                if (full.empty()) continue;
            }
            const std::string last = full.back();
            rustRecord(names, module, last, std::move(full));
        } else if (type == "use_as_clause") {
            const std::optional<SyntaxNode> path = node.child("path");
            const std::optional<SyntaxNode> alias = node.child("alias");
            if (!path || !alias) continue;
            Segments full = rustConcat(pre, RustNames::segments(*path));
            // `use a::b::{self as c}` records c with {a, b}. When only `self` was written, as in
            // `use self as me`, the stored list is empty; container reads that as the current
            // module, and target(name) skips it.
            if (!full.empty() && full.back() == "self") full.pop_back();
            const std::string name = alias->text();
            // `as _` brings a trait into scope without a name, so there is nothing to look up
            // later.
            if (name != "_") rustRecord(names, module, name, std::move(full));
        } else if (type == "scoped_use_list") {
            const std::optional<SyntaxNode> path = node.child("path");
            const std::optional<SyntaxNode> list = node.child("list");
            if (!list) continue;
            stack.emplace_back(*list, path ? rustConcat(pre, RustNames::segments(*path)) : pre);
        } else if (type == "use_list") {
            const std::vector<SyntaxNode> children = node.namedChildren();
            // Pushed from last to first so that they are popped in source order, which matters
            // because the last record of a name wins.
            for (auto it = children.rbegin(); it != children.rend(); ++it) stack.emplace_back(*it, pre);
        } else if (type == "use_wildcard") {
            const std::vector<SyntaxNode> children = node.namedChildren();
            // `use a::b::*` has the path as its first child and stores {a, b}. A `*` inside a
            // list, as in `use a::{*}`, has no child and stores the list's prefix.
            names.globs[module].push_back(children.empty() ? pre
                                                           : rustConcat(pre, RustNames::segments(children.front())));
        }
    }
}

// The names a node's items declare, import and glob, per module.
void rustScanItems(const SyntaxNode& top, const std::string& topModule, RustNames& names) {
    RustNames::forEachItem(top, topModule, [&names](const SyntaxNode& c, const std::string& module) {
        const std::string& type = c.type();
        if (type == "mod_item") {
            // Both `mod x;` and `mod x { ... }` count here, since container needs the name whether
            // or not the body is inline.
            if (const std::optional<SyntaxNode> name = c.child("name")) names.mods[module].insert(name->text());
        } else if (rustDeclaresItem(type)) {
            if (const std::optional<SyntaxNode> name = c.child("name")) names.decls[name->text()].push_back(module);
        } else if (type == "use_declaration") {
            if (const std::optional<SyntaxNode> argument = c.child("argument"))
                rustScanUseTree(*argument, {}, module, names);
        } else if (type == "function_item" || type == "impl_item") {
            // Imports written inside a body are filed under the enclosing module, because lookups
            // know modules but not function scopes.
            for (const SyntaxNode& argument : rustBodyUses(c)) rustScanUseTree(argument, {}, module, names);
        }
    });
}

}  // namespace

void RustNames::forEachItem(const SyntaxNode& top, const std::string& topModule,
                            const std::function<void(const SyntaxNode& item, const std::string& module)>& visit) {
    struct Frame {
        std::vector<SyntaxNode> children;
        std::size_t next = 0;
        std::string module;
    };
    std::vector<Frame> stack;
    stack.push_back({top.namedChildren(), 0, topModule});
    while (!stack.empty()) {
        Frame& frame = stack.back();
        if (frame.next == frame.children.size()) {
            stack.pop_back();
            continue;
        }
        // Node and module are copied, not referenced: the push_back below can reallocate the stack
        // and leave `frame` dangling.
        const SyntaxNode c = frame.children[frame.next++];
        const std::string module = frame.module;
        // The visit comes before the descent, so a `mod` item is reported in the module that holds
        // it, and its contents follow directly after it.
        visit(c, module);
        if (c.type() != "mod_item") continue;
        const std::optional<SyntaxNode> name = c.child("name");
        const std::optional<SyntaxNode> body = c.child("body");
        // The frame for `top` counts as one, so a stack of 256 may still grow to 257, which is 256
        // nested inline modules. Deeper bodies are skipped, though their `mod` item was visited.
        if (name && body && stack.size() <= kMaxModuleDepth)
            stack.push_back({body->namedChildren(), 0, join(module, name->text())});
    }
}

RustContainer RustContainer::appending(const std::string& segment) const {
    switch (kind) {
        case Kind::Module: return module(RustNames::join(first, segment));
        case Kind::Ancestors: return ancestors(first, RustNames::join(path, segment));
        case Kind::Crate: return crate(first, RustNames::join(path, segment));
        // Nothing below the standard crates is looked up, so the segment is dropped and all their
        // paths compare equal.
        case Kind::Std: return *this;
    }
    return *this;
}

// An Ancestors container with first "app/src" and path "net/http" becomes "@a:app|src", a TAB,
// then "net|http". decode turns every "|" back into "/", so the round trip needs names that hold
// no "|" themselves.
std::string RustContainer::code() const {
    std::string body;
    switch (kind) {
        case Kind::Module: body = "m:" + first; break;
        case Kind::Ancestors: body = "a:" + first + "\t" + path; break;
        case Kind::Crate: body = "c:" + first + "\t" + path; break;
        case Kind::Std: body = "s:"; break;
    }
    std::replace(body.begin(), body.end(), '/', '|');
    return "@" + body;
}

std::optional<RustContainer> RustContainer::decode(std::string_view code) {
    if (!code.starts_with('@')) return std::nullopt;
    std::string rest(code.substr(1));
    std::replace(rest.begin(), rest.end(), '|', '/');
    // Must come before the split below: substr(2) throws on a text shorter than two characters,
    // such as the one left from a lone "@".
    if (rest.size() < 2) return std::nullopt;
    const std::string kindText = rest.substr(0, 2);
    const std::string body = rest.substr(2);
    if (kindText == "m:") return module(body);
    if (kindText == "s:") return standard();
    if (kindText == "a:" || kindText == "c:") {
        // Without a TAB, npos makes the head the whole body and the tail stays empty. With a
        // second TAB, what follows it is cut off.
        const std::size_t tab = body.find('\t');
        std::string head = body.substr(0, tab);
        std::string tail;
        if (tab != std::string::npos) {
            tail = body.substr(tab + 1);
            tail = tail.substr(0, tail.find('\t'));
        }
        return kindText == "a:" ? ancestors(std::move(head), std::move(tail)) : crate(std::move(head), std::move(tail));
    }
    return std::nullopt;
}

std::string RustNames::join(const std::string& a, const std::string& b) {
    // An empty side adds no slash, so names joined to the top module "" get no leading "/" that
    // would make map keys differ.
    if (a.empty()) return b;
    if (b.empty()) return a;
    return a + "/" + b;
}

std::string RustNames::parentOf(const std::string& module) {
    const std::size_t slash = module.rfind('/');
    // "a/b" gives "a", and both "a" and "" give "", so going up too often stays at the top.
    return slash == std::string::npos ? std::string() : module.substr(0, slash);
}

std::string RustNames::modulePath(std::string_view path) {
    if (path.ends_with(".rs")) path.remove_suffix(3);
    for (const std::string_view word : {"mod", "lib", "main"}) {
        if (path == word) return {};
        // The file names that stand for their folder are cut: "src/net/mod.rs" gives "src/net" and
        // "src/lib.rs" gives "src". The check for "/" keeps "src/xmod.rs" whole as "src/xmod".
        if (path.size() > word.size() && path.ends_with(word) && path[path.size() - word.size() - 1] == '/')
            return std::string(path.substr(0, path.size() - word.size() - 1));
    }
    return std::string(path);
}

std::optional<std::string> RustNames::crateRoot(std::string_view path) {
    std::vector<std::string_view> components;
    std::size_t start = 0;
    while (true) {
        const std::size_t slash = path.find('/', start);
        components.push_back(
            path.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start));
        if (slash == std::string_view::npos) break;
        start = slash + 1;
    }
    // Safe on an empty path too, since the loop pushes at least one component. Without it a file
    // called `src` would pass for the folder.
    components.pop_back();  // the file name
    std::string out;
    for (std::size_t i = 0; i < components.size(); ++i) {
        out += (i == 0 ? "" : "/") + std::string(components[i]);
        // The leftmost `src` folder wins: "app/src/net/client.rs" gives "app/src", and so would
        // any further `src` below it.
        if (components[i] == "src") return out;
    }
    return std::nullopt;
}

std::vector<std::string> RustNames::segments(const SyntaxNode& node) {
    // Paths nest to the left (a::b::c is ((a::b)::c)), so the chain is
    // followed in a loop and the names gathered from the last one back.
    std::vector<std::string> reversed;
    std::optional<SyntaxNode> current = node;
    while (current) {
        const std::string& type = current->type();
        if (type == "scoped_identifier" || type == "scoped_type_identifier") {
            const std::optional<SyntaxNode> name = current->child("name");
            if (reversed.size() >= kMaxSegments) return {};
            // A missing name still takes its position as an empty string, so the other segments do
            // not shift.
            reversed.push_back(name ? name->text() : std::string());
            // With no path field the loop ends here, so a leading `::` leaves no segment and
            // `::std::mem` reads as {std, mem}.
            current = current->child("path");
        } else if (type == "generic_type") {
            // Steps through to the bare type, so the arguments in `Vec<T>::new` vanish and the
            // result is {Vec, new}.
            current = current->child("type");
        } else {
            reversed.push_back(current->text());
            break;
        }
    }
    return {reversed.rbegin(), reversed.rend()};
}

const std::set<std::string, std::less<>>& RustNames::standardCrates() {
    static const std::set<std::string, std::less<>> crates = {"std", "core", "alloc", "proc_macro", "test"};
    return crates;
}

RustNames RustNames::of(const SyntaxTree& tree, std::string_view path) {
    RustNames names;
    names.path = std::string(path);
    names.module = modulePath(path);
    names.root = crateRoot(path);
    const std::size_t slash = path.rfind('/');
    names.dir = slash == std::string_view::npos ? std::string() : std::string(path.substr(0, slash));
    // Runs last because the scan files the top-level items under names.module, which must already
    // be set.
    rustScanItems(tree.root(), names.module, names);
    return names;
}

std::shared_ptr<const RustNames> RustNames::memoized(const SyntaxTree& tree, std::string_view path) {
    // The memo is the tree's own scratch space: one caller at a time.
    auto& memo = const_cast<SyntaxTree&>(tree).memo();
    // The path matters only to the call that builds the model; later calls on the same tree get
    // the kept one. An entry of another type makes any_cast return null, and the model is then
    // rebuilt and replaces it.
    if (const auto it = memo.find(kRustNamesMemo); it != memo.end())
        if (const auto* kept = std::any_cast<std::shared_ptr<const RustNames>>(&it->second)) return *kept;
    auto names = std::make_shared<const RustNames>(of(tree, path));
    memo[kRustNamesMemo] = names;
    return names;
}

std::string RustNames::moduleAt(const SyntaxNode& node) const {
    std::string out = module;
    const std::vector<SyntaxNode> chain = SyntaxWalk::ancestors(node);  // nearest first
    std::size_t joined = 0;
    // Walked from the outermost ancestor inwards so the names join in path order: in file module
    // "src/net", a node inside `mod tests` gives "src/net/tests".
    for (auto it = chain.rbegin(); it != chain.rend() && joined < kMaxModuleDepth; ++it) {
        if (it->type() != "mod_item") continue;
        if (const std::optional<SyntaxNode> name = it->child("name")) {
            out = join(out, name->text());
            ++joined;
        }
    }
    return out;
}

RustContainer RustNames::container(const Segments& segments, const std::string& at, int depth) const {
    // The depth bound ends import cycles, such as two names imported through each other, by
    // settling for the current module.
    if (segments.empty() || depth > kMaxImportDepth) return RustContainer::module(at);
    const std::string& first = segments.front();
    Segments rest(segments.begin() + 1, segments.end());
    RustContainer start;
    if (first == "crate") {
        // Without a `src` folder above the file the crate root is unknown, so the place is
        // expressed from the file's folder and the segments collect in `path`.
        start = root ? RustContainer::module(*root) : RustContainer::ancestors(dir, "");
    } else if (first == "self") {
        start = RustContainer::module(at);
    } else if (first == "super") {
        std::string up = parentOf(at);
        std::size_t skip = 0;
        // Each further `super` climbs one level. At "a/b/c", `super::super::x` starts with "a/b",
        // climbs to "a", and the remaining x makes "a/x".
        while (skip < rest.size() && rest[skip] == "super") {
            up = parentOf(up);
            ++skip;
        }
        rest.erase(rest.begin(), rest.begin() + static_cast<std::ptrdiff_t>(skip));
        start = RustContainer::module(up);
    } else if (standardCrates().contains(first)) {
        return RustContainer::standard();
    } else if (const auto m = mods.find(at); m != mods.end() && m->second.contains(first)) {
        start = RustContainer::module(join(at, first));
    } else {
        const Segments* imported = nullptr;
        if (const auto i = imports.find(at); i != imports.end())
            if (const auto e = i->second.find(first); e != i->second.end()) imported = &e->second;
        // An inline module without its own import of the name falls back on the imports of the
        // file's top module.
        if (imported == nullptr)
            if (const auto i = imports.find(module); i != imports.end())
                if (const auto e = i->second.find(first); e != i->second.end()) imported = &e->second;
        // `use foo;` maps foo to {foo}; following that would only lead back to itself, so the name
        // is taken as an outside crate.
        if (imported == nullptr || (imported->size() == 1 && imported->front() == first))
            start = RustContainer::crate(first, "");
        else start = container(*imported, at, depth + 1);
    }
    for (const std::string& segment : rest) start = start.appending(segment);
    return start;
}

std::optional<RustTarget> RustNames::target(const std::string& name, const std::string& at) const {
    const auto declared = decls.find(name);
    const std::vector<std::string>* places = declared == decls.end() ? nullptr : &declared->second;
    // A declaration in the asking module comes first, ahead of imports and globs.
    if (places != nullptr && std::find(places->begin(), places->end(), at) != places->end())
        return RustTarget{RustContainer::module(at), name};

    const Segments* imported = nullptr;
    std::string from;
    for (const std::string& m : {at, module}) {
        const auto i = imports.find(m);
        if (i == imports.end()) continue;
        const auto e = i->second.find(name);
        if (e == i->second.end() || e->second.empty()) continue;
        imported = &e->second;
        from = m;
        break;
    }
    if (imported != nullptr) {
        // A plain `use foo;` names a crate, not an item.
        if (imported->size() == 1) return std::nullopt;
        // The name returned is the imported one, not the alias: with `use net::Client as C`, C
        // gives Client in net. The head is resolved from `from`, because `self` and `super` depend
        // on the module where the `use` stands.
        const Segments head(imported->begin(), imported->end() - 1);
        return RustTarget{container(head, from, 0), imported->back()};
    }

    const auto g = globs.find(at);
    if (g != globs.end()) {
        for (const Segments& glob : g->second) {
            // This round accepts a glob only when this file itself declares the name in the module
            // the glob leads to, which makes it a certain match.
            const RustContainer c = container(glob, at, 0);
            if (c.kind == RustContainer::Kind::Module && places != nullptr &&
                std::find(places->begin(), places->end(), c.first) != places->end())
                return RustTarget{c, name};
        }
    }
    // The name is declared somewhere in this file but not visibly reachable, so the first
    // declaring module is the best guess left.
    if (places != nullptr && !places->empty()) return RustTarget{RustContainer::module(places->front()), name};
    // A single glob is the one remaining source for an unknown name. With two or more there is no
    // telling which brings it in, so the answer stays open.
    if (g != globs.end() && g->second.size() == 1) {
        const RustContainer c = container(g->second.front(), at, 0);
        if (c.kind == RustContainer::Kind::Std) return std::nullopt;
        return RustTarget{c, name};
    }
    return std::nullopt;
}

std::optional<RustTarget> RustNames::target(const Segments& segments, const std::string& at) const {
    if (segments.empty()) return std::nullopt;
    // A lone name goes through the declaration, import and glob lookup; a longer path states its
    // place itself, so `net::Client` gives the container of {net} and the name Client.
    if (segments.size() == 1) return target(segments.front(), at);
    const Segments head(segments.begin(), segments.end() - 1);
    return RustTarget{container(head, at, 0), segments.back()};
}

}  // namespace tolvan
