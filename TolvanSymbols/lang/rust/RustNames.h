#pragma once
// The name model of one Rust file: its module path, the crate root above
// it, the item names each of its modules declares, the modules each names
// with `mod`, and what every `use` brings in. On it, a path written in the
// source (crate, super, net, Client) becomes the place it leads to (a
// RustContainer) and a named item there (a RustTarget). Built once per tree
// and kept in the tree's memo; nothing here reads another file.

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "TolvanSymbols/syntax/SyntaxNode.h"

namespace tolvan {

class SyntaxTree;
struct RustNames;

// Where a path leads: a module of the root, a module below a crate root
// found from a folder upwards, a module of an outside crate, or the
// standard crates (never looked up).
struct RustContainer {
    enum class Kind { Module, Ancestors, Crate, Std };

    Kind kind = Kind::Module;
    std::string first;  // the module path, the referring folder, or the crate name
    std::string path;   // below the crate root (ancestors, crate)

    static RustContainer module(std::string m) { return {Kind::Module, std::move(m), {}}; }
    static RustContainer ancestors(std::string dir, std::string p) {
        return {Kind::Ancestors, std::move(dir), std::move(p)};
    }
    static RustContainer crate(std::string name, std::string p) { return {Kind::Crate, std::move(name), std::move(p)}; }
    static RustContainer standard() { return {Kind::Std, {}, {}}; }

    RustContainer appending(const std::string& segment) const;
    // The container as it travels in a module text: "@" and a two-letter
    // kind, fields split by a TAB, every "/" written as "|".
    std::string code() const;
    // None for a text that is no container code ("@any" included).
    static std::optional<RustContainer> decode(std::string_view code);

    bool operator==(const RustContainer&) const = default;
    auto operator<=>(const RustContainer&) const = default;
};

// A named item in a container; without a container its place is open.
struct RustTarget {
    std::optional<RustContainer> container;
    std::string name;

    bool operator==(const RustTarget&) const = default;
};

struct RustNames {
    // Import chains are followed through levels 0 to 7.
    static constexpr int kMaxImportDepth = 7;
    // Module paths and paths in the source are built by joining names, so a
    // file of thousands of nested modules or path segments would cost
    // quadratic time and memory: deeper inline modules are not scanned, and
    // a longer path reads as no path at all.
    static constexpr std::size_t kMaxModuleDepth = 256;
    static constexpr std::size_t kMaxSegments = 256;

    std::string path;
    std::string module;
    std::optional<std::string> root;  // the crate root's module path
    std::string dir;
    std::map<std::string, std::vector<std::string>> decls;  // item name -> declaring module paths
    std::map<std::string, std::set<std::string>> mods;      // module path -> `mod` names in it
    std::map<std::string, std::map<std::string, std::vector<std::string>>> imports;  // module -> name -> segments
    std::map<std::string, std::vector<std::vector<std::string>>> globs;              // module -> glob prefixes

    static RustNames of(const SyntaxTree& tree, std::string_view path);
    // The model kept in the tree's memo, built on first use.
    static std::shared_ptr<const RustNames> memoized(const SyntaxTree& tree, std::string_view path);

    static std::string modulePath(std::string_view path);
    static std::optional<std::string> crateRoot(std::string_view path);
    static std::string join(const std::string& a, const std::string& b);
    static std::string parentOf(const std::string& module);
    // The segments of a path node: a::b::C gives a, b, C; type arguments are
    // not segments. Empty for a path longer than kMaxSegments.
    static std::vector<std::string> segments(const SyntaxNode& node);
    static const std::set<std::string, std::less<>>& standardCrates();
    // Calls `visit` with every item among the node's named children and the
    // module it stands in, in source order, going into the bodies of inline
    // modules (named ones, up to kMaxModuleDepth) where they stand. A stack
    // of frames keeps that order without recursion.
    static void forEachItem(const SyntaxNode& top, const std::string& topModule,
                            const std::function<void(const SyntaxNode& item, const std::string& module)>& visit);

    // The module path a node stands in (inline modules included).
    std::string moduleAt(const SyntaxNode& node) const;
    RustContainer container(const std::vector<std::string>& segments, const std::string& module, int depth) const;
    std::optional<RustTarget> target(const std::string& name, const std::string& module) const;
    std::optional<RustTarget> target(const std::vector<std::string>& segments, const std::string& module) const;
};

}  // namespace tolvan
